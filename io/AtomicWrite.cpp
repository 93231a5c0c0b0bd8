#include "io/AtomicWrite.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "io/FileFormat.h"
#include "io/Messages.h"
#include "io/RemovedOnInterrupt.h"

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

bool writeAllAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The temporary file as a producer writes it. The first failure is kept, and nothing more is
// written after it.
class TemporaryOutput final : public ByteOutput {
public:
    explicit TemporaryOutput(int fd) : fd_(fd) {}

    void write(std::string_view bytes) override {
        if (error_ == 0 && !writeAll(fd_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            error_ = errno;
    }

    void rewrite(std::uint64_t offset, std::string_view bytes) override {
        if (error_ == 0 && !writeAllAt(fd_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), offset))
            error_ = errno;
    }

    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A folder held open while files in it are looked at or written.
class OpenedFolder {
public:
    explicit OpenedFolder(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
    ~OpenedFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_;
    int error_;
};

// An append-only folder (chattr +a) lets a file be made in it but neither renamed nor removed:
// a temporary file written there could not take the target's place, nor go away after.
bool isAppendOnly(int folder) {
    int flags = 0; // the call fills an int, whatever its name says
    return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

bool isAppendOnlyFolder(const std::filesystem::path& folder) {
    const OpenedFolder opened(folder);
    return opened.fd() >= 0 && isAppendOnly(opened.fd());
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

core::Result<std::string> checkTarget(const std::filesystem::path& given) {
    const std::filesystem::path path = linkedTarget(given);
    if (auto folder = checkTargetFolder(path); !folder.ok()) return folder;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return core::fail(messages::isAFolder(pathToUtf8(given)));
        // A FIFO, socket or device is no file to replace: the rename would put a file in the
        // node's place. Its status is all that is asked: opening a FIFO to write waits for a reader.
        if (!S_ISREG(existing.st_mode)) return core::fail(messages::notARegularFile(pathToUtf8(given)));
        // The rename asks only for the folder's permission, yet a file its owner made read-only
        // is not to be replaced by anyone who could not write it (root can, as with cp). The
        // effective user decides, as it does for opening the file.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
            return core::fail(messages::fileWriteProtected(pathToUtf8(given)));
    }
    if (isAppendOnlyFolder(folderOf(path))) return core::fail(messages::folderForbidsReplacing(pathToUtf8(given)));
    return std::string();
}

core::Result<std::string> checkTargetIn(int folder, const std::filesystem::path& folderPath, std::string_view name) {
    const std::string named(name);
    const auto shown = [&] { return pathToUtf8(folderPath / named); };
    struct stat existing {};
    if (::fstatat(folder, named.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) return core::fail(messages::isAFolder(shown()));
        // A link is replaced like a missing file; any other node that is no file stays.
        if (!S_ISLNK(existing.st_mode) && !S_ISREG(existing.st_mode)) return core::fail(messages::notARegularFile(shown()));
        if (S_ISREG(existing.st_mode) && ::faccessat(folder, named.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
            (errno == EACCES || errno == EPERM))
            return core::fail(messages::fileWriteProtected(shown()));
    }
    if (isAppendOnly(folder)) return core::fail(messages::folderForbidsReplacing(shown()));
    return std::string();
}

std::string_view temporaryTargetName(std::string_view name) {
    const std::size_t mark = name.rfind(".tmp-");
    if (mark == std::string_view::npos || mark == 0) return {};
    std::string_view rest = name.substr(mark + 5);
    // The widest each field can print: 64-bit milliseconds, a 24-bit hash, a 32-bit counter.
    constexpr std::size_t widths[3] = {16, 6, 8};
    for (std::size_t field = 0; field < 3; ++field) {
        std::size_t digits = 0;
        while (digits < rest.size() && ((rest[digits] >= '0' && rest[digits] <= '9') ||
                                        (rest[digits] >= 'a' && rest[digits] <= 'f')))
            ++digits;
        if (digits == 0 || digits > widths[field]) return {};
        if (digits > 1 && rest.front() == '0') return {};
        rest.remove_prefix(digits);
        if (field < 2) {
            if (rest.empty() || rest.front() != '-') return {};
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) return {};
    return name.substr(0, mark);
}

namespace {

// Whether the open file carries the mark a write puts on its temporary file named `name`.
bool carriesMark(int fd, std::string_view name) {
    char value[256]; // a file name is at most 255 bytes
    const ssize_t size = ::fgetxattr(fd, kTemporaryMark, value, sizeof value);
    return size >= 0 && std::string_view(value, static_cast<std::size_t>(size)) == name;
}

// Removes the entry `name` of the open folder when it is a stale temporary file of this
// program's; the caller has checked that the name has the shape of one.
bool removeIfStale(int folder, const char* name, std::int64_t nowSeconds) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A write in progress holds its lock on the file until it ends; a lock that can be had
    // belongs to no living process.
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       nowSeconds - static_cast<std::int64_t>(info.st_mtime) > kStaleTemporarySeconds &&
                       carriesMark(fd, name) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Removed only while the name still leads to the file that was checked.
    struct stat named {};
    const bool removed = stale && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                         named.st_dev == info.st_dev && named.st_ino == info.st_ino &&
                         ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

int removeNamed(int folder, const std::vector<std::string>& names, std::int64_t nowSeconds) {
    int removed = 0;
    for (const std::string& name : names)
        if (removeIfStale(folder, name.c_str(), nowSeconds)) ++removed;
    return removed;
}

// The temporary names in the open folder, by the name of the target they belong to.
using TemporaryNames = std::map<std::string, std::vector<std::string>, std::less<>>;

TemporaryNames temporaryNamesIn(int folder) {
    TemporaryNames names;
    // The listing reads through a descriptor of its own, which closedir closes.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return names;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view target = temporaryTargetName(entry->d_name);
        if (!target.empty()) names[std::string(target)].emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

int removeStaleTemporaryFiles(const std::filesystem::path& target, std::int64_t nowSeconds) {
    const OpenedFolder folder(folderOf(target));
    if (folder.fd() < 0) return 0;
    TemporaryNames names = temporaryNamesIn(folder.fd());
    const auto found = names.find(std::string_view(target.filename().native()));
    return found == names.end() ? 0 : removeNamed(folder.fd(), found->second, nowSeconds);
}

namespace {

// Each folder is read once per process, and each target's leftovers are looked at once: a
// save of many media files into one folder must not read the folder once per file.
void sweepOnce(int folder, const std::filesystem::path& folderPath, const std::string& targetName) {
    static std::mutex mutex;
    static std::map<std::string, TemporaryNames, std::less<>> listed;
    std::vector<std::string> names;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto [entry, fresh] = listed.try_emplace(folderPath.native());
        if (fresh) entry->second = temporaryNamesIn(folder);
        const auto found = entry->second.find(std::string_view(targetName));
        if (found == entry->second.end()) return;
        names = std::move(found->second);
        entry->second.erase(found);
    }
    removeNamed(folder, names, static_cast<std::int64_t>(::time(nullptr)));
}

} // namespace

core::Result<std::string> writeFileAtomically(const std::filesystem::path& given,
                                              std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(given, [bytes](const PieceSink& sink) {
        sink(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& given, const PieceProducer& produce) {
    return writeFileAtomically(given, OutputProducer([&produce](ByteOutput& out) -> core::Result<std::string> {
        produce([&out](std::string_view piece) { out.write(piece); });
        return std::string();
    }));
}

namespace {

// Gives the unnamed file `fd` the name `name` in `folder`; fails (with errno set) when the name
// is taken, as an exclusive creation would.
bool nameUnnamedFile(int fd, int folder, const char* name) {
    // Linking by the descriptor itself needs a privilege most users lack; the descriptor's entry
    // under /proc does the same for its owner.
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// A temporary file as it was made: its descriptor (-1 and the system's error when it could not
// be made) and whether it carries the mark.
struct Temporary {
    int fd = -1;
    bool marked = false;
    int error = 0;
};

// Makes the temporary file `name` in `folder` so that no moment exists at which a kill leaves it
// under its name without its mark and its lock: it is made unnamed, marked and locked first, and
// only then named. Where the file system makes no unnamed files it is created under its name at
// once (exclusively) and marked right after. An interrupt removes it from `folder` by `name`.
Temporary makeTemporary(int folder, const std::string& name, std::optional<RemovedOnInterrupt>& watch) {
    Temporary made;
    const auto markAndLock = [&made, &name] {
        // Held until the file is closed: it tells a later sweep that this file is not abandoned.
        ::flock(made.fd, LOCK_EX | LOCK_NB);
        // Tells a later sweep that a write of this program made the file (see kTemporaryMark).
        made.marked = ::fsetxattr(made.fd, kTemporaryMark, name.data(), name.size(), XATTR_CREATE) == 0;
    };

    const int unnamed = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        made.fd = unnamed;
        markAndLock();
        const InterruptsHeld held;
        if (nameUnnamedFile(unnamed, folder, name.c_str())) {
            watch.emplace(folder, name.c_str());
            return made;
        }
        made.error = errno;
        ::close(unnamed);
        made.fd = -1;
        made.marked = false;
        // A taken name or a full disk is the answer; a system that cannot name the file is not.
        if (made.error != ENOENT && made.error != EPERM && made.error != EACCES) return made;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        made.error = errno;
        return made;
    }

    // Exclusive creation: a file that happens to carry the temporary name is never truncated,
    // and never removed on an interrupt, since only a file made here is watched.
    {
        const InterruptsHeld held;
        made.fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made.fd >= 0) watch.emplace(folder, name.c_str());
        else made.error = errno;
    }
    if (made.fd >= 0) markAndLock();
    return made;
}

} // namespace

core::Result<std::string> writeFileAtomicallyIn(int folder, const std::filesystem::path& folderPath,
                                                std::string_view name, std::string_view shownTarget,
                                                const OutputProducer& produce) {
    namespace fs = std::filesystem;
    const std::string target(shownTarget);
    const std::string targetName(name);
    // The file now standing under the name, never a link's target: a link is replaced, not
    // written through.
    struct stat existing {};
    const bool exists = ::fstatat(folder, targetName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    sweepOnce(folder, folderPath, targetName);

    const std::uint32_t counter = temporaryCounter.fetch_add(1);
    const fs::path temporary = temporaryPathFor(folderPath / targetName, core::unixTimeMillis(),
                                                threadNameHash(core::currentThreadId()), counter);
    const std::string temporaryName = temporary.filename().native();

    std::optional<RemovedOnInterrupt> watch;
    const Temporary made = makeTemporary(folder, temporaryName, watch);
    if (made.fd < 0) return core::fail(messages::cannotCreateFile(target, made.error));
    const int fd = made.fd;
    // Taken away by its name; one that will not go keeps its mark for a later sweep.
    const auto discard = [&] {
        ::unlinkat(folder, temporaryName.c_str(), 0);
        ::close(fd);
    };

    // The replacement keeps the permissions of the file it replaces: a private file must not
    // come back readable by everyone. A new file keeps the mode the umask gave it.
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        const int error = errno;
        discard();
        return core::fail(messages::cannotCreateFile(target, error));
    }

    // The rename may only happen once the bytes are on disk: otherwise a crash could leave
    // the target replaced by an empty or partial file.
    TemporaryOutput out(fd);
    std::optional<core::Result<std::string>> produced;
    try {
        produced.emplace(produce(out));
    } catch (...) {
        discard();
        throw;
    }
    if (!produced->ok()) {
        discard();
        return std::move(*produced);
    }
    int error = out.error();
    if (::fsync(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        discard();
        return core::fail(messages::cannotWriteFile(target, error));
    }

    // Renamed with its mark on: as long as it has its temporary name, a kill leaves a file the
    // sweep knows for one of ours.
    if (::renameat(folder, temporaryName.c_str(), folder, targetName.c_str()) != 0) {
        error = errno;
        discard();
        return core::fail(messages::cannotReplaceFile(target, error));
    }
    // The target does not keep the mark of what was its temporary file (should this fail, or a
    // kill come first, the mark names another file and misleads no sweep). The bytes are on disk
    // already: closing can lose none of them.
    if (made.marked) ::fremovexattr(fd, kTemporaryMark);
    ::close(fd);
    return std::string();
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& given, const OutputProducer& produce) {
    // Writing onto a symbolic link replaces the file it leads to, in that file's own folder; the
    // link stays a link. Messages name the path as given.
    const std::filesystem::path path = linkedTarget(given);
    const std::string target = pathToUtf8(given);
    if (auto checked = checkTarget(given); !checked.ok()) return checked;
    const std::filesystem::path folderPath = folderOf(path);
    const OpenedFolder folder(folderPath);
    if (folder.fd() < 0) return core::fail(messages::cannotCreateFile(target, folder.error()));
    return writeFileAtomicallyIn(folder.fd(), folderPath, path.filename().native(), target, produce);
}

core::Result<std::string> writeFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes) {
    return writeFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()));
}

} // namespace nolvar::io
