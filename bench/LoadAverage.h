// The machine's one-minute load average, printed beside every ratio: the benchmarks run on shared
// machines, and a ratio means more when the load it was taken under is known.
#pragma once

#include <cstdio>

namespace nolvar::bench {

// -1 when /proc/loadavg cannot be read.
inline double loadAverage()
{
    double one = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = -1;
        std::fclose(f);
    }
    return one;
}

} // namespace nolvar::bench
