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

// One glyph of a shaped text. Its position and width follow juce::PositionedGlyph (anchor x
// from the start of the text, baseline y at 0, the same float steps) without a juce::Font of
// its own: a line's glyphs share a handful of fonts, held once by their ShapedText, so building
// and dropping the glyphs of every drawn line costs no reference counting.
struct ShapedGlyph {
    juce::juce_wchar character = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    bool whitespace = false;
    // The glyph stands in a right-to-left run, whose clusters come last character first: a
    // letter's marks stand before it, set back over it.
    bool rightToLeft = false;
    // Indexes into ShapedText::fonts: the font that really drew the glyph, which differs from
    // the chain entry's font asked to draw its piece where a face was substituted for a
    // missing glyph.
    std::uint16_t drawnWith = 0;
    std::uint16_t askedWith = 0;
    float advance = 0;  // right edge minus left edge
    std::int32_t index = 0; // running number within one shaping call
    // The glyph id in the typeface that drew it (ShapingTypeface::kNoGlyph draws nothing) and
    // that typeface's em size, the drawing font's height.
    int glyphNumber = 0;
    float emSize = 0;

    float getLeft() const noexcept { return x; }
    float getRight() const noexcept { return x + w; }
    float getBaselineY() const noexcept { return y; }
    juce::juce_wchar getCharacter() const noexcept { return character; }
    bool isWhitespace() const noexcept { return whitespace; }
    void moveBy(float dx, float dy) noexcept
    {
        x += dx;
        y += dy;
    }
};

// A combining mark (general category Mn, Mc or Me): the points and vowel signs set on a letter.
bool isCombiningMark(juce::juce_wchar c);

// A font some glyphs of a text name, with the typeface that draws with it.
struct ShapedFont {
    juce::Font font;
    juce::Typeface::Ptr typeface;
};

// The positioned glyphs of one shaped text; immutable once built and shared read-only.
struct ShapedText {
    // In visual order, left to right: text order for left-to-right text; a right-to-left run's
    // glyphs stand from its last character to its first.
    std::vector<ShapedGlyph> glyphs;
    std::vector<ShapedFont> fonts;
    double width = 0; // total advance, letter spacing included

    // The index of the font drawn with `typeface` (its own typeface when null), added at the
    // end when the text holds no such font yet.
    std::uint16_t fontIndex(const juce::Font& font, juce::Typeface::Ptr typeface = nullptr);

    const juce::Font& drawingFont(const ShapedGlyph& glyph) const { return fonts[glyph.drawnWith].font; }
    const juce::Font& askedFont(const ShapedGlyph& glyph) const { return fonts[glyph.askedWith].font; }
    // The typeface that drew the glyph, whose glyph ids glyphNumber counts in.
    const juce::Typeface::Ptr& typeface(const ShapedGlyph& glyph) const { return fonts[glyph.drawnWith].typeface; }
    // The glyph as JUCE draws and outlines it.
    juce::PositionedGlyph positioned(const ShapedGlyph& glyph) const;
    // Appends a glyph drawn with fonts[drawnWith] (of height emSize) and asked of
    // fonts[askedWith], placed as juce::PositionedGlyph would hold it; returns it for the caller
    // to finish.
    ShapedGlyph& add(std::uint16_t drawnWith, std::uint16_t askedWith, float emSize, juce::juce_wchar character,
                     int glyphNumber, float x, float y, float w, bool whitespace);
};

inline ShapedGlyph& ShapedText::add(std::uint16_t drawnWith, std::uint16_t askedWith, float emSize,
                                    juce::juce_wchar character, int glyphNumber, float x, float y, float w,
                                    bool whitespace)
{
    ShapedGlyph& glyph = glyphs.emplace_back();
    glyph.character = character;
    glyph.x = x;
    glyph.y = y;
    glyph.w = w;
    glyph.whitespace = whitespace;
    glyph.drawnWith = drawnWith;
    glyph.askedWith = askedWith;
    glyph.glyphNumber = glyphNumber;
    glyph.emSize = emSize;
    return glyph;
}

} // namespace nolvar::fonts
