// Files written by name inside one folder held open, never through a symbolic link: for a save
// whose file names others can foresee (a web document's pictures are named by a hash of their
// bytes), so that whoever may write into a shared output folder cannot plant a link that makes
// the save replace a file elsewhere. Nothing outside the folder is opened for writing.
#pragma once

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// An open folder: closed when the object goes.
class HeldFolder {
public:
    HeldFolder(int fd, std::filesystem::path path, bool made) noexcept : fd_(fd), path_(std::move(path)), made_(made) {}
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&&) = delete;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    int fd() const noexcept { return fd_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    // Whether holdFolder made the folder (it was missing).
    bool made() const noexcept { return made_; }

private:
    int fd_;
    std::filesystem::path path_;
    bool made_;
};

// Opens `folder`, making it when it is missing. A `folder` that is a symbolic link is refused
// with a Spanish sentence (mediaFolderIsLink), and so is one that cannot be made or is no folder
// (cannotCreateMediaFolder, with the system's reason). The folders above it are the user's own
// path and are followed; they must exist.
core::Result<HeldFolder> holdFolder(const std::filesystem::path& folder);

// Writes `bytes` to the file `name` inside the folder atomically (writeFileAtomicallyIn): a
// symbolic link under the name is replaced by the file. Refused, with writeFileAtomically's
// sentences and before anything is written, where `name` is a folder or another node that is no
// regular file, a file the effective user may not write, or the folder is append-only.
core::Result<std::string> writeFileInFolder(const HeldFolder& folder, std::string_view name,
                                            std::span<const std::uint8_t> bytes);

// Whether `name` in the folder is a regular file (a link is not followed) of exactly `bytes`.
bool holdsSameBytesIn(const HeldFolder& folder, std::string_view name, std::span<const std::uint8_t> bytes);

// Whether anything, a link included, stands under `name` in the folder.
bool standsIn(const HeldFolder& folder, std::string_view name);

} // namespace nolvar::io
