// Running the built binary as an attacker's input would: in a child process with its standard
// error in a file, under a CPU limit, reading back its exit code, its CPU time and its peak
// resident memory (wait4). Hostile-input tests hold each run to 30 s of CPU and 1 GiB. The
// kernel starts the child's peak at this process's size when it forks, so a caller frees its
// large buffers before the run.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/Growth.h"

namespace nolvar::test {

struct Measured {
    int code = -1; // 128 + the signal number when the child was killed
    std::string out; // what it printed on standard output
    std::string err;
    double seconds = 0; // CPU time (user and system): on a busy machine the wall clock says
                        // more about the other processes than about this one
    long peakKiB = 0;   // the child's peak resident memory
};

// Runs the binary in `folder` with `args`; the kill comes past `cpuLimitSeconds` of CPU (scaled
// under the sanitizers as every bound is) and ten times that of wall-clock time. A non-zero
// `addressSpace` (bytes) limits the child's address space, as a small machine would.
Measured runMeasured(const std::filesystem::path& folder, const std::vector<std::string>& args,
                     unsigned cpuLimitSeconds = 30, rlim_t addressSpace = 0);

// 30 s of CPU and 1 GiB, scaled under the sanitizers by boundTimeScale() and boundMemoryScale():
// the goal's own bounds, the only absolute ones a test holds a run to. Whether a command's cost
// grows as it should is shown by expectLinearGrowth (Growth.h) over two runs and costOf.
void expectWithinBounds(const Measured& run);

// A run as one measurement of a growth test: `held` is the caller's check of its result (a run
// killed by a signal never holds).
Cost costOf(const Measured& run, bool held);

} // namespace nolvar::test
