#include "io/ZipReader.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "io/TextHelpers.h"

#include <juce_core/juce_core.h>

namespace nolvar::io {

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 65535;
constexpr std::size_t kChunkSize = 16384;
// Deflate cannot expand data by more than about 1032 to 1, so no honest entry inflates to more
// than this many times the bytes of the archive that holds it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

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

} // namespace

// Declared in the order they must be built; destroyed in reverse, so the ZIP reader goes before
// the stream it reads and the stream before the bytes under it.
struct ZipReader::Impl {
    juce::MemoryBlock data;
    std::unique_ptr<juce::MemoryInputStream> stream;
    std::unique_ptr<juce::ZipFile> zip;

    // Name -> first entry index, exact and ASCII-folded, built once: a package of many entries
    // is otherwise scanned twice per lookup.
    std::unordered_map<std::string, int> exact;
    std::unordered_map<std::string, int> folded;

    void indexNames() {
        const int count = zip->getNumEntries();
        exact.reserve(static_cast<std::size_t>(count));
        folded.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::string name = zip->getEntry(i)->filename.toStdString();
            folded.try_emplace(asciiLower(name), i);
            exact.try_emplace(std::move(name), i);
        }
    }

    int find(std::string_view name) const {
        if (const auto hit = exact.find(std::string(name)); hit != exact.end()) return hit->second;
        if (const auto hit = folded.find(asciiLower(name)); hit != folded.end()) return hit->second;
        return -1;
    }
};

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

std::unique_ptr<ZipReader> ZipReader::open(std::span<const std::uint8_t> bytes) {
    if (!hasEndRecordInReach(bytes)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data = juce::MemoryBlock(bytes.data(), bytes.size());
    impl->stream = std::make_unique<juce::MemoryInputStream>(impl->data, false);
    impl->zip = std::make_unique<juce::ZipFile>(*impl->stream);
    impl->indexNames();
    return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::unique_ptr<ZipReader> ZipReader::open(std::string_view bytes) {
    return open(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool ZipReader::contains(std::string_view name) const { return impl_->find(name) >= 0; }

std::optional<std::int64_t> ZipReader::entrySize(std::string_view name) const {
    const auto* entry = impl_->zip->getEntry(impl_->find(name));
    if (entry == nullptr || entry->uncompressedSize < 0) return std::nullopt;
    return static_cast<std::int64_t>(entry->uncompressedSize);
}

std::vector<std::string> ZipReader::entryNames() const {
    std::vector<std::string> names;
    const int count = impl_->zip->getNumEntries();
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(impl_->zip->getEntry(i)->filename.toStdString());
    return names;
}

std::optional<std::vector<std::uint8_t>> ZipReader::readBytes(std::string_view name,
                                                              std::uint64_t ceiling) const {
    const int index = impl_->find(name);
    const auto* entry = impl_->zip->getEntry(index);
    if (entry == nullptr) return std::nullopt;
    if (entry->uncompressedSize < 0 || static_cast<std::uint64_t>(entry->uncompressedSize) > ceiling)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> stream(impl_->zip->createStreamForEntry(index));
    if (stream == nullptr) return std::nullopt;

    // The recorded size sizes the buffer only as far as the archive could back it: a stored
    // entry cannot be larger than the archive, a deflated one not larger than the densest
    // deflate stream the archive could hold. A lying directory therefore cannot make us commit
    // memory that the content never fills.
    const bool deflated = dynamic_cast<juce::BufferedInputStream*>(stream.get()) != nullptr;
    const std::uint64_t archiveBytes = impl_->data.getSize();
    const std::uint64_t backed = deflated ? archiveBytes * kMaxDeflateRatio : archiveBytes;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(entry->uncompressedSize), backed)));

    std::uint8_t chunk[kChunkSize];
    for (;;) {
        const int got = stream->read(chunk, static_cast<int>(kChunkSize));
        if (got <= 0) break;
        if (out.size() + static_cast<std::uint64_t>(got) > ceiling) return std::nullopt;
        out.insert(out.end(), chunk, chunk + got);
    }
    return out;
}

std::optional<std::string> ZipReader::readText(std::string_view name, std::uint64_t ceiling) const {
    auto bytes = readBytes(name, ceiling);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace nolvar::io
