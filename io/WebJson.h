// The web edition's document: a bare ".json" file holding the same JSON as a package's
// "document.json", with one file per media item in a folder "media" beside it.
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"
#include "io/FolderWrite.h"
#include "model/Document.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nolvar::io {

// The document in `bytes`, without media; format Json, no warnings.
core::Result<LoadedDocument> openJsonBytes(std::span<const std::uint8_t> bytes);

// The document at `path` with the media found in the "media" folder beside it. Missing media
// give a warning, and the document still opens.
core::Result<LoadedDocument> openJsonWithMediaFolder(const std::filesystem::path& path);

// Writes every media item that has bytes into `mediaFolder`, creating it when needed. A file
// already there with exactly the same bytes is left alone. Items whose file names are the same
// but whose bytes differ do not share the file: the later one is written under its key (see
// withDistinctMediaFiles), and one that has no free safe name is not written.
// The folder stays held open in `made`, with the files it makes where there were none (and
// whether it made the folder), so that a save that fails later can take them away again.
class MadeMediaFiles;
core::Result<std::string> writeMediaFolder(const model::Document& document,
                                           const std::filesystem::path& mediaFolder,
                                           MadeMediaFiles* made = nullptr);

// The media folder one save holds open, and the files it made there: removed when the object
// goes, unless the save kept them, by name in the folder they were written into, whatever its
// name leads to since (a link put in its place takes nothing elsewhere). Files that were there
// before are never among them, nor one put under a picture's name after the save wrote it.
class MadeMediaFiles {
public:
    MadeMediaFiles() = default;
    ~MadeMediaFiles();
    MadeMediaFiles(const MadeMediaFiles&) = delete;
    MadeMediaFiles& operator=(const MadeMediaFiles&) = delete;

    void keep() noexcept { kept_ = true; }
    // The media folder as writeMediaFolder holds it; nothing when it wrote no picture.
    const HeldFolder* folder() const noexcept { return folder_ ? &*folder_ : nullptr; }

private:
    friend core::Result<std::string> writeMediaFolder(const model::Document&, const std::filesystem::path&,
                                                      MadeMediaFiles*);
    std::optional<HeldFolder> folder_;
    std::vector<std::pair<std::string, FileIdentity>> files_;
    bool kept_ = false;
};

// A copy of the document in which every media item that writeMediaFolder writes under its key,
// because its own file name holds another picture, has its `file` pointing there, so that the
// saved document reads each picture back from its own file; nothing when no item is so moved
// (the document is then saved as it is).
std::optional<model::Document> withDistinctMediaFiles(const model::Document& document);

// The "media" folder beside a document file ("media" itself for a bare file name).
std::filesystem::path mediaFolderFor(const std::filesystem::path& documentPath);

} // namespace nolvar::io
