// A kill (SIGKILL: no handler runs) at every moment of an atomic write leaves the target whole,
// old or new, and nothing beside it that the sweep of a later write cannot take away. The system
// calls a write makes are stood in for in this program alone: each counts as one moment, and a
// child process kills itself just before the moment the round is about, so every gap between two
// of them is tried, from the first to the last.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "io/AtomicWrite.h"
#include "testing/Scratch.h"

namespace {

// Armed in the child only: the moment to die before (1 for the first), and how many have passed.
int killBefore = 0;
int moments = 0;

void moment() {
    if (killBefore == 0) return;
    if (++moments == killBefore) ::raise(SIGKILL);
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The calls by which a write makes, marks, locks, fills, names, renames or removes a file.
extern "C" {
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    moment();
    static const auto next = real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return next(fd, name, value, size, flags);
}
int fremovexattr(int fd, const char* name) {
    moment();
    static const auto next = real<int (*)(int, const char*)>("fremovexattr");
    return next(fd, name);
}
int flock(int fd, int operation) {
    moment();
    static const auto next = real<int (*)(int, int)>("flock");
    return next(fd, operation);
}
int linkat(int from, const char* oldPath, int to, const char* newPath, int flags) {
    moment();
    static const auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(from, oldPath, to, newPath, flags);
}
int fchmod(int fd, mode_t mode) {
    moment();
    static const auto next = real<int (*)(int, mode_t)>("fchmod");
    return next(fd, mode);
}
ssize_t write(int fd, const void* data, size_t size) {
    moment();
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, data, size);
}
int fsync(int fd) {
    moment();
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}
int rename(const char* from, const char* to) {
    moment();
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    moment();
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}
int close(int fd) {
    moment();
    static const auto next = real<int (*)(int)>("close");
    return next(fd);
}
int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    moment();
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    moment();
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}
}

namespace nolvar::io {
namespace {

using test::ScratchFolder;

// Writes "new content" to `target` in a child that dies before moment `when`; whether it died.
bool writeKilledBefore(const std::filesystem::path& target, int when) {
    const pid_t child = ::fork();
    if (child == 0) {
        killBefore = when;
        moments = 0;
        const auto written = writeFileAtomically(target, [](const PieceSink& sink) {
            sink("new ");
            sink("content");
        });
        killBefore = 0;
        ::_exit(written.ok() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed, status " << status;
    return false;
}

// Every entry but the target made two days old, as a leftover is when a later write comes.
void ageLeftovers(const ScratchFolder& folder, const std::string& target) {
    const std::int64_t when = ::time(nullptr) - 2 * 86400;
    const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    for (const std::string& name : folder.entries())
        if (name != target) ::utimensat(AT_FDCWD, (folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool keepsUserAttributes(const ScratchFolder& folder) {
    const auto probe = folder / "probe";
    test::writeFile(probe, "x");
    const bool kept = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    std::filesystem::remove(probe);
    return kept;
}

TEST(KilledWrite, EveryMomentLeavesTheTargetWholeAndNothingTheSweepCannotTakeAway) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "replacing a file" : "making a file");
        int when = 1;
        for (;; ++when) {
            SCOPED_TRACE("killed before moment " + std::to_string(when));
            ScratchFolder folder;
            if (when == 1 && !keepsUserAttributes(folder)) {
                GTEST_SKIP() << "the file system keeps no user attributes, so no leftover can be told for ours";
            }
            if (existed) test::writeFile(folder / "out.txt", "old");
            const bool killed = writeKilledBefore(folder / "out.txt", when);

            const std::string now = test::readFile(folder / "out.txt");
            if (existed || std::filesystem::exists(folder / "out.txt")) {
                EXPECT_TRUE(now == "new content" || (existed && now == "old")) << now;
            }
            ageLeftovers(folder, "out.txt");
            removeStaleTemporaryFiles(folder / "out.txt", ::time(nullptr));
            std::vector<std::string> expected;
            if (existed || std::filesystem::exists(folder / "out.txt")) expected.push_back("out.txt");
            EXPECT_EQ(folder.entries(), expected);
            if (!killed) break;
        }
        // The write makes more moments than that: a round that cut nothing tests nothing.
        EXPECT_GT(when, 6);
    }
}

} // namespace
} // namespace nolvar::io
