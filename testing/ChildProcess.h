// Runs a test case in a forked child with a time limit and reports whether it ended normally,
// whether its own check held, its peak memory growth and its time: promises about hostile
// input proven from outside the process that might crash.
#pragma once

#include <functional>

namespace nolvar::test {

struct ChildRun {
    bool exited = false;    // the child ended normally (no signal, no alarm)
    bool passed = false;    // the case's own check held
    long peakGrowthKiB = 0; // peak resident memory above what the child started with
    double seconds = 0;
};

ChildRun runInChild(const std::function<bool()>& body, unsigned timeLimitSeconds = 30);

// Whether this build runs under a sanitizer (its time and memory figures are not the product's).
bool underSanitizer();

} // namespace nolvar::test
