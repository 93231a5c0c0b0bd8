// An interrupted write through the built binary. SIGINT, SIGTERM or SIGHUP that arrives while a
// document, a PDF or a page image is in its temporary file removes that file, leaves the target
// as it was and ends the run on the signal, as the caller expects of an interrupted program.
// SIGKILL cannot be caught: the temporary file it leaves carries the mark by which a later write
// of the same target knows it for its own, while the user's look-alike files stay.
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

extern char** environ;

namespace nolvar::test {
namespace {

namespace fs = std::filesystem;

// Starts the binary in `cwd` without waiting for it, its output thrown away; the
// fault-injection variable is left out of its environment as runCli does.
pid_t startCli(const std::vector<std::string>& args, const std::string& cwd) {
    CliCommandLine line = cliCommandLine(args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(line.argv[0], line.argv.data(), line.envp.data());
        ::_exit(127);
    }
    return pid;
}

std::vector<std::string> temporaryFilesOf(const ScratchFolder& folder, const std::string& target) {
    std::vector<std::string> found;
    for (const std::string& name : folder.entries())
        if (name.rfind(target + ".tmp-", 0) == 0) found.push_back(name);
    return found;
}

// Waits until the run has a temporary file of `target`, then sends it `signal`. Returns the
// run's wait status; `sent` tells whether the signal went before the run ended by itself.
int signalOnceWriting(pid_t pid, const ScratchFolder& folder, const std::string& target, int signal, bool& sent) {
    int status = 0;
    sent = false;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (!temporaryFilesOf(folder, target).empty()) break;
        ::usleep(20);
    }
    sent = ::kill(pid, signal) == 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// Text of `paragraphs` lines: 40,000 make a web document streamed to its temporary file for
// about a second; 3,000 make 95 pages, laid out in a fraction of that.
std::string textOf(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
        text += "P\xc3\xa1rrafo " + std::to_string(i) + " con una l\xc3\xadnea de texto bastante larga y algo m\xc3\xa1s\n";
    return text;
}

struct Write {
    const char* target;
    std::vector<std::string> args;
};

const Write kWrites[] = {
    {"out.json", {"convert", "long.txt", "out.json"}},
    {"out.docx", {"convert", "mid.txt", "out.docx"}},
    {"out.pdf", {"convert", "mid.txt", "out.pdf"}},
    {"out.png", {"convert", "mid.txt", "out.png", "--scale", "3"}},
};

TEST(InterruptedWriteRun, SignalRemovesTheTemporaryFileAndEndsTheRunOnIt) {
    ScratchFolder folder;
    writeFile(folder / "long.txt", textOf(40000));
    writeFile(folder / "mid.txt", textOf(3000));
    const std::string old = "the old target, which an interrupted run leaves as it was";
    for (const Write& write : kWrites) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(write.target) + " " + strsignal(signal));
            // The signal must find the temporary file there; a run that ends first, or a signal
            // that comes just after the rename, proves nothing, so the run is tried again.
            bool caught = false;
            for (int round = 0; round < 30 && !caught; ++round) {
                writeFile(folder / write.target, old);
                const pid_t pid = startCli(write.args, folder.path().string());
                ASSERT_GT(pid, 0);
                bool sent = false;
                const int status = signalOnceWriting(pid, folder, write.target, signal, sent);
                EXPECT_EQ(temporaryFilesOf(folder, write.target), std::vector<std::string>{});
                if (!sent) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                    continue;
                }
                if (WIFEXITED(status)) {
                    EXPECT_EQ(WEXITSTATUS(status), 0);
                    continue;
                }
                ASSERT_TRUE(WIFSIGNALED(status)) << status;
                EXPECT_EQ(WTERMSIG(status), signal);
                caught = readFile(folder / write.target) == old;
            }
            EXPECT_TRUE(caught) << "no run was interrupted while its temporary file existed";
            EXPECT_EQ(folder.entries(), (std::vector<std::string>{"long.txt", "mid.txt", write.target}));
        }
        fs::remove(folder / write.target);
    }
}

TEST(InterruptedWriteRun, KilledWriteLeavesAMarkedTemporaryFileThatTheNextWriteOfItsTargetRemoves) {
    ScratchFolder folder;
    writeFile(folder / "long.txt", textOf(40000));
    std::string leftover;
    for (int round = 0; round < 30 && leftover.empty(); ++round) {
        const pid_t pid = startCli({"convert", "long.txt", "out.json"}, folder.path().string());
        ASSERT_GT(pid, 0);
        bool sent = false;
        const int status = signalOnceWriting(pid, folder, "out.json", SIGKILL, sent);
        const std::vector<std::string> left = temporaryFilesOf(folder, "out.json");
        // A kill between the temporary's creation and its mark leaves an unmarked file, which
        // the sweep rightly never removes: such a round is tried again.
        char probe[256];
        if (sent && WIFSIGNALED(status) && left.size() == 1 &&
            ::getxattr((folder / left.front()).c_str(), "user.nolvar.temporary", probe, sizeof probe) > 0)
            leftover = left.front();
        for (const std::string& name : left)
            if (name != leftover) fs::remove(folder / name);
        fs::remove(folder / "out.json");
    }
    ASSERT_FALSE(leftover.empty()) << "no run was killed while its temporary file existed";
    char mark[256];
    const ssize_t size = ::getxattr((folder / leftover).c_str(), "user.nolvar.temporary", mark, sizeof mark);
    ASSERT_GT(size, 0);
    EXPECT_EQ(std::string(mark, static_cast<std::size_t>(size)), leftover);

    // A day later, with the user's own files of a similar shape beside it.
    const std::time_t old = std::time(nullptr) - 2 * 86400;
    const std::vector<std::string> users = {"out.json.tmp-1-2-3", "photos.tmp-2024-12-01", "report.tmp-1-2-3"};
    for (const std::string& name : users) writeFile(folder / name, "the user's");
    for (const std::string& name : users) {
        const timespec times[2] = {{old, 0}, {old, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    }
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / leftover).c_str(), times, 0), 0);

    writeFile(folder / "in.txt", "hola");
    const RunResult run = runCli({"convert", "in.txt", "out.json"}, {}, folder.path().string());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"in.txt", "long.txt", "out.json", "out.json.tmp-1-2-3",
                                                          "photos.tmp-2024-12-01", "report.tmp-1-2-3"}));
    for (const std::string& name : users) EXPECT_EQ(readFile(folder / name), "the user's") << name;
}

} // namespace
} // namespace nolvar::test
