#include "render/PdfTextSpans.h"

#include "fonts/ShapingTypeface.h"

namespace nolvar::render::detail {

namespace {

using fonts::ShapedGlyph;

// One more glyph of the character before it: its code maps to no text of its own.
bool continuesCharacter(const ShapedGlyph& glyph)
{
    return glyph.getCharacter() == 0 && glyph.glyphNumber != fonts::ShapingTypeface::kNoGlyph;
}

bool inRightToLeftWord(const ShapedGlyph& glyph) { return glyph.rightToLeft && !glyph.isWhitespace(); }

std::u32string charactersOf(const std::vector<ShapedGlyph>& glyphs, std::size_t begin, std::size_t end)
{
    std::u32string text;
    for (std::size_t i = begin; i < end; ++i)
        if (glyphs[i].getCharacter() != 0) text += static_cast<char32_t>(glyphs[i].getCharacter());
    return text;
}

// The glyph of the word's first letter (the first that takes room), to be drawn before the
// marks set back over it; the word's first glyph when that letter is its last glyph, which has
// to stay last for the span to end where the word does.
std::size_t firstLetter(const std::vector<ShapedGlyph>& glyphs, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i + 1 < end; ++i)
        if (glyphs[i].advance != 0.0f) return i;
    return begin;
}

// Whether the nearest glyph left of `index` that is not a space stands in left-to-right text;
// `before` when there is none in the text.
bool leftToRightLeftOf(const std::vector<ShapedGlyph>& glyphs, std::size_t index, bool before)
{
    for (std::size_t i = index; i-- > 0;)
        if (!glyphs[i].isWhitespace()) return !glyphs[i].rightToLeft;
    return before;
}

// The text of a right-to-left word's span: its characters as its glyphs stand, led by a
// right-to-left mark where a reader would otherwise leave its first, a mark, with the
// left-to-right text before it.
std::u32string wordText(const std::vector<ShapedGlyph>& glyphs, std::size_t begin, std::size_t end,
                        bool leftToRightBefore)
{
    std::u32string text = charactersOf(glyphs, begin, end);
    if (!text.empty() && fonts::isCombiningMark(static_cast<juce::juce_wchar>(text.front()))
        && leftToRightLeftOf(glyphs, begin, leftToRightBefore))
        text.insert(text.begin(), U'\u200F');
    return text;
}

} // namespace

std::vector<ActualTextSpan> actualTextSpans(const fonts::ShapedText& text, bool leftToRightBefore)
{
    const std::vector<ShapedGlyph>& glyphs = text.glyphs;
    const std::size_t count = glyphs.size();
    bool severalGlyphs = false, marked = false;
    for (std::size_t i = 0; i < count && !(severalGlyphs && marked); ++i) {
        severalGlyphs = severalGlyphs || continuesCharacter(glyphs[i]);
        marked = marked || (glyphs[i].rightToLeft && fonts::isCombiningMark(glyphs[i].getCharacter()));
    }
    std::vector<ActualTextSpan> spans;
    if (!severalGlyphs && !marked) return spans;

    // The end of the last right-to-left word found to hold no mark: a word is looked at once,
    // from its first glyph, never again from one inside it.
    std::size_t plainUntil = 0;
    for (std::size_t i = 0; i < count;) {
        if (marked && i >= plainUntil && inRightToLeftWord(glyphs[i])) {
            std::size_t end = i;
            bool hasMark = false;
            for (; end < count && inRightToLeftWord(glyphs[end]); ++end)
                hasMark = hasMark || fonts::isCombiningMark(glyphs[end].getCharacter());
            if (hasMark && end - i > 1) {
                spans.push_back({i, end, firstLetter(glyphs, i, end), wordText(glyphs, i, end, leftToRightBefore)});
                i = end;
                continue;
            }
            plainUntil = end;
        }
        if (severalGlyphs && glyphs[i].getCharacter() != 0 && i + 1 < count && continuesCharacter(glyphs[i + 1])) {
            std::size_t end = i + 1;
            while (end < count && continuesCharacter(glyphs[end])) ++end;
            spans.push_back({i, end, i, std::u32string(1, static_cast<char32_t>(glyphs[i].getCharacter()))});
            i = end;
            continue;
        }
        ++i;
    }
    return spans;
}

} // namespace nolvar::render::detail
