// JuceMeasurer: the Measurer on the installed fonts. It turns a CharFormat into a FontSpec
// (the installed family that draws it, the em size, style, small capitals and letter spacing),
// a FontSpec into a JUCE font and line metrics, and a text into positioned glyphs and a width.
// The painters and the PDF export shape through the same object, so they draw exactly the
// glyphs and widths the layout measured; what they consume is in fonts/ShapedText.h.
//
// Every level is cached: fonts, metrics and chains in hash maps emptied whole at their cap
// (20000 entries); widths and shaped texts in two-generation caches keyed by numbers and the
// text as given, which forget gradually (fonts/TextCache.h); the advances of a text shaped with
// its context under the text joined with it, so the runs a word is cut into share one entry. One thread at a time uses a measurer; the installed-family
// table behind it is process-wide and locked on its own.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ShapedText.h"
#include "layout/Measurer.h"
#include "model/Props.h"

namespace nolvar::fonts {

struct MeasureCaches;
struct ChainFonts;

class JuceMeasurer final : public layout::Measurer {
public:
    JuceMeasurer();
    ~JuceMeasurer() override;
    JuceMeasurer(const JuceMeasurer&) = delete;
    JuceMeasurer& operator=(const JuceMeasurer&) = delete;

    double textWidth(std::u16string_view text, const model::CharFormat& format) override;
    // Where no letter at the text's ends reaches across to the context (reachesAcross), the
    // text's own width; otherwise the width of its glyphs in the text joined with the context,
    // which is kept.
    double textWidthInContext(std::u16string_view text, const model::CharFormat& format,
                              const layout::TextContext& context) override;
    // reachesAcross of the characters on either side of the cut.
    bool shapesAcross(std::u16string_view before, std::u16string_view after) override;
    layout::FontMetrics fontMetrics(const model::CharFormat& format) override;
    // Also has the platform's font list rescanned and the process-wide typefaces dropped
    // (typefaces still held by fonts and shaped texts stay alive).
    void clearCaches() override;
    std::string resolveFamily(std::string_view family) override;
    layout::TextLevels textLevels(std::u16string_view text) override;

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
    // Shapes the display text of a run to draw it: as shapeText, except that a text with a space
    // in it that is not cached yet (a line's words, which seldom come back whole) is shaped and
    // not kept, so drawing a long document leaves the cache to the words and marks that repeat.
    std::shared_ptr<const ShapedText> shapeForDrawing(std::u16string_view text, const model::CharFormat& format);
    // The same with the format's `FontSpec` already made (fontSpecFor(format)). `rightToLeft`
    // shapes the text as a piece of right-to-left text: one with no right-to-left letter of its
    // own (punctuation between Hebrew words) then runs right to left, mirrored.
    // With a `context` (the text the run's words continue into, layout::TextContext) the text is
    // shaped in it, as the layout measured it with textWidthInContext, and kept nowhere.
    std::shared_ptr<const ShapedText> shapeForDrawing(std::u16string_view text, const model::CharFormat& format,
                                                      const FontSpec& spec, bool rightToLeft = false,
                                                      const layout::TextContext* context = nullptr);
    // Shapes the text exactly as given; the same text and `FontSpec` give the same shared object
    // while it stays cached.
    std::shared_ptr<const ShapedText> shapeWithSpec(std::u16string_view text, const FontSpec& spec);
    // A new shaping result that touches no shaped-text cache; `rightToLeft` as for shapeForDrawing.
    std::shared_ptr<ShapedText> shapeUncached(std::u16string_view text, const FontSpec& spec, bool rightToLeft = false);
    // The text as it stands in its context, its display texts given: shaped as one with `before`
    // and `after`, read with `contextBefore` and `contextAfter` around them, and only the text's
    // own glyphs kept, placed from 0 and summed into the width. The sides that no letter reaches
    // across are left out (reachingContext): without any, shapeUncached's answer.
    std::shared_ptr<ShapedText> shapeUncached(std::u16string_view text, const FontSpec& spec, bool rightToLeft,
                                              const layout::TextContext& context);
    // The fonts along `chain` (the chain shapeUncached walks for the `FontSpec`) in its size and style, loaded
    // as they are asked for; the same object while the chain, size and style stay.
    ChainFonts& chainFonts(const std::vector<std::string>& chain, const FontSpec& spec);

private:
    friend struct MeasurerCacheProbe; // the tests' view of the caches (fonts/tests)
    std::unique_ptr<MeasureCaches> caches;

    // The fonts and metrics maps by fontKey, behind their memos by exact `FontSpec`.
    juce::Font fontByKey(const FontSpec& spec);
    layout::FontMetrics metricsByKey(const FontSpec& spec);
    // The cached chain; valid until the next chain is cached.
    const std::vector<std::string>& chainOf(std::string_view family);
    // The chain shapeUncached walks for a `FontSpec`; valid until the next call.
    const std::vector<std::string>& drawingChain(const FontSpec& spec);
    // The text joined with the sides of `around` (reachingContext's answer, not empty) and shaped
    // as one, read with the context past them: every glyph of the joined text, with where each
    // one's character stands in it in `sources`. Positions and width are left as shaping gave them.
    std::shared_ptr<ShapedText> shapeJoined(std::u16string_view text, const FontSpec& spec, bool rightToLeft,
                                            const layout::TextContext& around, std::vector<std::uint32_t>& sources);
};

// Reads the platform's font list once; call it on the main thread before any other thread
// could touch fonts.
void warmUpFonts();

} // namespace nolvar::fonts
