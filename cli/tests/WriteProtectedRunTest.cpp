// An existing output its user may not write (mode 444 in a folder the user may write) is refused
// by every writing command and every family of writer, the file untouched and nothing left
// beside it, though the rename that replaces a file needs only the folder's permission. Root may
// replace it, as it may with cp. Tests run as root in CI: the refused runs then run as the
// ordinary user nobody, in a folder of nobody's.
// An output in an append-only folder (chattr +a), where a file may be made but neither renamed nor
// removed, is refused before its temporary file is made, since that would stay for good.
#include "testing/AppendOnly.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

bool runningAsRoot() { return ::geteuid() == 0; }

// Everything below `folder` (and the folder) to nobody, when the test runs as root.
void handToOrdinaryUser(const fs::path& folder)
{
    if (!runningAsRoot()) return;
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}

bool writeAll(int fd, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// The built binary run by an ordinary user: as nobody from a child that gives up root first, when
// the test runs as root; else as the user the test runs as.
RunResult runAsOrdinaryUser(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::string& cwd)
{
    if (!runningAsRoot()) return runCli(args, env, cwd);
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(pipe[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const RunResult run = runCli(args, env, cwd);
        const std::string reply = std::to_string(run.code) + '\n' + std::to_string(run.out.size()) + '\n' + run.out + run.err;
        ::_exit(writeAll(pipe[1], reply) ? 0 : 3);
    }
    ::close(pipe[1]);
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    RunResult run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    const std::size_t codeEnd = reply.find('\n');
    const std::size_t sizeEnd = reply.find('\n', codeEnd + 1);
    if (codeEnd == std::string::npos || sizeEnd == std::string::npos) return run;
    run.code = std::stoi(reply.substr(0, codeEnd));
    const std::size_t outSize = std::stoul(reply.substr(codeEnd + 1, sizeEnd - codeEnd - 1));
    run.out = reply.substr(sizeEnd + 1, outSize);
    run.err = reply.substr(sizeEnd + 1 + outSize);
    return run;
}

std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), readFile(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

TEST(WriteProtectedRun, ReadOnlyOutputIsRefusedAndKept)
{
    ScratchFolder folder;
    ScratchFolder cache; // fontconfig's, for the laid-out outputs
    writeFile(folder / "in.txt", "hola mundo");
    const char* const targets[] = {"prot.txt", "prot.docx", "prot.nolvar", "prot.html", "prot.json", "prot.pdf", "prot.png"};
    for (const char* name : targets) {
        writeFile(folder / name, "old");
        fs::permissions(folder / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    fs::create_symlink("prot.txt", folder / "link.txt");
    handToOrdinaryUser(folder.path());
    handToOrdinaryUser(cache.path());
    const auto before = contents(folder.path());

    const auto refusal = [](const std::string& shown) {
        return "error: " + shown + ": No se pudo guardar el archivo (está protegido contra escritura): " + shown + "\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    std::vector<Case> cases;
    for (const char* name : targets) cases.push_back({{"convert", "in.txt", name}, name});
    cases.push_back({{"convert", "in.txt", "link.txt"}, "link.txt"});
    cases.push_back({{"new", "prot.txt", "--text", "nuevo"}, "prot.txt"});
    cases.push_back({{"new", "prot.docx", "--template", "memorando"}, "prot.docx"});
    cases.push_back({{"find", "in.txt", "hola", "--replace", "adiós", "--out", "prot.txt"}, "prot.txt"});
    cases.push_back({{"find", "in.txt", "hola", "--replace", "adiós", "--out", "prot.json"}, "prot.json"});
    for (const Case& c : cases) {
        const RunResult run = runAsOrdinaryUser(c.args, {"XDG_CACHE_HOME=" + cache.path().string()},
                                                folder.path().string());
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        EXPECT_EQ(run.code, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(refusal(c.shown)), std::string::npos) << run.err;
    }
    // Untouched, still read-only, and no temporary file or media folder beside them.
    EXPECT_EQ(contents(folder.path()), before);
    EXPECT_FALSE(fs::exists(folder / "media"));
    for (const char* name : targets)
        EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
            << name;

    // A file of the same user that may be written is replaced as always.
    writeFile(folder / "open.txt", "old");
    handToOrdinaryUser(folder.path());
    const RunResult open = runAsOrdinaryUser({"convert", "in.txt", "open.txt"}, {}, folder.path().string());
    EXPECT_EQ(open.code, 0) << open.err;
    EXPECT_EQ(readFile(folder / "open.txt"), "hola mundo\r\n");
}

TEST(WriteProtectedRun, RootReplacesAReadOnlyOutput)
{
    if (!runningAsRoot()) GTEST_SKIP() << "only root may replace a file it may not write";
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola mundo");
    writeFile(folder / "prot.txt", "old");
    fs::permissions(folder / "prot.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const RunResult run = runCli({"convert", "in.txt", "prot.txt"}, {}, folder.path().string());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(readFile(folder / "prot.txt"), "hola mundo\r\n");
    // The replacement keeps the mode of the file it replaced.
    EXPECT_EQ(fs::status(folder / "prot.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(WriteProtectedRun, OutputInAnAppendOnlyFolderIsRefusedAndLeavesNothing)
{
    ScratchFolder folder;
    ScratchFolder cache; // fontconfig's, for the laid-out outputs
    writeFile(folder / "in.txt", "hola mundo");
    std::filesystem::create_directory(folder / "log");
    writeFile(folder / "log" / "old.txt", "old");
    const test::AppendOnlyFolder appendOnly(folder / "log");
    if (!appendOnly.marked()) GTEST_SKIP() << "no append-only folders here (they need root and a file system that keeps the mark)";

    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    std::vector<Case> cases;
    for (const char* name : {"log/old.txt", "log/new.txt", "log/new.json", "log/new.pdf"})
        cases.push_back({{"convert", "in.txt", name}, name});
    cases.push_back({{"new", "log/new.nolvar", "--template", "memorando"}, "log/new.nolvar"});
    for (const Case& c : cases) {
        const RunResult run = runCli(c.args, {"XDG_CACHE_HOME=" + cache.path().string()}, folder.path().string());
        EXPECT_EQ(run.code, 1) << c.shown;
        EXPECT_EQ(run.err, "error: " + c.shown + ": No se pudo guardar el archivo (su carpeta no permite reemplazar ni quitar " +
                               "archivos): " + c.shown + "\n");
    }
    // Each refused write would otherwise have left its temporary file there for good (and a web
    // document its media folder).
    EXPECT_EQ(contents(folder / "log"), (std::vector<std::pair<std::string, std::string>>{{"old.txt", "old"}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "log"), {}), 1);
}

} // namespace
} // namespace nolvar::test
