// What the painters and the PDF font writer consume from the measurer: the resolved font of a
// text and its positioned glyphs, each with the typeface and glyph id that really drew it.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nolvar::fonts {

// The measurer's resolved font key.
struct FontSpec {
    std::string family;          // installed family that draws the text
    double sizePx = 14.67;       // em size
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;      // lower-case letters drawn as capitals at 0.7 of the size
    double letterSpacing = 0.0;  // px added after every glyph
    std::string requestedFamily; // what the document asked for; empty in hand-built `FontSpec`s
};

// family, then "|%.4f|%d%d%d|%.4f" of size, bold, italic, small caps and letter spacing, then
// "|" and the requested family.
std::string fontKey(const FontSpec& spec);

struct ShapedGlyph {
    // x from the start of the text, baseline at y 0. Its font is the one that really drew it,
    // which differs from `font` where the platform substituted a face for a missing glyph.
    juce::PositionedGlyph glyph;
    juce::Font font;    // the chain entry's font that was asked to draw this glyph's piece
    float advance = 0;  // right edge minus left edge
    std::int32_t index = 0; // running number within one shaping call
    // JUCE keeps the glyph number and the drawing font private, and the painters and the PDF
    // export need both: the glyph id in `typeface` (ShapingTypeface::kNoGlyph draws nothing)
    // and the typeface that drew it, whose em size is the drawing font's height.
    int glyphNumber = 0;
    juce::Typeface::Ptr typeface;
    float emSize = 0;
};

// The positioned glyphs of one shaped text; immutable once built and shared read-only.
struct ShapedText {
    // In visual order, left to right: text order for left-to-right text; a right-to-left run's
    // glyphs stand from its last character to its first.
    std::vector<ShapedGlyph> glyphs;
    double width = 0; // total advance, letter spacing included
};

} // namespace nolvar::fonts
