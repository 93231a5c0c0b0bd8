#include "io/AtomicWrite.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "io/FileFormat.h"
#include "io/Messages.h"

#include <atomic>
#include <cctype>
#include <ctime>
#include <mutex>
#include <set>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

std::filesystem::path linkedTarget(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    // As many hops as the system itself follows before it answers ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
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

bool isTemporaryName(std::string_view name) {
    // <target>.tmp-<hex>-<hex>-<hex>: three groups of lower-case hexadecimal digits.
    const std::size_t mark = name.rfind(".tmp-");
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = name.substr(mark + 5);
    for (int group = 0; group < 3; ++group) {
        std::size_t digits = 0;
        while (digits < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[digits])) &&
               !std::isupper(static_cast<unsigned char>(rest[digits])))
            ++digits;
        if (digits == 0 || digits > 16) return false;
        rest.remove_prefix(digits);
        if (group < 2) {
            if (rest.empty() || rest.front() != '-') return false;
            rest.remove_prefix(1);
        }
    }
    return rest.empty();
}

int removeStaleTemporaryFiles(const std::filesystem::path& folder, std::int64_t nowSeconds) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // A write in progress holds its lock on the file until it ends; a lock that can be had
        // belongs to no living process.
        const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                           nowSeconds - static_cast<std::int64_t>(info.st_mtime) > kStaleTemporarySeconds &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Removed only while the name still leads to the file that was checked.
        struct stat named {};
        if (stale && ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == info.st_dev && named.st_ino == info.st_ino &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

namespace {

// Each folder is swept once per process: a save of many media files into one folder must not
// read the folder once per file.
void sweepOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert(folder.string()).second) return;
    }
    removeStaleTemporaryFiles(folder, static_cast<std::int64_t>(::time(nullptr)));
}

} // namespace

core::Result<std::string> writeFileAtomically(const std::filesystem::path& given,
                                              std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(given, [bytes](const PieceSink& sink) {
        sink(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& given, const PieceProducer& produce) {
    namespace fs = std::filesystem;
    // Writing onto a symbolic link replaces the file it leads to, in that file's own folder; the
    // link stays a link. Messages name the path as given.
    const fs::path path = linkedTarget(given);
    const std::string target = pathToUtf8(given);
    if (auto folder = checkTargetFolder(path); !folder.ok()) return folder;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return core::fail(messages::isAFolder(target));
    sweepOnce(path.has_parent_path() ? path.parent_path() : fs::path("."));

    const std::uint32_t counter = temporaryCounter.fetch_add(1);
    const fs::path temporary = temporaryPathFor(path, core::unixTimeMillis(),
                                                threadNameHash(core::currentThreadId()), counter);

    // Exclusive creation: a file that happens to carry the temporary name is never truncated.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return core::fail(messages::cannotCreateFile(target, errno));
    // Held until the file is closed: it tells a later sweep that this file is not abandoned.
    ::flock(fd, LOCK_EX | LOCK_NB);

    // The replacement keeps the permissions of the file it replaces: a private file must not
    // come back readable by everyone. A new file keeps the mode the umask gave it.
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(fd, existing.st_mode & 07777) != 0) {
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
