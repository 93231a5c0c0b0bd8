/*
 * Classifies characters by binary search in a sorted range table and derives from neighbouring
 * kinds where a word may be broken, with or without a hyphen.
 */
#include "layout/LineBreaks.h"

#include <algorithm>

#include "core/Check.h"
#include "core/Unicode.h"

namespace nolvar::layout {

BreakKind breakKind(char32_t c) noexcept
{
    const std::span<const BreakRange> ranges = breakRanges();
    // Finds the first range starting past c, so only the range before it can hold c; a c in a gap
    // between ranges is Other.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                        [](char32_t value, const BreakRange& range) { return value < range.first; });
    if (after == ranges.begin()) return BreakKind::Other;
    const BreakRange& range = *std::prev(after);
    return c <= range.last ? range.kind : BreakKind::Other;
}

bool mayHoldIdeograph(std::u16string_view text) noexcept
{
    // Surrogates start at 0xD800, above the threshold, so ideographs stored as pairs also answer
    // true.
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= kFirstIdeographicUnit; });
}

bool breaksAtRunCut(std::u16string_view before, std::u16string_view after)
{
    core::check(!before.empty() && !after.empty(), "a run cut between two texts");
    std::size_t last = before.size() - 1;
    // Steps back to the high surrogate so that the whole pair is classified, not its second half.
    if (last > 0 && core::isLowSurrogate(before[last]) && core::isHighSurrogate(before[last - 1])) --last;
    const BreakKind first = breakKind(core::codePointAt(before, last));
    const BreakKind second = breakKind(core::codePointAt(after, 0));
    // Skips the allowance for BreakAfter at a run's end, since this break would need room for a
    // hyphen.
    if (before[last] == kSoftHyphen) return breaksBetween(first, second);
    return breaksAtRunCut(first, second);
}

std::vector<int> softHyphenHeads(std::u16string_view word)
{
    std::vector<int> heads;
    for (std::size_t at = word.find(kSoftHyphen, 1); at != std::u16string_view::npos;
         at = word.find(kSoftHyphen, at + 1)) {
        // The size test must come first, as nothing can be read after a final soft hyphen. In
        // "ab", soft hyphen, "cd", at is 2 and the head is 3.
        if (at + 1 >= word.size() || holdsPrevious(breakKind(core::codePointAt(word, at + 1)))) continue;
        heads.push_back(static_cast<int>(at + 1));
    }
    return heads;
}

std::size_t nextWordBreak(std::u16string_view word, std::size_t from)
{
    std::size_t length = 0;
    BreakKind before = breakKind(core::codePointAt(word, from, &length));
    // Starting one character past from makes the result greater than from, without which
    // forEachWordPiece would loop forever.
    for (std::size_t at = from + length; at < word.size(); at += length) {
        const BreakKind kind = breakKind(core::codePointAt(word, at, &length));
        if (breaksBetween(before, kind)) return at;
        before = kind;
    }
    return word.size();
}

} // namespace nolvar::layout
