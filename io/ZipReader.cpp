#include "io/ZipReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>

#include <sys/mman.h>
#include <unistd.h>

#include "io/TextHelpers.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

namespace nolvar::io {

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 65535;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::size_t kDirectoryRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// How far back from the end the end record is searched for.
constexpr std::size_t kEndRecordSearch = 1048576;
// Deflate cannot expand data by more than about 1032 to 1, so no honest entry inflates to more
// than this many times the bytes of the archive that holds it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Compressed bytes are handed to inflate this many at a time, and inflated bytes are taken in
// blocks of up to kInflateBlock: a block in which the stream turns out damaged is dropped
// whole, so what a damaged entry yields depends on these sizes and they must not change.
constexpr std::size_t kCompressedSlice = 32768;
constexpr std::size_t kInflateBlock = 32768;
constexpr std::size_t kSmallestInflateBlock = 32;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool hasEndRecordInReach(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kEndRecordSize) return false;
    const std::size_t first = bytes.size() - kEndRecordSize;
    const std::size_t reach = kEndRecordSize + kMaxCommentSize;
    const std::size_t last = bytes.size() > reach ? bytes.size() - reach : 0;
    for (std::size_t pos = first;; --pos) {
        if (bytes[pos] == 0x50 && bytes[pos + 1] == 0x4B && bytes[pos + 2] == 0x05 && bytes[pos + 3] == 0x06)
            return true;
        if (pos == last) return false;
    }
}

// Copies up to `count` bytes at `pos` (clamped to the archive) into `out`; the bytes copied.
std::size_t copyAt(std::span<const std::uint8_t> bytes, std::uint64_t pos, std::uint8_t* out, std::size_t count) {
    if (pos >= bytes.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(count, bytes.size() - pos);
    std::memcpy(out, bytes.data() + pos, n);
    return n;
}

// The offset of the central directory and its recorded entry count. The end record is searched
// backwards in 22-byte windows, each keeping the first four bytes of the window after it, so a
// signature straddling two windows is found; a directory offset that points just past the
// directory's first signature is moved back onto it. No end record gives offset 0 and no
// entries.
std::uint64_t findDirectory(std::span<const std::uint8_t> bytes, int& entryCount) {
    const std::uint64_t total = bytes.size();
    std::int64_t pos = static_cast<std::int64_t>(total);
    const std::int64_t lowest = std::max<std::int64_t>(0, pos - static_cast<std::int64_t>(kEndRecordSearch));
    std::uint8_t window[32] = {};
    while (pos > lowest) {
        pos = std::max<std::int64_t>(0, pos - static_cast<std::int64_t>(kEndRecordSize));
        std::memcpy(window + kEndRecordSize, window, 4);
        if (copyAt(bytes, static_cast<std::uint64_t>(pos), window, kEndRecordSize) != kEndRecordSize) return 0;
        for (std::size_t i = 0; i < kEndRecordSize; ++i) {
            if (le32(window + i) != kEndRecordSignature) continue;
            copyAt(bytes, static_cast<std::uint64_t>(pos) + i, window, kEndRecordSize);
            entryCount = le16(window + 10);
            std::uint64_t offset = le32(window + 16);
            const auto signatureAt = [&](std::uint64_t at) {
                std::uint8_t word[4];
                return copyAt(bytes, at, word, 4) == 4 && le32(word) == kDirectorySignature;
            };
            if (offset >= 4 && !signatureAt(offset) && signatureAt(offset - 4)) offset -= 4;
            return offset;
        }
    }
    return 0;
}

struct Entry {
    std::string name;
    bool compressed = false;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t headerOffset = 0;
};

// The entries of the central directory, in its order, up to the first record that does not fit.
std::vector<Entry> readDirectory(std::span<const std::uint8_t> bytes) {
    std::vector<Entry> entries;
    int count = 0;
    const std::uint64_t start = findDirectory(bytes, count);
    if (start >= bytes.size()) return entries;
    const std::span<const std::uint8_t> directory = bytes.subspan(static_cast<std::size_t>(start));
    const std::size_t size = directory.size();
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (pos + kDirectoryRecordSize > size) break;
        const std::uint8_t* record = directory.data() + pos;
        const std::size_t nameLength = le16(record + 28);
        if (pos + kDirectoryRecordSize + nameLength > size) break;
        Entry entry;
        entry.compressed = le16(record + 10) != 0;
        entry.compressedSize = le32(record + 20);
        entry.uncompressedSize = le32(record + 24);
        entry.headerOffset = le32(record + 42);
        // Names are decoded as the rest of the program decodes UTF-8, malformed bytes included.
        entry.name = juce::String::fromUTF8(reinterpret_cast<const char*>(record + kDirectoryRecordSize),
                                            static_cast<int>(nameLength))
                         .toStdString();
        entries.push_back(std::move(entry));
        pos += kDirectoryRecordSize + nameLength + le16(record + 30) + le16(record + 32);
    }
    return entries;
}

