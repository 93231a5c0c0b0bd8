// Running one test case in a forked child process, with a CPU-time limit (and a far wider
// wall-clock one against a child that sleeps), and reading back whether its check held, the CPU
// time it took and how much its peak resident memory grew. Hostile-input
// tests use it so that a reader that allocates without bound or never ends fails the test
// instead of taking the machine down.
#pragma once

#include <functional>

namespace nolvar::test {

struct ChildRun {
    bool exited = false;    // the child ended normally (no signal, no alarm)
    bool passed = false;    // the case's own check held
    long peakGrowthKiB = 0; // peak resident memory above what the child started with
    double seconds = 0;     // CPU time the child spent on the case
};

ChildRun runInChild(const std::function<bool()>& body, unsigned timeLimitSeconds = 30);

// The goal's own bounds for one command or one hostile case: 30 s of CPU and 1 GiB. A test holds
// a run to these and to nothing tighter: CPU time on a loaded machine runs one and a half to three
// times what it is on an idle one, so a bound of a few seconds set above an idle machine's figure
// fails sound code whenever the machine is busy. Whether a cost grows as it should is shown by
// the ratio between two sizes measured in the same test (testing/Growth.h); how fast a command
// runs is a benchmark's figure (bench/).
inline constexpr unsigned kGoalSeconds = 30;
inline constexpr long kGoalMiB = 1024;

// A case passes when it ended normally and its check held, within the goal's bounds (scaled
// under the sanitizers): a reader that allocates without bound or never ends fails the test.
void expectBounded(const char* what, const std::function<bool()>& body);

// Whether this build runs under a sanitizer (its time and memory figures are not the product's).
bool underSanitizer();

// Sanitizer builds are unoptimised and keep redzones and a quarantine beside every allocation:
// a bound on time or memory there is the release bound times these factors, so the same cases
// still prove the same shape. Every test that scales a bound uses these and nothing of its own.
inline constexpr unsigned kSanitizerTimeScale = 6;
inline constexpr long kSanitizerMemoryScale = 3;
// What the address sanitizer's quarantine holds at most (its default on 64-bit Linux): memory a
// program freed stays taken up to this much, so two runs' peaks may differ by it whatever the
// program keeps. A bound that compares two runs allows it under the sanitizer.
inline constexpr long kSanitizerQuarantineKiB = 256L * 1024;

// The factors for this build: the ones above under a sanitizer, 1 otherwise.
unsigned boundTimeScale();
long boundMemoryScale();

} // namespace nolvar::test
