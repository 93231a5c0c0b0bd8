#include "core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace nolvar::core {

void checkFailed(const char* what, const std::source_location& where)
{
    std::fprintf(stderr, "%s:%u: %s: check failed: %s\n", where.file_name(), static_cast<unsigned>(where.line()),
                 where.function_name(), what);
    std::fflush(stderr);
    std::abort();
}

} // namespace nolvar::core
