// Files written, and taken away again, by name inside one folder held open, never through a
// symbolic link: for a save whose file names others can foresee (a web document's pictures are
// named by a hash of their bytes), so that whoever may write into a shared output folder cannot
// plant a link, before the save or while it runs, that makes it replace or remove a file
// elsewhere. Nothing outside the folder is opened for writing but the file the user named
// beside it, written through the folder above, held open with it.
#pragma once

#include "core/Result.h"
#include "io/AtomicWrite.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// An open folder, and the folder above it, open too: both closed when the object goes. Every
// file operation in it, and on its own entry above, is made through them by name, so that a
// link put in the folder's place meanwhile leads nothing elsewhere.
class HeldFolder {
public:
    HeldFolder(int fd, int parentFd, std::filesystem::path path, bool made) noexcept
        : fd_(fd), parentFd_(parentFd), path_(std::move(path)), made_(made) {}
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&&) = delete;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    int fd() const noexcept { return fd_; }
    int parentFd() const noexcept { return parentFd_; }
    // The path as it was given (messages name files by it); the folder it now leads to may be
    // another one.
    const std::filesystem::path& path() const noexcept { return path_; }
    // Whether holdFolder made the folder (it was missing).
    bool made() const noexcept { return made_; }

private:
    int fd_;
    int parentFd_;
    std::filesystem::path path_;
    bool made_;
};

// Which file a name led to when it was looked at, whatever the name leads to since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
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

// The node under `name` in the folder (a link is not followed); nothing when there is none.
std::optional<FileIdentity> identityIn(const HeldFolder& folder, std::string_view name);

// Removes `name` from the folder while it still leads to `file`; whether it went.
bool removeFromFolder(const HeldFolder& folder, std::string_view name, const FileIdentity& file);

// Removes the folder itself from the folder above while it is empty and its name there still
// leads to it (not to a link or another folder put in its place); whether it went.
bool removeHeldFolder(const HeldFolder& folder);

// Writes the file `path`, which lies beside the folder (in the folder above it), atomically by
// name through the folder above, held open: a file put there meanwhile is replaced, never
// followed. A symbolic link at `path` is the user's own way of naming the output and is followed
// (writeFileAtomically). Refused as writeFileAtomically refuses, before anything is written.
core::Result<std::string> writeFileBeside(const HeldFolder& folder, const std::filesystem::path& path,
                                          const OutputProducer& produce);

} // namespace nolvar::io
