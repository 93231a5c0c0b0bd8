// Runs the built nolvar-cli once in a folder and reads back, through wait4, the CPU time it took
// and its peak resident memory: what a test that bounds a whole command's memory compares. The
// kernel starts the child's peak at this process's size when it forks, so a caller frees its
// large buffers before the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nolvar::test {

struct MeasuredRun {
    int code = -1;      // the exit code; 128 + the signal number when the child was killed
    std::string err;    // what it printed on standard error
    double seconds = 0; // CPU time, user and system
    long peakKiB = 0;   // the child's peak resident memory
};

// Standard input and output are /dev/null; the run is killed past `cpuLimitSeconds` of CPU
// (scaled under the sanitizers as every bound is) and ten times that of wall-clock time.
MeasuredRun runCliMeasured(const std::filesystem::path& folder, const std::vector<std::string>& args,
                           unsigned cpuLimitSeconds = 60);

} // namespace nolvar::test
