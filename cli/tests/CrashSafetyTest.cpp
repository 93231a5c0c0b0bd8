// Crash safety of writes (documents and PDF): `convert` is killed with SIGKILL at random moments while it replaces
// an existing target, many times over. Whatever the moment, the target must afterwards hold the
// complete old file or the complete new one; only a killed run may leave a temporary file, and
// only under the target's own temporary name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "io/ZipReader.h"

extern char** environ;

using namespace nolvar::test;
namespace fs = std::filesystem;

namespace {

// A text long enough that opening and writing it take a while, with non-ASCII letters so that
// the conversions really rewrite it.
std::string bigText(int paragraphs = 3000) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
        text += "P\xc3\xa1rrafo " + std::to_string(i) + "\tcon una l\xc3\xadnea de texto bastante larga\n";
    return text;
}

// A PDF without the two things that change from run to run: the moment it was made and the
// file identifier hashed from its bytes.
std::string maskPdfMoment(std::string pdf) {
    for (const auto& [key, length] : {std::pair<std::string, std::size_t>{"/CreationDate (D:", 14}, {"/ID [<", 67}}) {
        const std::size_t at = pdf.rfind(key);
        if (at != std::string::npos) pdf.replace(at + key.size(), std::min(length, pdf.size() - at - key.size()), length, '*');
    }
    return pdf;
}

// Whether `bytes` is the complete new file `reference`. A package is compared entry by entry,
// since its entries carry the time they were written; a PDF with its moment masked.
bool isCompleteNewFile(const std::string& bytes, const std::string& reference, bool package, bool pdf) {
    if (bytes == reference) return true;
    if (pdf) return bytes.ends_with("%%EOF\n") && maskPdfMoment(bytes) == maskPdfMoment(reference);
    if (!package) return false;
    const auto got = nolvar::io::ZipReader::open(bytes);
    const auto want = nolvar::io::ZipReader::open(reference);
    if (!got || !want || got->entryNames() != want->entryNames()) return false;
    for (const std::string& name : want->entryNames())
        if (got->readBytes(name, UINT64_MAX) != want->readBytes(name, UINT64_MAX)) return false;
    return true;
}

// Starts `nolvar-cli convert <in> <out>` in `cwd` without waiting for it; the fault-injection
// variable is left out of its environment as runCli does.
pid_t startConvert(const std::string& cwd, const std::string& in, const std::string& out) {
    std::vector<std::string> envCopy;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "NOLVAR_CLI_FAULT=", 17) != 0) envCopy.emplace_back(*e);
    std::vector<std::string> argvCopy{cliPath(), "convert", in, out};
    std::vector<char*> argv, envp;
    for (auto& a : argvCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Names in the folder other than the ones given, sorted.
std::vector<std::string> strayNames(const std::string& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
    }
    std::sort(stray.begin(), stray.end());
    return stray;
}

std::size_t entryCount(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void) entry;
        ++count;
    }
    return count;
}

