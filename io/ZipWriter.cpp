#include "io/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <juce_core/juce_core.h>

#include "core/ByteOrder.h"
#include "core/ChargedRoom.h"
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

// What one entry is until its header is written.
struct ZipEntry {
    std::string name;
    std::uint32_t stamp = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t dataStart = 0;
    int level = 0; // 0 stores
};

// Room asked for before `bytes` more go into an entry: deflate may hand out what it held back
// from earlier input with them (its pending buffer is 64 KB at memory level 8), and stored or
// incompressible bytes come out a little larger than they went in.
std::size_t roomFor(std::size_t bytes) { return bytes + bytes / 64 + (80 << 10); }

// Deflated bytes go to a file at most this many at a time, from input cut to this size.
constexpr std::size_t kSliceBytes = 1 << 20;

// The archive in memory.
class MemoryOutput final : public ByteOutput {
public:
    void write(std::string_view bytes) override {
        room.ensure(text, bytes.size());
        text.append(bytes);
    }
    void rewrite(std::uint64_t offset, std::string_view bytes) override { text.replace(offset, bytes.size(), bytes); }

    std::string text;
    core::ChargedRoom room;
};

} // namespace

struct ZipWriter::HeldEntry::Data {
    ZipEntry entry;
    std::string bytes; // compressed
    core::ChargedRoom room;
};

ZipWriter::HeldEntry::HeldEntry(std::unique_ptr<Data> data) : data_(std::move(data)) {}
ZipWriter::HeldEntry::HeldEntry(HeldEntry&&) noexcept = default;
ZipWriter::HeldEntry& ZipWriter::HeldEntry::operator=(HeldEntry&&) noexcept = default;
ZipWriter::HeldEntry::~HeldEntry() = default;

struct ZipWriter::Impl {
    using Entry = ZipEntry;

    explicit Impl(std::unique_ptr<MemoryOutput> kept) : memory(std::move(kept)), out(*memory) {}
    explicit Impl(ByteOutput& output) : out(output) {}

    std::unique_ptr<MemoryOutput> memory; // when the archive is kept in memory
    ByteOutput& out;
    std::uint64_t written = 0; // the archive's size so far
    std::vector<Entry> entries;
    core::Deflater deflater{core::Deflater::Format::Raw};
    std::string deflated; // on its way to `out`
    core::ChargedRoom deflatedRoom;
    bool unrepresentable = false;

    void put(std::string_view bytes) {
        out.write(bytes);
        written += bytes.size();
    }

    // An entry's name, stamp and level; its compression begins.
    Entry start(std::string_view name, int level) {
        if (name.size() > kMaxNameBytes) unrepresentable = true;
        Entry entry;
        // Names pass through the framework's UTF-8 reading, as they always have.
        entry.name = juce::String::fromUTF8(name.data(), static_cast<int>(name.size())).toStdString();
        entry.stamp = dosTimeAndDate(juce::Time::getCurrentTime());
        entry.level = std::clamp(level, 0, 9);
        if (entry.level > 0) deflater.begin(entry.level);
        return entry;
    }

    // Writes the entry's local header, as its fields stand, and its name.
    void putHeader(Entry& entry) {
        std::string header;
        writeHeaderFields(header, entry, 0x04034b50, false);
        header += entry.name;
        entry.offset = written;
        put(header);
        entry.dataStart = written;
    }

    // Begins an entry written where it stands; its checksum and sizes are set by close.
    void open(std::string_view name, int level) {
        Entry entry = start(name, level);
        putHeader(entry);
        entries.push_back(std::move(entry));
    }

