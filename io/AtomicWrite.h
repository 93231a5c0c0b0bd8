// Writing a whole file so that the target holds either its old content or all of the new
// content, never a half-written file: the bytes go to a temporary file beside the target,
// which then replaces it with one rename.
#pragma once

#include "core/Result.h"
#include "io/ByteOutput.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// Writes `bytes` to `path` atomically. On success the text is empty; on failure it is a
// Spanish sentence naming the target (or its missing folder, or saying the target is a folder,
// not a regular file, write-protected or in an append-only folder, see checkTarget) with the
// system's reason where it gave one, and an existing target is left untouched. A temporary file
// that a failed write cannot remove keeps its mark (see kTemporaryMark). A
// symbolic link at `path` is followed: the file it leads to is replaced in its own folder and
// the link stays. Before it writes, the temporary files that killed writes of the same target
// left are removed (see removeStaleTemporaryFiles); an interrupt (SIGINT, SIGTERM, SIGHUP)
// during the write removes the temporary file before the process ends on it.
core::Result<std::string> writeFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);
core::Result<std::string> writeFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);
// The same for bytes that `produce` hands to its sink piece by piece, so that a large file need
// not exist whole in memory. An exception from `produce` leaves the target untouched and goes on
// to the caller.
using PieceSink = std::function<void(std::string_view piece)>;
using PieceProducer = std::function<void(const PieceSink& sink)>;
core::Result<std::string> writeFileAtomically(const std::filesystem::path& path, const PieceProducer& produce);
// The same for a producer that writes the temporary file through `out` and may write again over
// what it wrote (an archive's headers, once what they describe is written). A producer that
// fails leaves the target untouched, and its error is returned; its text on success is not
// looked at. Failed writes to the file are reported once `produce` returns.
using OutputProducer = std::function<core::Result<std::string>(ByteOutput& out)>;
core::Result<std::string> writeFileAtomically(const std::filesystem::path& path, const OutputProducer& produce);

// The same inside a folder held open (`folder`, a descriptor; `folderPath` tells the sweep which
// folder it has listed already): the file named `name` there is replaced, and a symbolic link
// standing under that name is replaced by the file, never followed. Every file operation,
// an interrupt's removal of the temporary file included, goes through `folder` by name. Nothing
// is checked before the write (see checkTarget); `shownTarget` is what messages call the file.
core::Result<std::string> writeFileAtomicallyIn(int folder, const std::filesystem::path& folderPath,
                                                std::string_view name, std::string_view shownTarget,
                                                const OutputProducer& produce);

// Fails with the sentence writeFileAtomically gives when the folder that would hold `path`
// does not exist; lets a save made of several files check before it writes any of them.
core::Result<std::string> checkTargetFolder(const std::filesystem::path& path);

// Fails, before anything is written, with the sentence writeFileAtomically gives when the write
// to `path` (after links) is refused: its folder is missing, it is a folder or another node that
// is no regular file (a FIFO, a socket, a device: asked its status only, never opened), it is an
// existing file that the process's effective user may not write (a read-only file is not
// replaced, though the rename would need only the folder's permission; root may replace it), or
// its folder is append-only (chattr +a), where the temporary file could be made but neither
// renamed over the target nor removed.
core::Result<std::string> checkTarget(const std::filesystem::path& path);

// The same refusals for the file `name` inside a folder held open (`folderPath` names it in the
// sentences), looking at the node under the name itself: a symbolic link there is no refusal,
// since writeFileAtomicallyIn replaces it.
core::Result<std::string> checkTargetIn(int folder, const std::filesystem::path& folderPath, std::string_view name);

// Where a write to `path` lands: the path itself, or the file a chain of symbolic links at it
// leads to (relative links from the link's own folder), existing or not.
std::filesystem::path linkedTarget(const std::filesystem::path& path);

// Every temporary file carries this extended attribute, its value the temporary's own file
// name, from before it has its name (it is made unnamed, marked and locked, and only then named,
// where the file system allows) until it has been renamed over the target (for good if a failed
// write cannot remove it), so that a kill at any moment leaves nothing a sweep cannot take away. Only a file that carries it was made by a write of this program: a
// name of the same shape is not enough, since people name their own files "notes.tmp-2024-12-01"
// or "report.tmp-1-2-3". Where the file system keeps no user attributes the mark is missing, and
// such a leftover is never removed.
inline constexpr const char* kTemporaryMark = "user.nolvar.temporary";

// A temporary file is stale when its last change is older than this and no process holds the
// lock every write keeps on its temporary file while it writes.
inline constexpr std::int64_t kStaleTemporarySeconds = 24 * 60 * 60;

// The target's file name when `name` is a temporary name exactly as temporaryPathFor writes it:
// "<target>.tmp-<time>-<thread>-<counter>", each field lower-case hexadecimal without leading
// zeros and no wider than its value can be (16, 6 and 8 digits); empty otherwise.
std::string_view temporaryTargetName(std::string_view name);

// Removes the stale temporary files of writes to `target`: in the folder that holds it, the
// regular files (never through a link) named as its temporaries, carrying the mark with their
// own name, changed last more than kStaleTemporarySeconds before `nowSeconds` and locked by
// no one. Returns how many went. `target` is where the write lands (after links).
int removeStaleTemporaryFiles(const std::filesystem::path& target, std::int64_t nowSeconds);

// The pieces of the temporary name, public so that tests can pin the format down.
// FNV-1a 64 over the four bytes of a thread id (least significant first), low 24 bits.
std::uint32_t threadNameHash(std::uint32_t threadId) noexcept;
// `target` + ".tmp-<millis hex>-<thread hash hex>-<counter hex>".
std::filesystem::path temporaryPathFor(const std::filesystem::path& target, std::int64_t millis,
                                       std::uint32_t threadHash, std::uint32_t counter);

} // namespace nolvar::io