// The entry's stored bytes: from the end of its local header for its compressed size, cut at
// the archive's end. An entry whose local header is missing or damaged has none.
std::span<const std::uint8_t> entryData(std::span<const std::uint8_t> bytes, const Entry& entry) {
    std::uint8_t header[kLocalHeaderSize];
    if (copyAt(bytes, entry.headerOffset, header, kLocalHeaderSize) != kLocalHeaderSize) return {};
    if (le32(header) != kLocalHeaderSignature) return {};
    const std::uint64_t start = entry.headerOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    if (start >= bytes.size()) return {};
    const std::uint64_t length = std::min<std::uint64_t>(entry.compressedSize, bytes.size() - start);
    return bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// Raw deflate straight into the result. Inflated bytes are taken block by block: a block ends
// when it is full, when the stream ends, or when the compressed bytes run out, and then it is
// kept; a block in which the stream proves damaged is dropped with everything after it. The
// result grows only a block ahead of what was inflated, within the room reserved for it.
template <typename Bytes>
class EntryInflater {
public:
    EntryInflater(std::span<const std::uint8_t> input, std::size_t blockSize)
        : input_(input), blockSize_(blockSize) {
        valid_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        failed_ = !valid_;
        finished_ = !valid_;
    }
    ~EntryInflater() {
        if (valid_) inflateEnd(&stream_);
    }
    EntryInflater(const EntryInflater&) = delete;
    EntryInflater& operator=(const EntryInflater&) = delete;

    // Appends the next block to `out`; false once nothing more comes.
    bool nextBlock(Bytes& out) {
        if (ended_ || failed_) return false;
        const std::size_t blockStart = out.size();
        std::size_t wanted = blockSize_;
        std::size_t got = 0;
        while (!failed_) {
            const std::size_t n = inflateInto(out, blockStart + got, wanted);
            if (failed_) break;
            if (n == 0) {
                if (finished_) return keep(out, blockStart, got, true);
                if (pendingInput_ == 0) {
                    const std::size_t slice = std::min(kCompressedSlice, input_.size() - consumed_);
                    if (slice == 0) return keep(out, blockStart, got, true);
                    nextInput_ = input_.data() + consumed_;
                    pendingInput_ = slice;
                    consumed_ += slice;
                }
            } else {
                got += n;
                wanted -= n;
                if (wanted == 0) return keep(out, blockStart, got, false);
            }
        }
        out.resize(blockStart);
        return false;
    }

private:
    bool keep(Bytes& out, std::size_t blockStart, std::size_t got, bool last) {
        out.resize(blockStart + got);
        if (last) ended_ = true;
        return got > 0;
    }

    // One inflate call of up to `wanted` bytes written at `at`; the bytes it produced.
    std::size_t inflateInto(Bytes& out, std::size_t at, std::size_t wanted) {
        if (nextInput_ == nullptr || finished_) return 0;
        // A call never reaches past the reserved room while some is left, so an entry as large
        // as recorded fills its buffer exactly; a block split over two calls inflates the same.
        const std::size_t room = out.capacity() > at ? out.capacity() - at : 0;
        if (room > 0 && room < wanted) wanted = room;
        // Zero-filled one call ahead: the reserved capacity is only touched as far as inflated
        // bytes reach.
        out.resize(at + wanted);
        stream_.next_in = const_cast<Bytef*>(nextInput_);
        stream_.avail_in = static_cast<uInt>(pendingInput_);
        stream_.next_out = reinterpret_cast<Bytef*>(out.data()) + at;
        stream_.avail_out = static_cast<uInt>(wanted);
        switch (inflate(&stream_, Z_PARTIAL_FLUSH)) {
        case Z_STREAM_END:
            finished_ = true;
            [[fallthrough]];
        case Z_OK:
            nextInput_ += pendingInput_ - stream_.avail_in;
            pendingInput_ = stream_.avail_in;
            return wanted - stream_.avail_out;
        case Z_NEED_DICT:
            // A raw stream names no dictionary; one that does is read as ended.
            finished_ = true;
            return 0;
        case Z_DATA_ERROR:
        case Z_MEM_ERROR:
            failed_ = true;
            return 0;
        default:
            // No progress: more input is wanted. With input still pending that would never
            // change, so the stream is read as ended rather than asked again without end.
            if (pendingInput_ > 0) finished_ = true;
            return 0;
        }
    }

    std::span<const std::uint8_t> input_;
    std::size_t blockSize_;
    std::size_t consumed_ = 0;
    const std::uint8_t* nextInput_ = nullptr;
    std::size_t pendingInput_ = 0;
    z_stream stream_{};
    bool valid_ = false;
    bool failed_ = true;
    bool finished_ = true;
    bool ended_ = false;
};

} // namespace

