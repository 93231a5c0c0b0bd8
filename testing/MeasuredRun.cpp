#include "testing/MeasuredRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace nolvar::test {

MeasuredRun runCliMeasured(const std::filesystem::path& folder, const std::vector<std::string>& args,
                           unsigned cpuLimitSeconds) {
    const std::filesystem::path errPath = folder / "measured-stderr.txt";
    std::vector<std::string> argv{cliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    const auto cpuSeconds = static_cast<rlim_t>(cpuLimitSeconds * boundTimeScale());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit cpu{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(static_cast<unsigned>(cpuSeconds * 10)); // against a child that waits instead of working
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        ::execv(pointers[0], pointers.data());
        ::_exit(121);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    MeasuredRun run;
    run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = readFile(errPath);
    return run;
}

} // namespace nolvar::test
