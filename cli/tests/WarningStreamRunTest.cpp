// Warnings through a pipe from the built binary: a warning reaches the reader while the work it
// warns about goes on, and a reader that stops reading does not stop the work.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/RunCli.h"
#include "testing/Scratch.h"

extern char** environ;

using namespace nolvar::test;
namespace fs = std::filesystem;

namespace {

// The binary with its standard output on a pipe whose read end the caller gets (or, with
// `readerGone`, closed before the binary starts) and its standard error on the null device.
struct PipedRun {
    pid_t pid = -1;
    int out = -1;
};

PipedRun startPiped(const std::vector<std::string>& args, const fs::path& cwd, bool readerGone)
{
    std::vector<std::string> argvCopy{cliPath()};
    argvCopy.insert(argvCopy.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argvCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "NOLVAR_CLI_FAULT=", 17) != 0) envCopy.emplace_back(*e);
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string folder = cwd.string();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (readerGone) close(fds[0]);
        dup2(fds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (readerGone) {
        close(fds[0]);
        fds[0] = -1;
    }
    return {pid, fds[0]};
}

// Reads until `stop` is in what was read (or the pipe ends).
std::string readUntil(int fd, const std::string& stop)
{
    std::string got;
    char buffer[4096];
    while (got.find(stop) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A plain text of about 700 pages, whose default font is not installed: the font warning comes
// before a layout and a PDF that take the binary a good while after it.
void writeLongText(const fs::path& path)
{
    std::string text;
    for (int i = 0; i < 30000; ++i) text += "Una l\xC3\xADnea de texto que ocupa su propio rengl\xC3\xB3n.\n";
    writeFile(path, text);
}

const std::string kFontWarning = "warning: La fuente \xC2\xAB" "Aptos\xC2\xBB";

TEST(WarningStreamRun, AWarningReachesAPipeBeforeTheWorkEnds)
{
    ScratchFolder dir;
    writeLongText(dir / "long.txt");
    const PipedRun run = startPiped({"convert", "long.txt", "long.pdf"}, dir.path(), false);
    const std::string first = readUntil(run.out, "\n");
    // Held in the buffer, the warning would come with the last line, once the PDF was written.
    const bool writtenYet = fs::exists(dir / "long.pdf");
    const std::string rest = readUntil(run.out, "wrote ");
    close(run.out);
    const int code = waitFor(run.pid);

    EXPECT_EQ(first.rfind(kFontWarning, 0), 0u) << first;
    EXPECT_EQ(first.find("wrote "), std::string::npos) << first;
    EXPECT_FALSE(writtenYet);
    EXPECT_EQ(code, 0);
    EXPECT_NE((first + rest).find("\nwrote long.pdf: PDF, "), std::string::npos) << first + rest;
}

TEST(WarningStreamRun, AReaderThatLeftDoesNotStopTheConversion)
{
    ScratchFolder dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Una l\xC3\xADnea.\n";
    writeFile(dir / "short.txt", text);
    // The first warning already meets a pipe nobody reads.
    const PipedRun run = startPiped({"convert", "short.txt", "short.pdf"}, dir.path(), true);
    waitFor(run.pid);
    const std::string pdf = readFile(dir / "short.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

} // namespace
