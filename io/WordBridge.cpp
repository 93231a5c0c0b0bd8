#include "io/WordBridge.h"

#include <atomic>

#include "io/Messages.h"

namespace nolvar::io {

namespace {
std::atomic<const WordCodec*> installed{nullptr};
} // namespace

void installWordCodec(const WordCodec& codec) { installed.store(&codec); }

const WordCodec* installedWordCodec() { return installed.load(); }

core::Result<LoadedDocument> importDocx(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (const WordCodec* codec = installedWordCodec())
        return codec->importDocx(bytes, name);
    return core::fail(std::string(messages::kWordImportNotAvailable));
}

core::Result<std::string> writeDocx(const model::Document& document, ByteOutput& out) {
    if (const WordCodec* codec = installedWordCodec()) return codec->writeDocx(document, out);
    return core::fail(std::string(messages::kWordExportNotAvailable));
}

} // namespace nolvar::io
