#include "io/FolderWrite.h"

#include "io/AtomicWrite.h"
#include "io/FileFormat.h"
#include "io/Messages.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

std::string shownName(const HeldFolder& folder, std::string_view name) {
    return pathToUtf8(folder.path() / std::string(name));
}

FileIdentity identityOf(const struct stat& node) {
    return {static_cast<std::uint64_t>(node.st_dev), static_cast<std::uint64_t>(node.st_ino)};
}

std::optional<FileIdentity> identityAt(int folder, const std::string& name) {
    struct stat node {};
    if (::fstatat(folder, name.c_str(), &node, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return identityOf(node);
}

// Removes `name` from `folder` while it leads to `file`. No call removes a name only while it
// leads to a given file: what is put under it between the look and the removal is all that can
// go instead, and only from this folder.
bool removeIfStill(int folder, const std::string& name, const FileIdentity& file, int flags) {
    return identityAt(folder, name) == file && ::unlinkat(folder, name.c_str(), flags) == 0;
}

} // namespace

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
    if (parentFd_ >= 0) ::close(parentFd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(other.fd_), parentFd_(other.parentFd_), path_(std::move(other.path_)), made_(other.made_) {
    other.fd_ = -1;
    other.parentFd_ = -1;
}

core::Result<HeldFolder> holdFolder(const std::filesystem::path& folder) {
    const std::filesystem::path above = folder.has_parent_path() ? folder.parent_path() : std::filesystem::path(".");
    const std::string name = folder.filename().native();
    const std::string shown = pathToUtf8(folder);
    const int parent = ::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return core::fail(messages::cannotCreateMediaFolder(shown, std::strerror(errno)));
    // mkdirat makes no folder at a link's target: a link under the name is found below.
    const bool made = ::mkdirat(parent, name.c_str(), 0777) == 0;
    const int madeError = made ? 0 : errno;
    struct stat node {};
    const bool found = ::fstatat(parent, name.c_str(), &node, AT_SYMLINK_NOFOLLOW) == 0;
    int fd = -1;
    int openError = madeError;
    if (found && S_ISLNK(node.st_mode)) {
        ::close(parent);
        return core::fail(messages::mediaFolderIsLink(shown));
    }
    if (made || madeError == EEXIST) {
        // O_NOFOLLOW: a link put in the folder's place since it was looked at is not entered.
        fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        openError = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        ::close(parent);
        if (openError == ELOOP) return core::fail(messages::mediaFolderIsLink(shown));
        return core::fail(messages::cannotCreateMediaFolder(shown, std::strerror(openError)));
    }
    return HeldFolder(fd, parent, folder, made);
}

core::Result<std::string> writeFileInFolder(const HeldFolder& folder, std::string_view name,
                                            std::span<const std::uint8_t> bytes) {
    const std::string named(name);
    if (auto checked = checkTargetIn(folder.fd(), folder.path(), named); !checked.ok()) return checked;
    return writeFileAtomicallyIn(folder.fd(), folder.path(), named, shownName(folder, named),
                                 OutputProducer([bytes](ByteOutput& out) -> core::Result<std::string> {
                                     out.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                                     return std::string();
                                 }));
}

bool holdsSameBytesIn(const HeldFolder& folder, std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string named(name);
    const int fd = ::openat(folder.fd(), named.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uint64_t>(info.st_size) == bytes.size();
    std::size_t at = 0;
    char buffer[1 << 16];
    while (same && at < bytes.size()) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = false;
            break;
        }
        same = std::memcmp(buffer, bytes.data() + at, static_cast<std::size_t>(n)) == 0;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same;
}

bool standsIn(const HeldFolder& folder, std::string_view name) {
    struct stat node {};
    return ::fstatat(folder.fd(), std::string(name).c_str(), &node, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<FileIdentity> identityIn(const HeldFolder& folder, std::string_view name) {
    return identityAt(folder.fd(), std::string(name));
}

bool removeFromFolder(const HeldFolder& folder, std::string_view name, const FileIdentity& file) {
    return removeIfStill(folder.fd(), std::string(name), file, 0);
}

bool removeHeldFolder(const HeldFolder& folder) {
    struct stat held {};
    if (::fstat(folder.fd(), &held) != 0) return false;
    // A folder that still holds files is not removed: unlinkat refuses it.
    return removeIfStill(folder.parentFd(), folder.path().filename().native(), identityOf(held), AT_REMOVEDIR);
}

core::Result<std::string> writeFileBeside(const HeldFolder& folder, const std::filesystem::path& path,
                                          const OutputProducer& produce) {
    assert(path.parent_path() == folder.path().parent_path());
    const std::string name = path.filename().native();
    struct stat node {};
    if (::fstatat(folder.parentFd(), name.c_str(), &node, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(node.st_mode))
        return writeFileAtomically(path, produce);
    if (auto checked = checkTargetIn(folder.parentFd(), path.parent_path(), name); !checked.ok()) return checked;
    return writeFileAtomicallyIn(folder.parentFd(), path.parent_path(), name, pathToUtf8(path), produce);
}

} // namespace nolvar::io