// Polls until the target changes or, unless `targetOnly`, a name appears in the folder (a
// temporary file). False when the process ended first; its status is then in `status`.
bool waitForWriting(pid_t pid, const std::string& folder, const std::string& target, bool targetOnly, int& status) {
    const std::size_t entriesBefore = entryCount(folder);
    struct stat before {};
    ::stat(target.c_str(), &before);
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        struct stat now {};
        if (::stat(target.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_size != before.st_size ||
            now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
            return true;
        if (!targetOnly && entryCount(folder) != entriesBefore) return true;
    }
}

struct Target {
    const char* name;
    const char* oldBytes; // what the target holds before each run
    const char* input = "in.json";
};

const Target targets[] = {
    {"out.txt", "the old text file\r\n"},
    {"out.nolvar", "PK\x03\x04 an old package that is not even complete"},
    {"out.json", "{\"version\": 1, \"name\": \"old\"}"},
    // A shorter input: laying out and painting every page dwarfs the write, and the moment of
    // the write is what the rounds aim at.
    {"out.pdf", "%PDF-1.4\n% an old PDF that a failed export must leave whole\n%%EOF\n", "short.json"},
};

TEST(CrashSafety, NormalRunsReplaceTheTargetAndLeaveNoTemporaryFile) {
    ScratchFolder dir;
    writeFile(dir.file("in.txt"), "Hola\nmundo\n");
    for (const Target& t : targets) {
        writeFile(dir.file(t.name), t.oldBytes);
        const RunResult r = runCli({"convert", "in.txt", t.name}, {}, dir.path());
        EXPECT_EQ(r.code, 0) << t.name << ": " << r.err;
        EXPECT_NE(readFile(dir.file(t.name)), t.oldBytes) << t.name;
    }
    EXPECT_EQ(strayNames(dir.path(), {"in.txt", "out.txt", "out.nolvar", "out.json", "out.pdf"}), std::vector<std::string>{});
}

TEST(CrashSafety, KilledConvertLeavesTheOldOrTheNewTarget) {
    ScratchFolder dir;
    writeFile(dir.file("in.txt"), bigText());
    // Converted once, so that every later run reads the same stored creation and modification
    // times and writes the same bytes.
    ASSERT_EQ(runCli({"convert", "in.txt", "in.json"}, {}, dir.path()).code, 0);
    writeFile(dir.file("short.txt"), bigText(300));
    ASSERT_EQ(runCli({"convert", "short.txt", "short.json"}, {}, dir.path()).code, 0);

    // The write path is the same in every build; the sanitizers' slower runs take fewer rounds.
    const int rounds = nolvar::test::underSanitizer() ? 9 : 24;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    for (const Target& t : targets) {
        // The complete new file, and how long a whole run takes.
        const std::string reference = std::string("reference-") + t.name;
        const auto started = std::chrono::steady_clock::now();
        const RunResult r = runCli({"convert", t.input, reference}, {}, dir.path());
        const auto runTime = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(r.code, 0) << t.name << ": " << r.err;
        const std::string newBytes = readFile(dir.file(reference));
        ASSERT_NE(newBytes, t.oldBytes);
        const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();

        int killed = 0, keptOld = 0, gotNew = 0, ran = 0;
        const bool package = std::string(t.name).ends_with(".nolvar");
        const bool pdf = std::string(t.name).ends_with(".pdf");
        // On a loaded machine every kill of the planned rounds may land after the rename (a
        // write of a small file takes a fraction of a millisecond): more rounds are tried until
        // one interrupts a write, since a test that never did proves nothing.
        for (int round = 0; round < rounds || (keptOld == 0 && round < rounds + 30); ++round) {
            ++ran;
            writeFile(dir.file(t.name), t.oldBytes);
            const pid_t pid = startConvert(dir.path(), t.input, t.name);
            ASSERT_GT(pid, 0);
            int status = 0;
            bool ended = false;
            if (round % 3 == 0) {
                // A moment anywhere in the whole run or a little beyond it.
                std::uniform_int_distribution<long long> moment(0, runMicros * 11 / 10);
                std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            } else {
                // A moment just after a temporary file appeared, or just after the target
                // changed: where a writer that is not atomic leaves a half-written target.
                ended = !waitForWriting(pid, dir.path(), dir.file(t.name), round % 3 == 2, status);
                std::uniform_int_distribution<long long> moment(0, round % 3 == 2 ? 100 : 500);
                if (!ended) std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            }
            if (!ended) {
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            }
            if (WIFSIGNALED(status)) ++killed;
            else
                EXPECT_EQ(WEXITSTATUS(status), 0) << t.name << " round " << round;

            const std::string now = readFile(dir.file(t.name));
            if (now == t.oldBytes) ++keptOld;
            else if (isCompleteNewFile(now, newBytes, package, pdf)) ++gotNew;
            else
                ADD_FAILURE() << t.name << " round " << round << ": the target is neither the old nor the new file ("
                              << now.size() << " bytes; old " << std::strlen(t.oldBytes) << ", new " << newBytes.size()
                              << ")";
        }
        // The rounds must really have interrupted runs, or they prove nothing.
        EXPECT_GT(killed, 0) << t.name;
        EXPECT_GT(keptOld, 0) << t.name;
        EXPECT_EQ(keptOld + gotNew, ran) << t.name;

        // A killed run may leave its temporary file behind, but only under the target's own
        // temporary name, beside it.
        for (const std::string& name : strayNames(dir.path(), {"in.txt", "in.json", "short.txt", "short.json", reference, t.name})) {
            if (name.rfind("reference-", 0) == 0) continue;
            EXPECT_EQ(name.rfind(std::string(t.name) + ".tmp-", 0), 0u) << name;
            fs::remove(dir.file(name));
        }
        fs::remove(dir.file(t.name));
    }
}

} // namespace
