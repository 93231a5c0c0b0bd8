// Writing a whole file so that the target holds either its old content or all of the new
// content, never a half-written file: the bytes go to a temporary file beside the target,
// which then replaces it with one rename.
#pragma once

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// Writes `bytes` to `path` atomically. On success the text is empty; on failure it is a
// Spanish sentence naming the target (or its missing folder, or saying the target is a folder)
// with the system's reason where it gave one, and an existing target is left untouched. A
// symbolic link at `path` is followed: the file it leads to is replaced in its own folder and
// the link stays. The first write into a folder in a process removes the temporary files there
// that a killed write left (see removeStaleTemporaryFiles).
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

// Fails with the sentence writeFileAtomically gives when the folder that would hold `path`
// does not exist; lets a save made of several files check before it writes any of them.
core::Result<std::string> checkTargetFolder(const std::filesystem::path& path);

// Where a write to `path` lands: the path itself, or the file a chain of symbolic links at it
// leads to (relative links from the link's own folder), existing or not.
std::filesystem::path linkedTarget(const std::filesystem::path& path);

// A temporary file is stale when its last change is older than this and no process holds the
// lock every write keeps on its temporary file while it writes.
inline constexpr std::int64_t kStaleTemporarySeconds = 24 * 60 * 60;
// Whether a file name has the shape of a temporary name: "<name>.tmp-<hex>-<hex>-<hex>".
bool isTemporaryName(std::string_view name);
// Removes the stale temporary files of `folder` (regular files only, never through a link);
// returns how many went.
int removeStaleTemporaryFiles(const std::filesystem::path& folder, std::int64_t nowSeconds);

// The pieces of the temporary name, public so that tests can pin the format down.
// FNV-1a 64 over the four bytes of a thread id (least significant first), low 24 bits.
std::uint32_t threadNameHash(std::uint32_t threadId) noexcept;
// `target` + ".tmp-<millis hex>-<thread hash hex>-<counter hex>".
std::filesystem::path temporaryPathFor(const std::filesystem::path& target, std::int64_t millis,
                                       std::uint32_t threadHash, std::uint32_t counter);

} // namespace nolvar::io
