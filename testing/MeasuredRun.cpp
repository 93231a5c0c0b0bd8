#include "testing/MeasuredRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace nolvar::test {

// Runs the binary in `folder` with its standard error in a file, under a CPU limit.
Measured runMeasured(const std::filesystem::path& folder, const std::vector<std::string>& args,
                     unsigned cpuLimitSeconds, rlim_t addressSpace) {
    const std::filesystem::path outPath = folder / "stdout.txt";
    const std::filesystem::path errPath = folder / "stderr.txt";
    std::vector<std::string> argv{cliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    // The kill comes past the bound, scaled as the bound is: a sanitizer build killed at the
    // release figure would fail a case that holds its own bound.
    const auto cpuSeconds = static_cast<rlim_t>(cpuLimitSeconds * boundTimeScale());
    const auto wallSeconds = static_cast<unsigned>(cpuSeconds * 10);
    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit cpu{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (addressSpace != 0) {
            const rlimit as{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &as);
        }
        ::alarm(wallSeconds); // against a child that waits instead of working
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(pointers[0], pointers.data());
        ::_exit(121);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Measured run;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    std::printf("[ measured ] %-40s %6.2f s CPU %6.2f s wall %8ld KiB\n", line.c_str(), run.seconds, wall, run.peakKiB);
    return run;
}

// The goal's bounds and nothing tighter (ChildProcess.h says why), scaled under the sanitizers by
// the same factors as the child-process runner's.
void expectWithinBounds(const Measured& run) {
    EXPECT_LE(run.seconds, double(kGoalSeconds) * boundTimeScale()) << run.err;
    EXPECT_LE(run.peakKiB, kGoalMiB * 1024 * boundMemoryScale()) << run.err;
}

Cost costOf(const Measured& run, bool held) { return {held && run.code < 128, run.seconds, run.peakKiB}; }

} // namespace nolvar::test
