#include "cli/tests/MeasuredRun.h"

#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace nolvar::test {

MeasuredRun runMeasuredCli(const std::filesystem::path& folder, std::vector<std::string> args, rlim_t addressSpace) {
    const std::filesystem::path errPath = folder / "stderr.txt";
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    args.insert(args.begin(), cliPath());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto seconds = static_cast<rlim_t>(300 * boundTimeScale());
        const rlimit cpu{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (addressSpace != 0) {
            const rlimit as{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &as);
        }
        ::alarm(static_cast<unsigned>(600 * boundTimeScale()));
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    MeasuredRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = readFile(errPath);
    run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    std::printf("[ measured ] %-40s %6.2f s CPU %8ld KiB\n", line.c_str(), run.seconds, run.peakKiB);
    return run;
}

} // namespace nolvar::test
