/*
 * Runs a test body in a forked child and brings its verdict, memory growth and CPU time back
 * through a pipe as one line of text. The child takes its readings around the body; the parent
 * reads until the pipe closes, reaps the child and parses the line into a ChildRun. A child that
 * dies or sends no complete line counts as not exited. expectBounded turns the result into gtest
 * checks, with limits scaled for the address sanitizer.
 */
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace nolvar::test {

namespace {

long maxRssKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// CPU time, not wall time: the bound must hold however busy the machine running the tests is.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

ChildRun runInChild(const std::function<bool()>& body, unsigned timeLimitSeconds) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // Empties the stdio buffers first: the child inherits a copy of them, and pending text would
    // appear twice if the body flushed.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit cpu{timeLimitSeconds, timeLimitSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(timeLimitSeconds * 10);
        const long before = maxRssKiB();
        const double start = cpuSeconds();
        bool passed = false;
        try {
            passed = body();
        } catch (...) {
            passed = false;
        }
        const double seconds = cpuSeconds() - start;
        char line[128];
        const int n = std::snprintf(line, sizeof line, "%d %ld %f", passed ? 1 : 0, maxRssKiB() - before, seconds);
        if (::write(fds[1], line, static_cast<std::size_t>(n)) != n) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[128];
    // End of file comes only once every write end is closed, so the parent closes its own above; a
    // killed child's end closes with it.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ChildRun run;
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int passed = 0;
    // "1 2048 0.350000" reads as passed, 2048 KiB and 0.35 s.
    if (run.exited && std::sscanf(reply.c_str(), "%d %ld %lf", &passed, &run.peakGrowthKiB, &run.seconds) == 3)
        run.passed = passed == 1;
    else
        run.exited = false;
    return run;
}

void expectBounded(const char* what, const std::function<bool()>& body) {
    const ChildRun run = runInChild(body, kGoalSeconds * boundTimeScale());
    // A fatal check, because the figures of a child that did not finish mean nothing.
    ASSERT_TRUE(run.exited) << what << ": the child crashed, ran past " << kGoalSeconds * boundTimeScale()
                            << " s of CPU or was killed";
    EXPECT_TRUE(run.passed) << what << ": wrong result";
    EXPECT_LE(run.peakGrowthKiB, kGoalMiB * 1024 * boundMemoryScale()) << what << ": peak memory growth in KiB";
    std::printf("[ bounded  ] %-48s %6.2f s %8ld KiB\n", what, run.seconds, run.peakGrowthKiB);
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

unsigned boundTimeScale() { return underSanitizer() ? kSanitizerTimeScale : 1; }

long boundMemoryScale() { return underSanitizer() ? kSanitizerMemoryScale : 1; }

} // namespace nolvar::test
