#include "io/FileRead.h"

#include "io/FileFormat.h"
#include "io/Messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

core::Result<Bytes> readFileBytes(const std::filesystem::path& path, std::uint64_t ceiling,
                                  Links links) {
    const std::string name = fileNameUtf8(path);
    // Opened without blocking, and checked on the descriptor: a FIFO or a device put at the
    // path after any earlier look is refused instead of read or waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const Descriptor file{::open(path.c_str(), flags)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return core::fail(messages::fileNotFound(name));
        return core::fail(messages::cannotOpenFile(name, std::strerror(errno)));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return core::fail(messages::cannotReadFile(name));
    if (S_ISDIR(info.st_mode)) return core::fail(messages::isAFolder(name));
    if (!S_ISREG(info.st_mode)) return core::fail(messages::notARegularFile(name));

    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > ceiling) return core::fail(messages::fileTooLarge(name));

    Bytes bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return core::fail(messages::cannotReadFile(name));
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace nolvar::io
