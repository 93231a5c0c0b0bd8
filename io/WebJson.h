// The web edition's document: a bare ".json" file holding the same JSON as a package's
// "document.json", with one file per media item in a folder "media" beside it.
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"
#include "model/Document.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace nolvar::io {

// The document in `bytes`, without media; format Json, no warnings.
core::Result<LoadedDocument> openJsonBytes(std::span<const std::uint8_t> bytes);

// The document at `path` with the media found in the "media" folder beside it. Missing media
// give a warning, and the document still opens.
core::Result<LoadedDocument> openJsonWithMediaFolder(const std::filesystem::path& path);

// Writes every media item that has bytes into `mediaFolder`, creating it when needed. A file
// already there with exactly the same bytes is left alone.
core::Result<std::string> writeMediaFolder(const model::Document& document,
                                           const std::filesystem::path& mediaFolder);

// The "media" folder beside a document file ("media" itself for a bare file name).
std::filesystem::path mediaFolderFor(const std::filesystem::path& documentPath);

} // namespace nolvar::io
