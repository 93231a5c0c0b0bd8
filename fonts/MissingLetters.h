// Letters no installed face has. Where the face left to draw them shows its missing glyph as
// nothing (an empty .notdef, as many PostScript-derived faces have), each is drawn as a box a
// letter wide (ShapingTypeface::kMissingLetter) and measured so, rather than left as a blank
// gap; and the font report counts them by script, so a user knows which font to install.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "model/Document.h"

namespace nolvar::fonts {

class ShapingTypeface;

// Characters that draw nothing of their own (controls, spaces, invisible format characters):
// never a reason to look for another face, and never a missing letter.
bool drawsNothing(std::uint32_t c);

// The spaces of Unicode (U+0020, the no-break spaces, the typographic spaces U+2000 to U+200A,
// U+205F, the ideographic space U+3000...): drawn blank, as wide as the shaper makes them, never
// boxed and never counted as missing letters, whatever face draws them.
bool isSpaceCharacter(std::uint32_t c);

// Whether a character takes a whole em in East Asian text: ideographs, kana, Hangul, their
// punctuation and the full-width forms.
bool isWideLetter(std::uint32_t c);

// Whether no installed face has a glyph for the code point (the faces fallback looks in).
bool noInstalledFaceHas(std::uint32_t c);

// Whether the face's missing glyph has no outline: letters it lacks would vanish.
bool missingGlyphIsBlank(ShapingTypeface& face);

// The glyph a missing letter is drawn with: ShapingTypeface::kMissingWideLetter for a wide
// letter, else kMissingLetter.
int missingLetterGlyph(std::uint32_t c);

// The advance of a missing letter's box, in ems: one em for a wide letter's; else the face's
// digit zero, a letter's width in every text face, or half an em in a face without one.
double missingLetterAdvance(const ShapingTypeface& face, int glyph);

// The box's outline in ems, as glyph outlines are held (origin at the pen on the baseline, y
// down): a frame inside the advance, from the baseline to most of the ascent.
juce::Path missingLetterOutline(const ShapingTypeface& face, int glyph);

// Missing letters of one script, as the report names it in Spanish.
struct MissingScript {
    std::string name;           // "japonesa", "etíope"...; empty for symbols of no script
    std::uint64_t letters = 0;  // occurrences in the text

    friend bool operator==(const MissingScript&, const MissingScript&) = default;
};

// The letters of the document's paragraphs (body, cells, headers, footers and notes alike)
// for which `missing` answers true, by script in first-met order. Characters that draw nothing,
// spaces, and marks that extend a cluster are not counted (an emoji modifier with nothing to
// modify is a letter of its own). Ideographs count as Japanese where the
// missing letters hold kana, else as Chinese; the CJK punctuation and full-width forms count
// with them.
std::vector<MissingScript> countMissingLetters(const model::Document& document,
                                               const std::function<bool(std::uint32_t)>& missing);

// The one Spanish warning line for the counts; nothing when there are none.
std::vector<std::string> missingLetterWarnings(const std::vector<MissingScript>& scripts);

} // namespace nolvar::fonts
