// Where a line may break inside a word (a stretch of text without spaces). Ideographs and kana
// stand each for a word of their own, so a line may break before and after each, except before
// what may not start a line (closing brackets and quotes, full stops and commas, combining
// marks) and after what may not end one (opening brackets and quotes, currency signs), and
// never beside a no-break space or a joiner; East Asian punctuation also breaks on its open side
// (after "。", before "「"). Small kana and the prolonged sound mark "ー" are kana like the
// others: a line may start with them. These are the opportunities of the Unicode line breaking
// classes (ID and CJ against the classes that forbid them). Hangul is not among them: Korean is
// written with spaces between its words and wraps at those, like Latin text. A word without
// ideographs, kana or such punctuation has none: other scripts break at spaces only.
//
// Where one run's text ends and the next one's begins inside a word, a line breaks only where
// the text allows it: where it could inside a run, or after a hyphen, a dash or a space other
// than U+0020 that ends the first run. A soft hyphen is not among these: a line broken after it
// shows a hyphen, which must fit, so the line filler takes it as a hyphenation point of the
// whole word, wherever it stands (softHyphenHeads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nolvar::layout {

enum class BreakKind : std::uint8_t {
    Other,         // breaks beside an ideograph, nowhere else
    Ideographic,   // a break may fall before and after it
    NoBreakBefore, // a line does not start with it
    BreakAfter,    // a hyphen, a dash, a space other than U+0020: a line does not start with
                   // it, and may end with it where it ends a run (breaksAtRunCut)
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

// Whether a character keeps a line from breaking before it.
constexpr bool holdsPrevious(BreakKind kind) noexcept
{
    return kind == BreakKind::NoBreakBefore || kind == BreakKind::BreakAfter || kind == BreakKind::NoBreakEither ||
           kind == BreakKind::WideClosing;
}

// Whether a line may break between two characters that touch.
constexpr bool breaksBetween(BreakKind before, BreakKind after) noexcept
{
    const bool eastAsian = before == BreakKind::Ideographic || before == BreakKind::WideClosing ||
                           after == BreakKind::Ideographic || after == BreakKind::WideOpening;
    const bool holdsNext = before == BreakKind::NoBreakAfter || before == BreakKind::NoBreakEither ||
                           before == BreakKind::WideOpening;
    return eastAsian && !holdsNext && !holdsPrevious(after);
}

// Whether a line may break where the text of one run ends with `before` and the next run's
// text begins with `after`, in one word: the run's format on either side has no say.
constexpr bool breaksAtRunCut(BreakKind before, BreakKind after) noexcept
{
    return breaksBetween(before, after) || (before == BreakKind::BreakAfter && !holdsPrevious(after));
}

// Whether a line may break between the last character of `before` and the first of `after`,
// two texts of touching runs (neither empty).
bool breaksAtRunCut(std::u16string_view before, std::u16string_view after);

inline constexpr char16_t kSoftHyphen = 0x00AD;

// The lengths of the heads of `word` (a stretch of text without U+0020) that end just after a
// soft hyphen where a line may break with a hyphen drawn, ascending: something follows the soft
// hyphen in the word, and it may start a line (holdsPrevious). A soft hyphen that begins the word
// gives none.
std::vector<int> softHyphenHeads(std::u16string_view word);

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
