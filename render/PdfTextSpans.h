// PdfTextSpans: the stretches of a shaped text's glyphs whose text the PDF gives a reader whole,
// in a marked-content span with an ActualText, instead of glyph by glyph through the fonts'
// ToUnicode maps.
//
// Readers that take text from a PDF find words by where each glyph stands: a glyph drawn
// almost where the one before it starts, or away from where that one ends, begins a new word
// for them. Two kinds of stretches would so be cut:
// - a character the face draws with several glyphs (a vowel in two parts, an accent the face
//   adds to its letter): the glyphs after its first map to no text of their own. The span holds
//   the character's glyphs and its text is that character.
// - a right-to-left word with marks (Hebrew points, Arabic vowel signs): the run's glyphs stand
//   last character first, so each letter's marks are drawn before it, set back over it, and a
//   mark stands where no letter of the word would. The span holds the word (the run's glyphs up
//   to a space) and its text is their characters in the order the glyphs stand, as their codes
//   would read, so a reader that turns a right-to-left line round gives each letter before its
//   marks. A reader takes the span's place from its first glyph drawn and its end from its
//   last: the word's first letter is drawn first, before the marks set back over it, so the
//   span starts at the word's left edge on its baseline and ends where its last letter does.
//   Words without marks are left to the fonts' ToUnicode maps, as are left-to-right marks,
//   which come after their letter and read right already.
//   A reader of a left-to-right page turns round only the stretches that start at a
//   right-to-left letter: a mark standing first, right of left-to-right text or a digit, would
//   stay with that text, cut from its word. A word whose text would so start with a mark (its
//   last character a mark) gets a right-to-left mark (U+200F) before it, read after the word
//   once the stretch is turned round.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fonts/ShapedText.h"

namespace nolvar::render::detail {

struct ActualTextSpan {
    std::size_t begin = 0; // glyph indices, end exclusive
    std::size_t end = 0;
    std::size_t first = 0; // the glyph drawn first; the others follow in order
    std::u32string text;
};

// The spans of the text's glyphs, in order and never overlapping; none for most texts, which
// are looked at once and cost nothing more. `leftToRightBefore`: what stands just left of the
// text on its line ends in left-to-right text (a letter or a digit), as a glyph of the text
// that is not right-to-left does for the glyphs after it.
std::vector<ActualTextSpan> actualTextSpans(const fonts::ShapedText& text, bool leftToRightBefore = false);

} // namespace nolvar::render::detail
