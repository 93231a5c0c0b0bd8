#include "io/FolderWrite.h"

#include "io/AtomicWrite.h"
#include "io/FileFormat.h"
#include "io/Messages.h"

#include <algorithm>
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

} // namespace

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), made_(other.made_) {
    other.fd_ = -1;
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
    ::close(parent);
    if (fd < 0) {
        if (openError == ELOOP) return core::fail(messages::mediaFolderIsLink(shown));
        return core::fail(messages::cannotCreateMediaFolder(shown, std::strerror(openError)));
    }
    return HeldFolder(fd, folder, made);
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

} // namespace nolvar::io
