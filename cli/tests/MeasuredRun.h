// The built binary run once in a child process, its standard error kept and its CPU time and
// peak memory read with wait4, under a CPU limit (scaled under the sanitizers) and, when the
// case asks, an address-space limit.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nolvar::test {

struct MeasuredRun {
    int code = -1; // 128 + the signal number when the child was killed
    std::string err;
    double seconds = 0; // CPU time, user and system
    long peakKiB = 0;
};

// Runs nolvar-cli with `args` in `folder`; `addressSpace` in bytes, 0 for no limit.
MeasuredRun runMeasuredCli(const std::filesystem::path& folder, std::vector<std::string> args,
                           rlim_t addressSpace = 0);

} // namespace nolvar::test
