// Checks of what cannot happen: an index the code itself worked out, outside what it indexes,
// means the code is wrong, and going on would draw, measure or store the wrong thing without a
// word. A check stays on in every build (the release tests and the fuzz targets run without
// assert), names where it failed on standard error and aborts.
#pragma once

namespace nolvar::core {

[[noreturn]] void checkFailed(const char* what, const char* file, int line);

// Aborts, saying `what` (the rule that was broken) and where, when `holds` is false. The place is
// the caller's (the compilers' builtins, as std::source_location would give it).
inline void check(bool holds, const char* what, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!holds) [[unlikely]]
        checkFailed(what, file, line);
}

} // namespace nolvar::core
