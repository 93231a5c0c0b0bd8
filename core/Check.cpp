/*
 * Prints the failure and flushes before abort, which need not flush open streams itself.
 */
#include "core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace nolvar::core {

void checkFailed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace nolvar::core
