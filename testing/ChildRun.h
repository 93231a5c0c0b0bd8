// Running one case of a test in a forked child with a time limit, to prove a bound from outside:
// the child reports whether its check held, its peak resident memory growth and its time, so a
// case that hangs, crashes, recurses without bound or allocates without end fails the test
// instead of taking the test run down.
#pragma once

#include <functional>

namespace nolvar::test {

struct ChildRun {
    bool exited = false;    // the child ended normally (no signal, no alarm)
    bool passed = false;    // the case's own check held
    long peakGrowthKiB = 0; // peak resident memory above what the child started with
    double seconds = 0;     // CPU time the child spent on the case
};

// `timeLimitSeconds` of CPU time (ten times as much wall time); an exception thrown by `body`
// counts as a failed check.
ChildRun runInChild(const std::function<bool()>& body, unsigned timeLimitSeconds = 30);

// A case passes when its check held, within the time and memory given (the time is for an
// optimised build; builds without NDEBUG get four times as long).
void expectBounded(const char* what, const std::function<bool()>& body, long maxGrowthMiB, double maxSeconds = 10);

} // namespace nolvar::test
