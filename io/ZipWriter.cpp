#include "io/ZipWriter.h"

#include <algorithm>
#include <limits>

#include <juce_core/juce_core.h>

namespace nolvar::io {

namespace {
// The 32-bit ZIP format stores entry counts and name lengths in 16 bits and sizes and offsets
// in 32 bits; the builder truncates larger values silently, which would give a corrupt archive.
constexpr std::uint64_t kMaxEntries = 0xFFFF;
constexpr std::uint64_t kMaxNameBytes = 0xFFFF;
constexpr std::uint64_t kMaxSize = 0xFFFFFFFF;
} // namespace

struct ZipWriter::Impl {
    juce::ZipFile::Builder builder;
    std::uint64_t entries = 0;
    bool unrepresentable = false;

    void add(std::string_view name, const void* data, std::size_t size, int level) {
        if (name.size() > kMaxNameBytes || size > kMaxSize) unrepresentable = true;
        ++entries;
        auto* stream = new juce::MemoryInputStream(data, size, true);
        builder.addEntry(stream, std::clamp(level, 0, 9),
                         juce::String::fromUTF8(name.data(), static_cast<int>(name.size())),
                         juce::Time::getCurrentTime());
    }
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;

void ZipWriter::addText(std::string_view name, std::string_view text, int level) {
    impl_->add(name, text.data(), text.size(), level);
}

void ZipWriter::addBytes(std::string_view name, std::span<const std::uint8_t> bytes, int level) {
    impl_->add(name, bytes.data(), bytes.size(), level);
}

std::optional<std::vector<std::uint8_t>> ZipWriter::finish() {
    if (impl_->unrepresentable || impl_->entries > kMaxEntries) return std::nullopt;
    juce::MemoryOutputStream out(256);
    if (!impl_->builder.writeToStream(out, nullptr)) return std::nullopt;
    if (out.getDataSize() > kMaxSize) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return std::vector<std::uint8_t>(data, data + out.getDataSize());
}

} // namespace nolvar::io
