// Checks of what cannot happen: an index the code itself worked out, outside what it indexes,
// means the code is wrong, and going on would draw, measure or store the wrong thing without a
// word. A check stays on in every build (the release tests and the fuzz targets run without
// assert), names where it failed on standard error and aborts.
#pragma once

#include <source_location>

namespace nolvar::core {

[[noreturn]] void checkFailed(const char* what, const std::source_location& where);

// Aborts, saying `what` (the rule that was broken) and where, when `holds` is false.
inline void check(bool holds, const char* what, const std::source_location where = std::source_location::current())
{
    if (!holds) [[unlikely]]
        checkFailed(what, where);
}

} // namespace nolvar::core
