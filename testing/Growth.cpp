#include "testing/Growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "testing/ChildProcess.h"

namespace nolvar::test {

namespace {

// Below these a figure says little (a few scheduler ticks, the allocator's first arenas): a
// small size that quick or that small is floored here so that its noise cannot make a ratio.
constexpr double kSecondsFloor = 0.02;
constexpr long kPeakFloorKiB = 16 * 1024;
// The CPU time the smaller size's runs are added up to before the sizes are compared. One run
// of a few hundredths of a second is a handful of the timer's ticks, and one preemption or cold
// cache moves it by a third: such sizes measured linear work at 6 to 13 times across runs on an
// idle machine, against a limit of 20. Added up to this, both sizes alike, the ratio holds still.
constexpr double kSteadySeconds = 0.2;
// How many runs of a smaller size may be added up to reach that.
constexpr int kMostRuns = 16;

double timeRatio(const Cost& small, const Cost& large) { return large.seconds / std::max(small.seconds, kSecondsFloor); }

double memoryRatio(const Cost& small, const Cost& large) {
    const long quarantine = underSanitizer() ? kSanitizerQuarantineKiB : 0;
    return static_cast<double>(std::max(large.peakKiB - quarantine, 0L)) /
           static_cast<double>(std::max(small.peakKiB, kPeakFloorKiB));
}

bool withinLimits(const Cost& small, const Cost& large, GrowthLimits limits) {
    return timeRatio(small, large) <= limits.time && memoryRatio(small, large) <= limits.memory;
}

// Two runs of the same work: their CPU times add up, their peaks do not.
Cost addUp(const Cost& a, const Cost& b) {
    return {a.held && b.held, a.seconds + b.seconds, std::max(a.peakKiB, b.peakKiB)};
}

Cost lower(const Cost& a, const Cost& b) {
    return {a.held && b.held, std::min(a.seconds, b.seconds), std::min(a.peakKiB, b.peakKiB)};
}

// `runs` runs of `measure`, added up.
Cost addedUp(const std::function<Cost()>& measure, int runs) {
    Cost total = measure();
    for (int run = 1; run < runs; ++run) total = addUp(total, measure());
    return total;
}

// The first of two pieces of work to compare, run until its runs add up to a steady total, and
// how many runs that took: the second is run as many times. One run of a few hundredths of a
// second is mostly the timer's ticks and the machine's noise; the ratio of the totals is the
// same as of single runs, without them.
std::pair<Cost, int> steadyRuns(const std::function<Cost()>& measure) {
    Cost total = measure();
    int runs = 1;
    while (runs < kMostRuns && total.held && total.seconds < kSteadySeconds) {
        total = addUp(total, measure());
        ++runs;
    }
    return {total, runs};
}

void expectWithinGoal(const char* what, std::size_t n, const Cost& cost) {
    EXPECT_TRUE(cost.held) << what << " at " << n << ": crashed, ran past the CPU limit or gave a wrong result";
    EXPECT_LE(cost.seconds, kGoalSeconds * boundTimeScale()) << what << " at " << n << ": CPU seconds";
    EXPECT_LE(cost.peakKiB, kGoalMiB * 1024 * boundMemoryScale()) << what << " at " << n << ": peak memory in KiB";
}

} // namespace

double linearGrowthLimit(unsigned factor) { return 3.0 * factor; }

void expectGrowthWithin(const char* what, const std::function<Cost(std::size_t n)>& measure, std::size_t n,
                        unsigned factor, GrowthLimits limits) {
    const std::size_t large = n * factor;
    const auto atSize = [&measure](std::size_t size) {
        return std::function<Cost()>([&measure, size] { return measure(size); });
    };
    if (underSanitizer()) {
        const Cost smallCost = measure(n);
        // The sanitizers' allocator keeps bookkeeping that grows with the heap, and their build is
        // unoptimised: a ratio measured there is not the product's, and the Release build measures
        // it. Here the work at the smaller size runs for what the sanitizers check on its path.
        std::printf("[ growth   ] %s: %zu: %.2f s %ld KiB (ratios are measured in the optimised build)\n", what, n,
                    smallCost.seconds, smallCost.peakKiB);
        expectWithinGoal(what, n, smallCost);
        return;
    }
    // A smaller size quicker than the floor cannot show quadratic growth in time: its figure would
    // be floored and the ratio read low (0.005 s to 0.32 s as 16). A size chosen on one machine
    // runs under the floor on a faster one, and one just above it is mostly the timer's noise, so
    // both sizes are run as many times over as the smaller needs to reach a steady total, and
    // their totals compared: the ratio is the same, the timer's granularity is not in it, and no
    // size is changed (a test's sizes may stand at a limit of the work). One still under the
    // floor after that is to be enlarged, not passed. Memory keeps its floor: work held under a
    // ceiling never reaches it, and a peak above the limit times the floor still fails.
    const auto [steady, runs] = steadyRuns(atSize(n));
    Cost smallCost = steady;
    if (smallCost.held && smallCost.seconds < kSecondsFloor) {
        ADD_FAILURE() << what << " at " << n << " took " << smallCost.seconds << " s of CPU in " << runs
                      << " runs, below the " << kSecondsFloor
                      << " s a ratio of times needs to show quadratic growth: enlarge its smaller size";
    }
    const auto measureRuns = [&atSize, runs = runs](std::size_t size) { return addedUp(atSize(size), runs); };
    Cost largeCost = measureRuns(large);
    if (smallCost.held && largeCost.held && !withinLimits(smallCost, largeCost, limits)) {
        smallCost = lower(smallCost, measureRuns(n));
        largeCost = lower(largeCost, measureRuns(large));
    }
    std::printf("[ growth   ] %s: %zu: %.2f s %ld KiB, %zu: %.2f s %ld KiB; ratios %.1f (limit %.1f) and %.1f (%.1f)\n",
                what, n, smallCost.seconds, smallCost.peakKiB, large, largeCost.seconds, largeCost.peakKiB,
                timeRatio(smallCost, largeCost), limits.time, memoryRatio(smallCost, largeCost), limits.memory);
    expectWithinGoal(what, n, smallCost);
    expectWithinGoal(what, large, largeCost);
    if (!smallCost.held || !largeCost.held) return;
    EXPECT_LE(timeRatio(smallCost, largeCost), limits.time)
        << what << ": CPU time grew from " << smallCost.seconds << " s at " << n << " to " << largeCost.seconds
        << " s at " << large;
    EXPECT_LE(memoryRatio(smallCost, largeCost), limits.memory)
        << what << ": peak memory grew from " << smallCost.peakKiB << " KiB at " << n << " to " << largeCost.peakKiB
        << " KiB at " << large;
}

void expectCostWithin(const char* what, const std::function<Cost()>& baseline, const std::function<Cost()>& measure,
                      GrowthLimits limits) {
    if (underSanitizer()) {
        const Cost cost = measure();
        std::printf("[ cost     ] %s: %.2f s %ld KiB (ratios are measured in the optimised build)\n", what, cost.seconds,
                    cost.peakKiB);
        expectWithinGoal(what, 0, cost);
        return;
    }
    const auto [steady, runs] = steadyRuns(baseline);
    Cost base = steady;
    if (base.held && base.seconds < kSecondsFloor)
        ADD_FAILURE() << what << ": the baseline took " << base.seconds << " s of CPU in " << runs << " runs, below the "
                      << kSecondsFloor << " s a ratio of times needs: enlarge it";
    Cost cost = addedUp(measure, runs);
    if (base.held && cost.held && !withinLimits(base, cost, limits)) {
        base = lower(base, addedUp(baseline, runs));
        cost = lower(cost, addedUp(measure, runs));
    }
    std::printf("[ cost     ] %s: baseline %.2f s %ld KiB, measured %.2f s %ld KiB; ratios %.1f (limit %.1f) and %.1f (%.1f)\n",
                what, base.seconds, base.peakKiB, cost.seconds, cost.peakKiB, timeRatio(base, cost), limits.time,
                memoryRatio(base, cost), limits.memory);
    expectWithinGoal(what, 0, base);
    expectWithinGoal(what, 0, cost);
    if (!base.held || !cost.held) return;
    EXPECT_LE(timeRatio(base, cost), limits.time)
        << what << ": " << cost.seconds << " s of CPU against " << base.seconds << " s for the baseline";
    EXPECT_LE(memoryRatio(base, cost), limits.memory)
        << what << ": a peak of " << cost.peakKiB << " KiB against " << base.peakKiB << " KiB for the baseline";
}

void expectLinearGrowth(const char* what, const std::function<Cost(std::size_t n)>& measure, std::size_t n,
                        unsigned factor) {
    expectGrowthWithin(what, measure, n, factor, {linearGrowthLimit(factor), linearGrowthLimit(factor)});
}

void expectLinearGrowth(const char* what, const std::function<bool(std::size_t n)>& body, std::size_t n,
                        unsigned factor) {
    expectLinearGrowth(what, [&body](std::size_t size) { return costInChild([&body, size] { return body(size); }); },
                       n, factor);
}

Cost costInChild(const std::function<bool()>& body) {
    const ChildRun run = runInChild(body, kGoalSeconds * boundTimeScale());
    return {run.exited && run.passed, run.seconds, run.peakGrowthKiB};
}

} // namespace nolvar::test
