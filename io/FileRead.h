// Reading a whole file into memory under a byte ceiling.
#pragma once

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace nolvar::io {

using Bytes = std::vector<std::uint8_t>;

// The ceiling for a document file and for "document.json" (512 MiB).
inline constexpr std::uint64_t maxDocumentBytes = 536870912;
// The ceiling for the records (paragraphs, runs, their texts) one opened document may make
// (1 GiB): a small file of tabs or empty lines would otherwise make a record per byte.
inline constexpr std::uint64_t maxDocumentRecordBytes = 1073741824;
// The ceiling for each media file of a package or a media folder (64 MiB).
inline constexpr std::uint64_t maxMediaBytes = 67108864;

// Whether a symbolic link as the last component of a path is followed.
enum class Links { Follow, Refuse };

// The whole file, when it is a regular file of at most `ceiling` bytes. Errors are Spanish
// sentences that name the file only, never its folder, and say what was found: nothing, a
// folder, something that is not a regular file (a FIFO, a device), a file too large. A link
// as the last component counts as nothing there under Links::Refuse.
core::Result<Bytes> readFileBytes(const std::filesystem::path& path, std::uint64_t ceiling,
                                  Links links = Links::Follow);

} // namespace nolvar::io
