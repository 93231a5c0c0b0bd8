#include "io/AtomicWrite.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "io/FileFormat.h"
#include "io/Messages.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

std::atomic<std::uint32_t> temporaryCounter{0};

// Writes everything, carrying on after short writes and interruptions.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The system's reason for the last failure, after the sentence that names the target.
} // namespace

std::uint32_t threadNameHash(std::uint32_t threadId) noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (int i = 0; i < 4; ++i) {
        hash ^= (threadId >> (8 * i)) & 0xFFu;
        hash *= 0x100000001b3ULL;
    }
    return static_cast<std::uint32_t>(hash & 0xFFFFFFu);
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& target, std::int64_t millis,
                                       std::uint32_t threadHash, std::uint32_t counter) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%llx-%llx-%x",
                  static_cast<unsigned long long>(millis),
                  static_cast<unsigned long long>(threadHash), counter);
    std::filesystem::path temporary = target;
    temporary += suffix;
    return temporary;
}

core::Result<std::string> checkTargetFolder(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || ec) {
        const fs::path shown = path.has_parent_path() ? folder : fs::current_path(ec);
        return core::fail(messages::targetFolderMissing(pathToUtf8(shown)));
    }
    return std::string();
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(path, [bytes](const PieceSink& sink) {
        sink(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& path, const PieceProducer& produce) {
    namespace fs = std::filesystem;
    if (auto folder = checkTargetFolder(path); !folder.ok()) return folder;

    const std::uint32_t counter = temporaryCounter.fetch_add(1);
    const fs::path temporary = temporaryPathFor(path, core::unixTimeMillis(),
                                                threadNameHash(core::currentThreadId()), counter);
    const std::string target = pathToUtf8(path);

    // Exclusive creation: a file that happens to carry the temporary name is never truncated.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return core::fail(messages::cannotCreateFile(target, errno));

    // The replacement keeps the permissions of the file it replaces: a private file must not
    // come back readable by everyone. A new file keeps the mode the umask gave it.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return core::fail(messages::cannotCreateFile(target, error));
    }

    // The rename may only happen once the bytes are on disk: otherwise a crash could leave
    // the target replaced by an empty or partial file.
    int error = 0;
    try {
        produce([&](std::string_view piece) {
            if (error == 0 && !writeAll(fd, reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()))
                error = errno;
        });
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::fsync(fd) != 0 && error == 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return core::fail(messages::cannotWriteFile(target, error));
    }

    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return core::fail(messages::cannotReplaceFile(target, error));
    }
    return std::string();
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes) {
    return writeFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()));
}

} // namespace nolvar::io