// The stretches of a GivableFile already given back, as [begin, end) offsets into it. They never
// overlap: an entry that reaches into one is not read, so it is never given back.
struct GivenBackStretches {
    std::uint8_t* base = nullptr;
    std::size_t size = 0;
    std::map<std::uint64_t, std::uint64_t> ends; // begin -> end

    bool overlaps(std::uint64_t begin, std::uint64_t end) const {
        if (begin >= end) return false;
        auto after = ends.lower_bound(end);
        if (after == ends.begin()) return false;
        return std::prev(after)->second > begin;
    }

    // Only the pages wholly inside the stretch go: its first and last pages may hold bytes of
    // the neighbouring entries or headers. The whole stretch counts as given back all the same.
    void giveBack(std::uint64_t begin, std::uint64_t end) {
        if (begin >= end) return;
        ends.emplace(begin, end);
        const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        const auto address = reinterpret_cast<std::uintptr_t>(base);
        const std::uint64_t first = (address + begin + page - 1) / page * page;
        const std::uint64_t last = (address + end) / page * page;
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), static_cast<std::size_t>(last - first), MADV_DONTNEED);
    }
};

namespace {

thread_local std::shared_ptr<GivenBackStretches> currentGivableFile;

} // namespace

GivableFile::GivableFile(std::span<std::uint8_t> bytes) : stretches_(std::make_shared<GivenBackStretches>()) {
    stretches_->base = bytes.data();
    stretches_->size = bytes.size();
    currentGivableFile = stretches_;
}

GivableFile::~GivableFile() {
    if (currentGivableFile == stretches_) currentGivableFile.reset();
}

struct ZipReader::Impl {
    std::vector<std::uint8_t> owned; // the copy `open` makes; empty for a `view`
    std::span<const std::uint8_t> data;
    std::vector<Entry> entries;
    std::shared_ptr<GivenBackStretches> givable; // set only for a view over a GivableFile

    // Name -> first entry index, exact and ASCII-folded, built once: a package of many entries
    // is otherwise scanned twice per lookup.
    std::unordered_map<std::string, int> exact;
    std::unordered_map<std::string, int> folded;

    void indexNames() {
        exact.reserve(entries.size());
        folded.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            folded.try_emplace(asciiLower(entries[i].name), static_cast<int>(i));
            exact.try_emplace(entries[i].name, static_cast<int>(i));
        }
    }

    const Entry* find(std::string_view name) const {
        if (const auto hit = exact.find(std::string(name)); hit != exact.end()) return &entries[hit->second];
        if (const auto hit = folded.find(asciiLower(name)); hit != folded.end()) return &entries[hit->second];
        return nullptr;
    }
};

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

