#include "testing/ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nolvar::test {

namespace {

long maxRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

ChildRun runInChild(const std::function<bool()>& body, unsigned timeLimitSeconds)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(timeLimitSeconds);
        const long before = maxRssKiB();
        const auto start = std::chrono::steady_clock::now();
        bool passed = false;
        try {
            passed = body();
        } catch (...) {
            passed = false;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char line[128];
        const int n = std::snprintf(line, sizeof line, "%d %ld %f", passed ? 1 : 0, maxRssKiB() - before, seconds);
        if (::write(fds[1], line, static_cast<std::size_t>(n)) != n) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[128];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ChildRun run;
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int passed = 0;
    if (run.exited && std::sscanf(reply.c_str(), "%d %ld %lf", &passed, &run.peakGrowthKiB, &run.seconds) == 3)
        run.passed = passed == 1;
    else
        run.exited = false;
    return run;
}

bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace nolvar::test
