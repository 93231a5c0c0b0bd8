#include "fonts/WhollyRightToLeft.h"

#include <fribidi.h>

namespace nolvar::fonts {

namespace {

enum class Kind { RightToLeftLetter, Neutral, Other };

// Neutrals and separators resolve to the direction around them, which here is right to left on
// both sides (the text's letters, or the paragraph at its ends); separators between numbers
// stay neutral with no number in the text, and marks take the letter before them.
Kind kindOf(char32_t c)
{
    switch (fribidi_get_bidi_type(static_cast<FriBidiChar>(c))) {
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL: return Kind::RightToLeftLetter;
    case FRIBIDI_TYPE_NSM:
    case FRIBIDI_TYPE_WS:
    case FRIBIDI_TYPE_ON:
    case FRIBIDI_TYPE_CS:
    case FRIBIDI_TYPE_ES:
    case FRIBIDI_TYPE_ET:
    case FRIBIDI_TYPE_BN:
    case FRIBIDI_TYPE_SS: return Kind::Neutral;
    default: return Kind::Other;
    }
}

// Nothing when a character needs the algorithm (a paragraph separator among them), else whether
// a right-to-left letter was seen.
std::optional<bool> lettersIfPlain(std::u32string_view points)
{
    bool letter = false;
    for (const char32_t c : points) {
        switch (kindOf(c)) {
        case Kind::RightToLeftLetter: letter = true; break;
        case Kind::Neutral: break;
        case Kind::Other: return std::nullopt;
        }
    }
    return letter;
}

} // namespace

bool resolvesWhollyRightToLeft(std::u32string_view points) { return lettersIfPlain(points).value_or(false); }

std::optional<std::vector<DirectionalRun>> whollyRightToLeftRuns(std::u32string_view points, bool rightToLeft)
{
    const std::optional<bool> letters = lettersIfPlain(points);
    if (points.empty() || !letters || !(*letters || rightToLeft)) return std::nullopt;
    // Below U+0370 scriptRuns names no script where directionalRuns would: such a text (spaces
    // and punctuation alone) goes the long way.
    bool beyondLatin = false;
    for (const char32_t c : points) beyondLatin = beyondLatin || c >= 0x0370;
    if (!beyondLatin) return std::nullopt;
    std::vector<DirectionalRun> runs = scriptRuns(points);
    for (DirectionalRun& run : runs) run.level = 1;
    return runs;
}

} // namespace nolvar::fonts
