// libFuzzer target: the bidirectional step of shaping over any text, controls nested as deep as
// the input likes. Levels must come one per code point, none past the deepest the algorithm
// gives (126), the paragraph's as asked for or found; the directional runs must cover the text
// in order, each of one level, and the visual order must be a permutation of them.
//
// Each byte after the first picks one of the characters the algorithm treats apart (so short
// inputs nest deep); with the first byte odd, the rest are UTF-16 code units as they are.
#include "core/Bidi.h"
#include "core/Unicode.h"
#include "fonts/Bidi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr char32_t kAlphabet[] = {
    U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E', U'\u2066', U'\u2067', U'\u2068', U'\u2069', U'\u200E',
    U'\u200F', U'\u061C', U'a', U'\u05D0', U'\u0627', U'1', U'\u0661', U'\u06F1', U' ', U'\t', U'(', U')', U'[',
    U']', U'.', U',', U'-', U'+', U'$', U'%', U'\u0300', U'\u064E', U'\u2029', U'\u2028', U'\u00AD', U'\u200D',
    U'\U00010900', U'\U0001E900'};

void check(const std::u32string& points, bool rightToLeft)
{
    using namespace nolvar::fonts;
    const ResolvedLevels resolved = resolveLevels(points, rightToLeft);
    if (resolved.levels.size() != points.size()) __builtin_trap();
    if (resolved.paragraph > 1 || (rightToLeft && !points.empty() && resolved.paragraph != 1)) __builtin_trap();
    for (const std::uint8_t level : resolved.levels)
        if (level > 126) __builtin_trap();

    const std::vector<DirectionalRun> runs = directionalRuns(points, rightToLeft);
    std::size_t at = 0;
    std::vector<std::uint8_t> levels;
    for (const DirectionalRun& run : runs) {
        if (run.start != at || run.end <= run.start || run.end > points.size()) __builtin_trap();
        for (std::size_t i = run.start; i < run.end; ++i)
            if (resolved.levels[i] != run.level) __builtin_trap();
        levels.push_back(run.level);
        at = run.end;
    }
    if (at != points.size()) __builtin_trap();
    std::vector<std::size_t> order = nolvar::core::visualOrder(levels);
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != i) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    std::u32string points;
    if (data[0] % 2 == 0) {
        for (std::size_t i = 1; i < size; ++i) points += kAlphabet[data[i] % std::size(kAlphabet)];
    } else {
        // The input's bytes carry no alignment: assemble each unit rather than reading through a cast.
        std::u16string units((size - 1) / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
        points = nolvar::core::utf16ToUtf32(units);
    }
    check(points, false);
    check(points, true);
    return 0;
}
