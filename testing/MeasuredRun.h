// Running the built binary as an attacker's input would: in a child process with its standard
// error in a file, under a CPU limit, reading back its exit code, its CPU time and its peak
// resident memory (wait4). Hostile-input tests hold each run to 30 s of CPU and 1 GiB.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nolvar::test {

struct Measured {
    int code = -1;
    std::string err;
    double seconds = 0; // CPU time (user and system): on a busy machine the wall clock says
                        // more about the other processes than about this one
    long peakKiB = 0;   // the child's peak resident memory
};

// Runs the binary in `folder` with `args`; the kill comes past the bound, scaled as it is.
Measured runMeasured(const std::filesystem::path& folder, const std::vector<std::string>& args);

// 30 s of CPU and 1 GiB, scaled under the sanitizers by boundTimeScale() and boundMemoryScale().
void expectWithinBounds(const Measured& run);

} // namespace nolvar::test
