// ShapingTypeface: a juce::Typeface over one installed face file, shaped by HarfBuzz (standard
// and contextual ligatures off, kerning on) and outlined by FreeType, so that JUCE's
// GlyphArrangement lays out and draws exactly the glyphs that were measured.
//
// Units: a font made from it (fontForSize) has its JUCE height equal to the em size in px, so
// outlines and positions are normalised to 1 em. JUCE's Font::getDescent would answer
// height - ascent, which is not this face's descent: read ascentPerEm/descentPerEm instead.
//
// Glyph numbers are the face's glyph ids. Each code point of a text gets exactly one entry, as
// JUCE pairs glyphs with characters; a code point that the shaper merged into the glyph of the
// character before it (a composed accent) gets kNoGlyph, which draws nothing, and no width.
// A text that one glyph per code point at the pen cannot draw says so (LastShape::plainGlyphs),
// and its glyphs are then placed from shapeRun.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/FontSystem.h"

namespace nolvar::fonts {

class ShapingTypeface : public juce::Typeface {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ShapingTypeface>;
    static constexpr int kNoGlyph = -1;
    // A letter no installed face has, drawn as a box (fonts/MissingLetters.h); a wide one (an
    // ideograph, kana, Hangul) as a box an em wide.
    static constexpr int kMissingLetter = -2;
    static constexpr int kMissingWideLetter = -3;

    // Opens the face; null when the file cannot be read as a font. `name` becomes the JUCE
    // typeface name; bold and italic are the style asked for: when the face lacks them they are
    // simulated in the outlines (advances stay the face's own).
    static Ptr open(const InstalledFace& face, const std::string& name, bool bold, bool italic);

    ~ShapingTypeface() override;

    // A JUCE font of this typeface whose em size is `emPx` (JUCE's floor of 0.1 applies).
    juce::Font fontForSize(float emPx);

    bool hasGlyph(std::uint32_t codePoint) const;
    // The visible characters of Latin-1: U+0021 to U+007E and U+00A1 to U+00FF.
    static bool isVisibleLatin1(std::uint32_t c) { return (c > 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF); }
    // Whether the face has a glyph for every visible character of Latin-1: most text then needs
    // no lookup per character.
    bool drawsLatin1() const { return drawsLatin1_; }

    // Line metrics as fractions of the em: OS/2 typo metrics when the face asks for them
    // (USE_TYPO_METRICS), else OS/2 win metrics, else hhea.
    double ascentPerEm() const { return ascent_; }
    double descentPerEm() const { return descent_; }
    // The advance the face gives a glyph on its own, in ems: no kerning, none of what shaping
    // does in context. 0 for kNoGlyph.
    double advancePerEm(int glyph) const;

    const InstalledFace& face() const { return face_; }

    // One shaped glyph per code point: glyph ids and the pen positions before each code point
    // and after the last, in ems. The last answer on the thread is remembered for JUCE, which
    // asks for the same text twice in a row.
    void shape(const std::u32string& text, std::vector<int>& glyphs, std::vector<double>& offsets) const;
    // As shape, remembering nothing. A line is put together from its words where the face lets
    // it be cut after a space (SpaceSeams), each word shaped once per thread and kept. Returns
    // LastShape::plainGlyphs of the text.
    bool shapeOnce(std::u32string_view text, std::vector<int>& glyphs, std::vector<double>& offsets) const;
    // The text shaped in one call, never from its words: what shapeOnce always equals.
    void shapeWhole(std::u32string_view text, std::vector<int>& glyphs, std::vector<double>& offsets) const;

    // The characters on either side of a text that the shaper reads without shaping them: the
    // letters of the runs a word continues into, which decide the joining forms of the Arabic
    // letters at the text's ends and keep a mark that starts it from standing alone (drawn on a
    // dotted circle). HarfBuzz reads five of them at most on each side.
    struct Context {
        std::u32string_view before;
        std::u32string_view after;
        bool empty() const noexcept { return before.empty() && after.empty(); }
    };
    // As shapeWhole, read in its context and kept nowhere. Returns LastShape::plainGlyphs of the text.
    bool shapeInContext(std::u32string_view text, const Context& context, std::vector<int>& glyphs,
                        std::vector<double>& offsets) const;
    // The thread's last answer, made for `text` if it was not: valid until the thread's next
    // call of shape or shapeRemembered. The layout measures a word and draws it right after, so
    // the same text often comes twice in a row.
    struct LastShape {
        std::uint64_t typeface = 0; // the serial of the typeface that answered; 0 for none
        std::u32string text;
        std::vector<int> glyphs;
        std::vector<double> offsets;
        // False when the shaper gave some code point more than one glyph (a character the face
        // draws as a letter and its marks, a vowel sign put before its consonant) or moved a
        // glyph off its pen position (a mark set on its letter): one glyph a code point at the
        // pen then draws the text wrongly, and it has to be placed from shapeRun's glyphs.
        bool plainGlyphs = true;
    };
    const LastShape& shapeRemembered(std::u32string_view text) const;

    // One glyph of a run shaped with its own direction and script, all lengths in ems.
    struct RunGlyph {
        int glyph = 0;
        std::uint32_t cluster = 0; // index of the first code point the glyph stands for
        double advance = 0;
        double xOffset = 0;
        double yOffset = 0; // upwards
    };
    // Every glyph HarfBuzz gives for the text shaped in the direction and script (an
    // hb_script_t), in visual order, left to right. A right-to-left Arabic or Hebrew text is put
    // together from its words where the face lets it be cut after a space (SpaceSeams, set right
    // to left), each word shaped once per thread and kept: the painters shape every such line
    // again, and its words are what repeat.
    std::vector<RunGlyph> shapeRun(std::u32string_view text, bool rightToLeft, std::uint32_t script) const;
    // The text shaped in one call, never from its words: what shapeRun always equals. With a
    // context, read in it.
    std::vector<RunGlyph> shapeRunWhole(std::u32string_view text, bool rightToLeft, std::uint32_t script,
                                        const Context& context = {}) const;

    // juce::Typeface
    float getAscent() const override { return static_cast<float>(ascent_); }
    float getDescent() const override { return static_cast<float>(descent_); }
    float getHeightToPointsFactor() const override { return 1.0f; }
    float getStringWidth(const juce::String& text) override;
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isSuitableForFont(const juce::Font&) const override { return true; }

private:
    struct Impl;
    ShapingTypeface(const std::string& name, const std::string& style);
    bool drawsLatin1_ = false;

    // Glyphs and advances (font units) of a text of several words, from its words; false when
    // the text cannot be cut or its script has a shaper of its own.
    bool shapeByWords(std::u32string_view text, std::vector<int>& glyphs, std::vector<std::int32_t>& advances,
                      bool& plainGlyphs) const;
    void pensFromAdvances(const std::vector<std::int32_t>& advances, std::vector<double>& offsets) const;

    std::unique_ptr<Impl> impl_;
    InstalledFace face_;
    double ascent_ = 0.8;
    double descent_ = 0.2;
    std::uint64_t serial_ = 0; // unique for the process, unlike an address
};

// The text of a juce::String as code points, exactly as JUCE walks it when it pairs glyphs with
// characters.
std::u32string codePointsOf(const juce::String& text);

} // namespace nolvar::fonts