std::unique_ptr<ZipReader> ZipReader::open(std::span<const std::uint8_t> bytes) {
    if (!hasEndRecordInReach(bytes)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->owned.assign(bytes.begin(), bytes.end());
    const std::span<const std::uint8_t> copy = impl->owned;
    return over(std::move(impl), copy);
}

std::unique_ptr<ZipReader> ZipReader::open(std::string_view bytes) {
    return open(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::unique_ptr<ZipReader> ZipReader::view(std::span<const std::uint8_t> bytes) {
    if (!hasEndRecordInReach(bytes)) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (currentGivableFile && currentGivableFile->base == bytes.data() && currentGivableFile->size == bytes.size())
        impl->givable = currentGivableFile;
    return over(std::move(impl), bytes);
}

std::unique_ptr<ZipReader> ZipReader::over(std::unique_ptr<Impl> impl, std::span<const std::uint8_t> bytes) {
    impl->data = bytes;
    impl->entries = readDirectory(impl->data);
    impl->indexNames();
    return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::unique_ptr<ZipReader> ZipReader::view(std::string_view bytes) {
    return view(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool ZipReader::contains(std::string_view name) const { return impl_->find(name) != nullptr; }

std::optional<std::int64_t> ZipReader::entrySize(std::string_view name) const {
    const Entry* entry = impl_->find(name);
    if (entry == nullptr) return std::nullopt;
    return static_cast<std::int64_t>(entry->uncompressedSize);
}

std::vector<std::string> ZipReader::entryNames() const {
    std::vector<std::string> names;
    names.reserve(impl_->entries.size());
    for (const Entry& entry : impl_->entries) names.push_back(entry.name);
    return names;
}

std::optional<std::string> ZipReader::storedName(std::string_view name) const {
    const Entry* entry = impl_->find(name);
    if (entry == nullptr) return std::nullopt;
    return entry->name;
}

namespace {

// The entry, unless its local header or its stored data reach into a stretch given back.
const Entry* unreleased(const Entry* entry, std::span<const std::uint8_t> archive,
                        const GivenBackStretches* givenBack) {
    if (entry == nullptr || givenBack == nullptr || givenBack->ends.empty()) return entry;
    if (givenBack->overlaps(entry->headerOffset, entry->headerOffset + kLocalHeaderSize)) return nullptr;
    const std::span<const std::uint8_t> stored = entryData(archive, *entry);
    if (stored.empty()) return entry;
    const auto begin = static_cast<std::uint64_t>(stored.data() - archive.data());
    return givenBack->overlaps(begin, begin + stored.size()) ? nullptr : entry;
}

// An entry's bytes as `Bytes` (a byte vector or a string), inflated straight into it.
template <typename Bytes>
std::optional<Bytes> readEntry(std::span<const std::uint8_t> archive, const Entry* entry, std::uint64_t ceiling) {
    if (entry == nullptr) return std::nullopt;
    if (entry->uncompressedSize > ceiling) return std::nullopt;
    const std::span<const std::uint8_t> stored = entryData(archive, *entry);

    if (!entry->compressed) {
        if (stored.size() > ceiling) return std::nullopt;
        return Bytes(stored.begin(), stored.end());
    }

    // The recorded size sizes the buffer only as far as the archive could back it: a deflated
    // entry is not larger than the densest deflate stream the archive could hold. A lying
    // directory therefore cannot make us commit memory that the content never fills.
    const std::uint64_t backed = static_cast<std::uint64_t>(archive.size()) * kMaxDeflateRatio;
    const std::size_t block = entry->uncompressedSize < kInflateBlock
                                  ? std::max<std::size_t>(kSmallestInflateBlock, entry->uncompressedSize)
                                  : kInflateBlock;
    Bytes out;
    out.reserve(static_cast<std::size_t>(std::min(entry->uncompressedSize, backed)));
    EntryInflater<Bytes> inflater(stored, block);
    while (inflater.nextBlock(out))
        if (out.size() > ceiling) return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ZipReader::readBytes(std::string_view name,
                                                              std::uint64_t ceiling) const {
    const Entry* entry = unreleased(impl_->find(name), impl_->data, impl_->givable.get());
    return readEntry<std::vector<std::uint8_t>>(impl_->data, entry, ceiling);
}

std::optional<std::vector<std::uint8_t>> ZipReader::takeBytes(std::string_view name,
                                                              std::uint64_t ceiling) const {
    auto bytes = readBytes(name, ceiling);
    if (bytes) giveBack(name);
    return bytes;
}

void ZipReader::giveBack(std::string_view name) const {
    if (!impl_->givable) return;
    const Entry* entry = unreleased(impl_->find(name), impl_->data, impl_->givable.get());
    if (entry == nullptr) return;
    const std::span<const std::uint8_t> stored = entryData(impl_->data, *entry);
    if (stored.empty()) return;
    const auto begin = static_cast<std::uint64_t>(stored.data() - impl_->data.data());
    impl_->givable->giveBack(begin, begin + stored.size());
}

bool ZipReader::givenBack(std::string_view name) const {
    const Entry* entry = impl_->find(name);
    return entry != nullptr && unreleased(entry, impl_->data, impl_->givable.get()) == nullptr;
}

// Read as text directly: the parts of a document are its largest entries after the pictures,
// and a copy would briefly hold each twice.
std::optional<std::string> ZipReader::readText(std::string_view name, std::uint64_t ceiling) const {
    const Entry* entry = unreleased(impl_->find(name), impl_->data, impl_->givable.get());
    return readEntry<std::string>(impl_->data, entry, ceiling);
}

} // namespace nolvar::io
