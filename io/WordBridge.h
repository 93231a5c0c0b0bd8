// WordCodec: the door between opening/saving and the Word (.docx) reader and writer. The codec
// lives above io/ (docx/ reads and writes through io/), so io/ only declares what it needs
// and the program installs the implementation once at start, before any document is opened.
// With none installed, opening and saving a .docx fail with a sentence saying it is not
// available.
#pragma once

#include "core/Result.h"
#include "io/ByteOutput.h"
#include "io/FileFormat.h"
#include "model/Document.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io {

class WordCodec {
public:
    virtual ~WordCodec() = default;

    // A Word document held in memory. `name` becomes the document's name. Success carries the
    // document, its import warnings and the format Docx.
    virtual core::Result<LoadedDocument> importDocx(std::span<const std::uint8_t> bytes,
                                                    std::string_view name) const = 0;

    // The .docx archive of a document, written to `out` as it is made. Success carries a warning
    // for the user, or nothing; a failure is a sentence for the user, and what was written is
    // left for the caller to drop.
    virtual core::Result<std::string> writeDocx(const model::Document& document, ByteOutput& out) const = 0;
};

// The codec must outlive every later open and save (a static object of the installer).
void installWordCodec(const WordCodec& codec);
// The installed codec, or null.
const WordCodec* installedWordCodec();

// What opening and saving call: the installed codec, or the "not available" failure.
core::Result<LoadedDocument> importDocx(std::span<const std::uint8_t> bytes, std::string_view name);
core::Result<std::string> writeDocx(const model::Document& document, ByteOutput& out);

} // namespace nolvar::io
