// ZipWriter: the one way the program writes ZIP archives. Each entry is compressed as it is
// added (one deflate stream serves them all) and goes to the archive's output in the order
// added: a file being written (a saved document's temporary file), where a stored entry's bytes
// are written from the caller's own and deflated bytes as they come, so that the archive never
// exists whole in memory; or memory, where finish() hands the archive over. Each local header
// is written ahead of its data and written again once its checksum and sizes are known. What
// the writer holds is charged against the command's work budget before it grows
// (core/WorkBudget.h): the archive in memory and the copy finish() hands over, or, written to a
// file, the deflated bytes on their way there.
#pragma once

#include "io/ByteOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nolvar::io {

class ZipWriter {
public:
    // An archive kept in memory, handed over by finish().
    ZipWriter();
    // An archive written to `out` as it is made, ended by end(); `out` outlives the writer.
    explicit ZipWriter(ByteOutput& out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // `level` 0 stores the entry, 1 to 9 deflate it at that level; values outside 0..9 are
    // clamped. The name is UTF-8; the entry is stamped with the current time.
    void addText(std::string_view name, std::string_view text, int level);
    void addBytes(std::string_view name, std::span<const std::uint8_t> bytes, int level);
    // An entry whose bytes `produce` hands to the sink it is given, piece by piece, so that
    // they need not exist whole in memory; the archive is the same as for their concatenation.
    using PieceSink = std::function<void(std::string_view piece)>;
    using Producer = std::function<void(const PieceSink& sink)>;
    void addPieces(std::string_view name, int level, const Producer& produce);

    // An entry compressed before its place among the others is known (a part whose neighbours
    // before it are made from what writing it finds): only its compressed bytes are held, until
    // place() adds it. The archive is the same as if addPieces had added it there.
    class HeldEntry {
    public:
        HeldEntry(HeldEntry&&) noexcept;
        HeldEntry& operator=(HeldEntry&&) noexcept;
        ~HeldEntry();

    private:
        friend class ZipWriter;
        struct Data;
        explicit HeldEntry(std::unique_ptr<Data> data);
        std::unique_ptr<Data> data_;
    };
    HeldEntry compressAhead(std::string_view name, int level, const Producer& produce);
    // Adds the entry here and frees its held bytes; an entry is placed once.
    void place(HeldEntry entry);

    // Adds the central directory. False when the archive cannot be described by the 32-bit ZIP
    // format (more than 65,535 entries, a name longer than 65,535 bytes, or more than 4 GiB of
    // data): what was written is then no archive, and the caller drops it.
    bool end();
    // For an archive kept in memory: end(), then the whole archive, or none when it cannot be
    // described.
    std::optional<std::vector<std::uint8_t>> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nolvar::io
