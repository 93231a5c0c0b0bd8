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
// The ceiling for each media file of a package or a media folder (64 MiB).
inline constexpr std::uint64_t maxMediaBytes = 67108864;

// The whole file, when it is a regular file (links followed) of at most `ceiling` bytes.
// Errors are Spanish sentences that name the file only, never its folder.
core::Result<Bytes> readFileBytes(const std::filesystem::path& path, std::uint64_t ceiling);

} // namespace nolvar::io