    // Counts the entry's next bytes into its checksum and size; false once the archive cannot
    // be described (past 4 GiB), after which nothing more is compressed for it.
    bool count(Entry& entry, std::string_view bytes) {
        if (unrepresentable || bytes.size() > kMaxSize - entry.size) {
            unrepresentable = true;
            return false;
        }
        entry.crc = static_cast<std::uint32_t>(
            crc32_z(entry.crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
        entry.size += bytes.size();
        return true;
    }

    // Compresses (or stores) the entry's next bytes onto `into`.
    void encode(const Entry& entry, std::string_view bytes, std::string& into, core::ChargedRoom& room) {
        room.ensure(into, roomFor(bytes.size()));
        if (entry.level > 0)
            deflater.feed(bytes, into);
        else
            into.append(bytes);
        room.settle(into);
    }

    // Ends the entry's compressed data on `into`.
    void end(const Entry& entry, std::string& into, core::ChargedRoom& room) {
        if (entry.level == 0) return;
        room.ensure(into, roomFor(0));
        deflater.finish(into);
        room.settle(into);
    }

    void putDeflated() {
        put(deflated);
        deflated.clear();
    }

    // The next bytes of the entry being written: stored ones straight from the caller's,
    // deflated ones a slice at a time.
    void write(std::string_view bytes) {
        Entry& entry = entries.back();
        if (!count(entry, bytes)) return;
        if (entry.level == 0) {
            put(bytes);
            return;
        }
        for (std::size_t at = 0; at < bytes.size(); at += kSliceBytes) {
            encode(entry, bytes.substr(at, kSliceBytes), deflated, deflatedRoom);
            putDeflated();
        }
    }

    void close() {
        Entry& entry = entries.back();
        end(entry, deflated, deflatedRoom);
        putDeflated();
        entry.compressedSize = written - entry.dataStart;
        checkSizes(entry);
        // The checksum and sizes are known only now; they start 14 bytes into the local header.
        std::string fields;
        put32(fields, entry.crc);
        put32(fields, static_cast<std::uint32_t>(entry.compressedSize));
        put32(fields, static_cast<std::uint32_t>(entry.size));
        out.rewrite(entry.offset + 14, fields);
    }

    void checkSizes(const Entry& entry) {
        if (entry.size > kMaxSize || entry.compressedSize > kMaxSize || entry.offset > kMaxSize) unrepresentable = true;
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

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>(std::make_unique<MemoryOutput>())) {}
ZipWriter::ZipWriter(ByteOutput& out) : impl_(std::make_unique<Impl>(out)) {}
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

ZipWriter::HeldEntry ZipWriter::compressAhead(std::string_view name, int level, const Producer& produce) {
    Impl& impl = *impl_;
    auto data = std::make_unique<HeldEntry::Data>();
    data->entry = impl.start(name, level);
    produce([&impl, &data](std::string_view piece) {
        if (impl.count(data->entry, piece)) impl.encode(data->entry, piece, data->bytes, data->room);
    });
    impl.end(data->entry, data->bytes, data->room);
    data->entry.compressedSize = data->bytes.size();
    return HeldEntry(std::move(data));
}

void ZipWriter::place(HeldEntry held) {
    Impl& impl = *impl_;
    HeldEntry::Data& data = *held.data_;
    Impl::Entry& entry = data.entry;
    impl.putHeader(entry);
    impl.put(data.bytes);
    impl.checkSizes(entry);
    impl.entries.push_back(std::move(entry));
}

bool ZipWriter::end() {
    Impl& impl = *impl_;
    if (impl.unrepresentable || impl.entries.size() > kMaxEntries) return false;
    std::string directory;
    std::uint64_t directoryBytes = 22;
    for (const Impl::Entry& entry : impl.entries) directoryBytes += 46 + entry.name.size();
    core::ChargedRoom directoryRoom;
    directoryRoom.ensure(directory, directoryBytes);
    for (const Impl::Entry& entry : impl.entries) {
        Impl::writeHeaderFields(directory, entry, 0x02014b50, true);
        put16(directory, 0); // comment length
        put16(directory, 0); // disk number
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, static_cast<std::uint32_t>(entry.offset));
        directory += entry.name;
    }
    const std::uint64_t directoryStart = impl.written;
    const std::uint64_t directorySize = directory.size();
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, static_cast<std::uint32_t>(impl.entries.size()));
    put16(directory, static_cast<std::uint32_t>(impl.entries.size()));
    put32(directory, static_cast<std::uint32_t>(directorySize));
    put32(directory, static_cast<std::uint32_t>(directoryStart));
    put16(directory, 0); // comment length
    impl.put(directory);
    return impl.written <= kMaxSize;
}

std::optional<std::vector<std::uint8_t>> ZipWriter::finish() {
    Impl& impl = *impl_;
    if (!impl.memory) throw std::logic_error("ZipWriter::finish on an archive written to an output");
    if (!end()) return std::nullopt;
    std::string& out = impl.memory->text;
    // The copy handed over is held until the archive is written.
    core::chargeWork(out.size());
    std::vector<std::uint8_t> bytes(out.begin(), out.end());
    std::string().swap(out);
    return bytes;
}

} // namespace nolvar::io
