// Where a line may break inside a word (a stretch of text without spaces). Ideographs, kana and
// Hangul syllables stand each for a word of their own, so a line may break before and after
// each, except before what may not start a line (closing brackets and quotes, full stops and
// commas, small kana and the prolonged sound mark, combining marks) and after what may not end
// one (opening brackets and quotes, currency signs), and never beside a no-break space or a
// joiner; East Asian punctuation also breaks on its open side (after "。", before "「"). These
// are the opportunities of the Unicode line breaking classes (ID, H2, H3 against the classes
// that forbid them). A word without ideographs or such punctuation has none: other scripts
// break at spaces only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nolvar::layout {

enum class BreakKind : std::uint8_t {
    Other,         // breaks beside an ideograph, nowhere else
    Ideographic,   // a break may fall before and after it
    NoBreakBefore, // a line does not start with it
    NoBreakAfter,  // a line does not end with it
    NoBreakEither, // it holds its neighbours on both sides
    WideClosing,   // the closing punctuation of East Asian text: held to what comes before it,
                   // a break may follow it as it may follow an ideograph
    WideOpening,   // the opening punctuation of East Asian text: held to what follows it, a
                   // break may come before it as before an ideograph
};

struct BreakRange {
    char32_t first;
    char32_t last;
    BreakKind kind;
};

// Sorted, disjoint, inclusive (LineBreakTable.cpp, generated).
std::span<const BreakRange> breakRanges() noexcept;

BreakKind breakKind(char32_t c) noexcept;

// Whether a line may break between two characters that touch.
constexpr bool breaksBetween(BreakKind before, BreakKind after) noexcept
{
    const bool eastAsian = before == BreakKind::Ideographic || before == BreakKind::WideClosing ||
                           after == BreakKind::Ideographic || after == BreakKind::WideOpening;
    const bool holdsNext = before == BreakKind::NoBreakAfter || before == BreakKind::NoBreakEither ||
                           before == BreakKind::WideOpening;
    const bool holdsPrevious = after == BreakKind::NoBreakBefore || after == BreakKind::NoBreakEither ||
                               after == BreakKind::WideClosing;
    return eastAsian && !holdsNext && !holdsPrevious;
}

// No code unit below this is part of an ideograph.
inline constexpr char16_t kFirstIdeographicUnit = 0x2E80;

// Whether `text` may hold an ideograph; false for most text, which then needs no closer look.
bool mayHoldIdeograph(std::u16string_view text) noexcept;

// The first break opportunity in `word` after `from` (a character boundary), or its size.
std::size_t nextWordBreak(std::u16string_view word, std::size_t from);

// Calls `piece(begin, end)` for the stretches of `word` between its break opportunities, in
// order: the whole word once when it has none.
template <typename Piece>
void forEachWordPiece(std::u16string_view word, Piece&& piece)
{
    if (!mayHoldIdeograph(word)) {
        if (!word.empty()) piece(std::size_t{0}, word.size());
        return;
    }
    for (std::size_t begin = 0; begin < word.size();) {
        const std::size_t end = nextWordBreak(word, begin);
        piece(begin, end);
        begin = end;
    }
}

} // namespace nolvar::layout
