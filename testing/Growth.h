// Whether a piece of work grows with its input as it should, measured inside one test: the same
// work at a size n and at `factor` times n, back to back, and the ratios of their CPU times and of
// their peak memory held well below what quadratic growth gives. CPU time on a loaded machine
// runs one and a half to three times what it is on an idle one (shared caches, sibling hardware
// threads, the clock), so a figure in seconds fails sound code on a busy machine; the ratio of
// two runs taken together moves far less, and still tells linear work (ratio `factor`) from
// quadratic (`factor` squared). Figures of speed belong in the benchmarks (bench/), never in a
// test.
#pragma once

#include <cstddef>
#include <functional>

namespace nolvar::test {

// One run of the work at one size.
struct Cost {
    bool held = false; // it ended normally and its own check held
    double seconds = 0; // CPU time
    long peakKiB = 0;   // peak memory (its growth, for a run in a child of this process)
};

// The highest ratio a linear piece of work may show over `factor` sizes: three times `factor`
// (24 for 8, where quadratic growth gives 64). Linear work measures 8 to 12 over 8 sizes on these
// machines, idle or busy, as the larger size meets more of the memory's latency; the limit is
// twice that. The small size should take a few tenths of a second, or the timer's granularity
// and the machine's noise rule the ratio of times; one that takes less than 0.2 s of CPU is run
// again (both sizes alike, at most 16 times) until the runs' total takes that much, and one whose
// 16 runs still take less than 0.02 s fails the test, asking for a larger size.
double linearGrowthLimit(unsigned factor);

// How many times the cost at n the cost at `factor` times n may be: in CPU time and in peak memory.
struct GrowthLimits {
    double time;
    double memory;
};

// Measures `measure(n)` and `measure(factor * n)`: each must hold within the goal's bounds (30 s
// of CPU, 1 GiB, scaled under the sanitizers), and the larger may cost at most `limits` times the
// smaller, in CPU time and in peak memory (each floored, so that a size too quick or too small to
// measure cannot make a ratio; the sanitizer's quarantine is allowed on the larger peak). A ratio
// past the limit is measured once more, the lower figures of each size kept, so one burst of load
// on one run does not fail the test; a real fault is past the limit both times. The figures are
// printed. Under the sanitizers only the size n runs, within the goal's bounds: their allocator's
// bookkeeping grows with the heap, so a ratio there is not the product's.
void expectGrowthWithin(const char* what, const std::function<Cost(std::size_t n)>& measure, std::size_t n,
                        unsigned factor, GrowthLimits limits);

// Measures `baseline()` and `measure()`, two pieces of work on inputs of one size (the same text
// cut two ways, say): the second may cost at most `limits` times the first, in CPU time and in
// peak memory, with the floors, the repeated runs, the second look and the goal's bounds of
// expectGrowthWithin.
// Under the sanitizers only the goal's bounds are held, on `measure`.
void expectCostWithin(const char* what, const std::function<Cost()>& baseline, const std::function<Cost()>& measure,
                      GrowthLimits limits);

// The same with linearGrowthLimit(factor): the work may grow as its input does, not faster.
void expectLinearGrowth(const char* what, const std::function<Cost(std::size_t n)>& measure, std::size_t n,
                        unsigned factor = 8);

// The same for a body that builds and checks its own input of size n: each size runs in a child
// process (costInChild), so a runaway is stopped at the goal's CPU limit.
void expectLinearGrowth(const char* what, const std::function<bool(std::size_t n)>& body, std::size_t n,
                        unsigned factor = 8);

// One run of `body` in a child process under the goal's CPU limit, as a Cost: for a measure that
// builds its input before the child starts and hands the child only the work.
Cost costInChild(const std::function<bool()>& body);

} // namespace nolvar::test
