// ZipReader: the one way the program reads ZIP archives (native packages and Word documents).
// It works on a private copy of a whole archive in memory. Every read takes a byte ceiling
// chosen by the caller; no size recorded in the archive is trusted for allocation or bounds.
// Failures carry no message: callers turn an empty result into their own sentence.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io {

struct GivenBackStretches;

// While alive, marks `bytes` as a whole file whose owner needs each entry of it only once: a
// view made over exactly these bytes gives back to the system, through takeBytes, the pages an
// entry's stored data occupied once the entry is in its own bytes. Only the owner of the file's
// buffer makes one (it is zeroed page by page); bytes it does not own are never given back.
// Views made while it lives must not outlive it. One per thread at a time.
class GivableFile {
public:
    explicit GivableFile(std::span<std::uint8_t> bytes);
    ~GivableFile();
    GivableFile(const GivableFile&) = delete;
    GivableFile& operator=(const GivableFile&) = delete;

private:
    std::shared_ptr<GivenBackStretches> stretches_;
};

class ZipReader {
public:
    // A reader over a copy of `bytes`, or null when the bytes are too short to be an archive or
    // hold no end-of-central-directory record within reach of their end (a 22-byte record plus
    // a comment of up to 65,535 bytes). A damaged directory still gives a reader, with fewer
    // entries or none.
    static std::unique_ptr<ZipReader> open(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<ZipReader> open(std::string_view bytes);
    // The same over `bytes` themselves, which must outlive the reader: for a caller that holds
    // the whole file for as long as it reads it, and need not have it twice.
    static std::unique_ptr<ZipReader> view(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<ZipReader> view(std::string_view bytes);

    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Names are UTF-8. Lookup takes the first entry with exactly that name, else the first one
    // equal to it ignoring case.
    bool contains(std::string_view name) const;

    // The uncompressed size that the central directory records; none when the entry is missing.
    std::optional<std::int64_t> entrySize(std::string_view name) const;

    // Every stored name, in central-directory order.
    std::vector<std::string> entryNames() const;

    // The entry's bytes; none when the entry is missing, cannot be opened, or its recorded size
    // or its actual content exceeds `ceiling`. A damaged deflate stream ends the read early and
    // gives what was read so far.
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name,
                                                       std::uint64_t ceiling) const;

    // readBytes for an entry read once: over a GivableFile, the pages wholly inside the entry's
    // stored data are given back once it is read. From then on every read that reaches into
    // that stretch (the same entry, or another whose data overlaps it) has none, rather than
    // the zeros the pages now hold.
    std::optional<std::vector<std::uint8_t>> takeBytes(std::string_view name, std::uint64_t ceiling) const;

    // The second half of takeBytes, for a caller that decides only once it has read the bytes
    // that it keeps them (a picture, once sniffed as one): over a GivableFile, gives back the
    // pages wholly inside the entry's stored data. An entry already refused does nothing.
    void giveBack(std::string_view name) const;

    // Whether reads of the entry have none because its header or data reach into a stretch
    // given back: it was taken, or it shares its data with an entry that was (two names over
    // one stored stream, the shape of a ZIP bomb). False for a missing entry.
    bool givenBack(std::string_view name) const;

    // The stored name a lookup of `name` finds (names that differ in case may find one entry);
    // none when the entry is missing.
    std::optional<std::string> storedName(std::string_view name) const;

    // readBytes as a byte string, unchanged (no decoding, no validation).
    std::optional<std::string> readText(std::string_view name, std::uint64_t ceiling) const;

private:
    struct Impl;
    explicit ZipReader(std::unique_ptr<Impl> impl);
    static std::unique_ptr<ZipReader> over(std::unique_ptr<Impl> impl, std::span<const std::uint8_t> bytes);
    std::unique_ptr<Impl> impl_;
};

} // namespace nolvar::io
