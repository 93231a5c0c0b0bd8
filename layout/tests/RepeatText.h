// Long hostile inputs for the math tests: a unit written many times.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::test {

inline std::string repeat(std::string_view unit, int times)
{
    std::string out;
    out.reserve(unit.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

} // namespace nolvar::test
