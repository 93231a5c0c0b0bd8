// JuceMeasurer: the Measurer on the installed fonts. It turns a CharFormat into a FontSpec
// (the installed family that draws it, the em size, style, small capitals and letter spacing),
// a FontSpec into a JUCE font and line metrics, and a text into positioned glyphs and a width.
// The painters and the PDF export shape through the same object, so they draw exactly the
// glyphs and widths the layout measured.
//
// Every level is cached in hash maps that are emptied whole when they reach their cap (20000
// entries; 4000 for shaped texts). One thread at a time uses a measurer; the installed-family
// table behind it is process-wide and locked on its own.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layout/Measurer.h"
#include "model/Props.h"

namespace nolvar::render {

// The measurer's resolved font key.
struct FontSpec {
    std::string family;          // installed family that draws the text
    double sizePx = 14.67;       // em size
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;      // lower-case letters drawn as capitals at 0.7 of the size
    double letterSpacing = 0.0;  // px added after every glyph
    std::string requestedFamily; // what the document asked for; empty in hand-built specs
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
    std::vector<ShapedGlyph> glyphs;
    double width = 0; // total advance, letter spacing included
};

class JuceMeasurer;

// The fonts of one installed-family chain, loaded lazily and in chain order, for one shaping
// call.
struct ChainFonts {
    FontSpec base;
    std::vector<std::string> chain;
    JuceMeasurer* measurer = nullptr;
    std::vector<juce::Font> fonts;
    std::vector<juce::Typeface::Ptr> typefaces;

    const juce::Font& fontAt(std::size_t i);
};

// The index of the chain entry that draws the code point: the first whose typeface has a glyph
// for it (or, below 256, for U+F000 + it, as symbol fonts keep them); 0 when none has.
std::size_t typefaceForChar(ChainFonts& fonts, std::uint32_t codePoint);

// Code points that take the typeface of the character before them and never start a piece.
bool isClusterExtender(std::uint32_t codePoint);

// The measurer's five caches. When a map holds its cap or more entries at the moment a new
// entry is to go in, it is emptied whole first.
struct MeasureCaches {
    static constexpr std::size_t kCap = 20000;
    static constexpr std::size_t kShapesCap = 4000;

    std::unordered_map<std::string, std::vector<std::string>> chains; // requested family as given
    std::unordered_map<std::string, juce::Font> fonts;                // fontKey of normalised spec
    std::unordered_map<std::string, layout::FontMetrics> metrics;     // fontKey of normalised spec
    std::unordered_map<std::u16string, double> widths;                // fontKey, U+0000, display text
    std::unordered_map<std::u16string, std::shared_ptr<const ShapedText>> shapes; // fontKey, U+0000, text
};

class JuceMeasurer final : public layout::Measurer {
public:
    JuceMeasurer();
    ~JuceMeasurer() override;
    JuceMeasurer(const JuceMeasurer&) = delete;
    JuceMeasurer& operator=(const JuceMeasurer&) = delete;

    double textWidth(std::u16string_view text, const model::CharFormat& format) override;
    layout::FontMetrics fontMetrics(const model::CharFormat& format) override;
    // Also has the platform's font list rescanned and the process-wide typefaces dropped
    // (typefaces still held by fonts and shaped texts stay alive).
    void clearCaches() override;
    std::string resolveFamily(std::string_view family) override;

    FontSpec fontSpecFor(const model::CharFormat& format);
    layout::FontMetrics specMetrics(const FontSpec& spec);
    // Its height is the em size and its typeface a fonts::ShapingTypeface (glyph numbers are
    // glyph ids). Draw with it as it is or resized (withHeight): restyling it (boldened, a new
    // typeface name) would make JUCE look up a typeface of its own, whose glyph numbers are
    // code points.
    juce::Font fontFor(const FontSpec& spec);

    // The installed-family chain of a requested family (never empty, no duplicates).
    std::vector<std::string> installedFamilies(std::string_view family);

    // Shapes the display text of a run (capitals applied).
    std::shared_ptr<const ShapedText> shapeText(std::u16string_view text, const model::CharFormat& format);
    // Shapes the text exactly as given; the same text and spec give the same shared object
    // while it stays cached.
    std::shared_ptr<const ShapedText> shapeWithSpec(std::u16string_view text, const FontSpec& spec);
    // A new shaping result that touches no shaped-text cache.
    std::shared_ptr<ShapedText> shapeUncached(std::u16string_view text, const FontSpec& spec);

    std::unique_ptr<MeasureCaches> caches;

private:
    // The cached chain; valid until the next chain is cached.
    const std::vector<std::string>& chainOf(std::string_view family);
};

// Reads the platform's font list once; call it on the main thread before any other thread
// could touch fonts.
void warmUpFonts();

} // namespace nolvar::render
