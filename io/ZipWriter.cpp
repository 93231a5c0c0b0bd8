#include "io/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <utility>

#include <juce_core/juce_core.h>

#include "core/ByteOrder.h"
#include "core/Deflater.h"

namespace nolvar::io {

namespace {
// The 32-bit ZIP format stores entry counts and name lengths in 16 bits and sizes and offsets
// in 32 bits; larger values cannot be described, and the archive would be corrupt.
constexpr std::uint64_t kMaxEntries = 0xFFFF;
constexpr std::uint64_t kMaxNameBytes = 0xFFFF;
constexpr std::uint64_t kMaxSize = 0xFFFFFFFF;

constexpr std::uint16_t kVersionNeeded = 10;
constexpr std::uint16_t kVersionMadeBy = 0x0014;
constexpr std::uint16_t kUtf8Names = 1 << 11;
constexpr std::uint16_t kDeflated = 8;

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// MS-DOS time and date in local time, as archivers show them.
std::uint32_t dosTimeAndDate(const juce::Time& t) {
    const auto time = static_cast<std::uint16_t>(t.getSeconds() + (t.getMinutes() << 5) + (t.getHours() << 11));
    const auto date = static_cast<std::uint16_t>(t.getDayOfMonth() + ((t.getMonth() + 1) << 5) +
                                                 ((t.getYear() - 1980) << 9));
    return time | (static_cast<std::uint32_t>(date) << 16);
}
} // namespace

struct ZipWriter::Impl {
    struct Entry {
        std::string name;
        std::uint32_t stamp = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
        std::uint64_t dataStart = 0;
        int level = 0; // 0 stores
    };

    std::string archive; // local headers and data, in the order added
    std::vector<Entry> entries;
    core::Deflater deflater{core::Deflater::Format::Raw};
    bool unrepresentable = false;

    // Writes the entry's local header, its sizes and checksum to be set by close.
    void open(std::string_view name, int level) {
        if (name.size() > kMaxNameBytes) unrepresentable = true;
        Entry entry;
        // Names pass through the framework's UTF-8 reading, as they always have.
        entry.name = juce::String::fromUTF8(name.data(), static_cast<int>(name.size())).toStdString();
        entry.stamp = dosTimeAndDate(juce::Time::getCurrentTime());
        entry.level = std::clamp(level, 0, 9);
        entry.offset = archive.size();
        writeHeaderFields(archive, entry, 0x04034b50, false);
        archive += entry.name;
        entry.dataStart = archive.size();
        if (entry.level > 0) deflater.begin(entry.level);
        entries.push_back(std::move(entry));
    }

    void write(std::string_view bytes) {
        Entry& entry = entries.back();
        // Past 4 GiB the archive cannot be described; nothing more is compressed for it.
        if (unrepresentable || bytes.size() > kMaxSize - entry.size) {
            unrepresentable = true;
            return;
        }
        entry.crc = static_cast<std::uint32_t>(
            crc32_z(entry.crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
        entry.size += bytes.size();
        if (entry.level > 0)
            deflater.feed(bytes, archive);
        else
            archive.append(bytes);
    }

    void close() {
        Entry& entry = entries.back();
        if (entry.level > 0) deflater.finish(archive);
        entry.compressedSize = archive.size() - entry.dataStart;
        if (entry.size > kMaxSize || entry.compressedSize > kMaxSize || entry.offset > kMaxSize) unrepresentable = true;
        // The checksum and sizes are known only now; they start 14 bytes into the local header.
        std::string fields;
        put32(fields, entry.crc);
        put32(fields, static_cast<std::uint32_t>(entry.compressedSize));
        put32(fields, static_cast<std::uint32_t>(entry.size));
        archive.replace(entry.offset + 14, fields.size(), fields);
    }

    // The fields from the version needed to the extra field's length, after the signature (and,
    // in the central directory, the version made by).
    static void writeHeaderFields(std::string& out, const Entry& entry, std::uint32_t signature, bool central) {
        put32(out, signature);
        if (central) put16(out, kVersionMadeBy);
        put16(out, kVersionNeeded);
        put16(out, kUtf8Names);
        put16(out, entry.level > 0 ? kDeflated : 0);
        put32(out, entry.stamp);
        put32(out, entry.crc);
        put32(out, static_cast<std::uint32_t>(entry.compressedSize));
        put32(out, static_cast<std::uint32_t>(entry.size));
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, 0); // extra field length
    }
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;

void ZipWriter::addText(std::string_view name, std::string_view text, int level) {
    impl_->open(name, level);
    impl_->write(text);
    impl_->close();
}

void ZipWriter::addBytes(std::string_view name, std::span<const std::uint8_t> bytes, int level) {
    addText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), level);
}

void ZipWriter::addPieces(std::string_view name, int level, const Producer& produce) {
    impl_->open(name, level);
    produce([this](std::string_view piece) { impl_->write(piece); });
    impl_->close();
}

std::optional<std::vector<std::uint8_t>> ZipWriter::finish() {
    Impl& impl = *impl_;
    if (impl.unrepresentable || impl.entries.size() > kMaxEntries) return std::nullopt;
    std::string& out = impl.archive;
    const std::uint64_t directoryStart = out.size();
    for (const Impl::Entry& entry : impl.entries) {
        Impl::writeHeaderFields(out, entry, 0x02014b50, true);
        put16(out, 0); // comment length
        put16(out, 0); // disk number
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, static_cast<std::uint32_t>(entry.offset));
        out += entry.name;
    }
    const std::uint64_t directoryEnd = out.size();
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(impl.entries.size()));
    put16(out, static_cast<std::uint32_t>(impl.entries.size()));
    put32(out, static_cast<std::uint32_t>(directoryEnd - directoryStart));
    put32(out, static_cast<std::uint32_t>(directoryStart));
    put16(out, 0); // comment length
    if (out.size() > kMaxSize) return std::nullopt;
    std::vector<std::uint8_t> bytes(out.begin(), out.end());
    std::string().swap(out);
    return bytes;
}

} // namespace nolvar::io
