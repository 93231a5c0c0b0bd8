// One measurer shaping texts one after the other gives each the glyphs a new measurer gives it
// alone: what it remembers from the text before (the last shaping answer, the chain and the
// chain's fonts) never leaks into the next one.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fonts/JuceMeasurer.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;
using nolvar::test::HermeticFonts;

namespace {

struct Step {
    const char* name;
    std::u16string text;
    const char* family;
    double sizePx;
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;
    const char* requested = "";
};

FontSpec specOf(const Step& step)
{
    FontSpec spec;
    spec.family = step.family;
    spec.requestedFamily = step.requested;
    spec.sizePx = step.sizePx;
    spec.bold = step.bold;
    spec.italic = step.italic;
    spec.smallCaps = step.smallCaps;
    return spec;
}

std::string typefaceName(const juce::Typeface::Ptr& typeface)
{
    return typeface ? typeface->getName().toStdString() + "/" + typeface->getStyle().toStdString() : "";
}

void expectSameGlyphs(const ShapedText& got, const ShapedText& want)
{
    ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.width), std::bit_cast<std::uint64_t>(want.width));
    for (std::size_t i = 0; i < want.glyphs.size(); ++i) {
        const ShapedGlyph& g = got.glyphs[i];
        const ShapedGlyph& w = want.glyphs[i];
        EXPECT_EQ(g.glyphNumber, w.glyphNumber) << i;
        EXPECT_EQ(g.getCharacter(), w.getCharacter()) << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(g.getLeft()), std::bit_cast<std::uint32_t>(w.getLeft())) << i;
        EXPECT_EQ(g.getBaselineY(), w.getBaselineY()) << i;
        EXPECT_EQ(g.isWhitespace(), w.isWhitespace()) << i;
        EXPECT_EQ(g.advance, w.advance) << i;
        EXPECT_EQ(g.emSize, w.emSize) << i;
        EXPECT_EQ(got.askedFont(g).getHeight(), want.askedFont(w).getHeight()) << i;
        EXPECT_EQ(typefaceName(got.typeface(g)), typefaceName(want.typeface(w))) << i;
        EXPECT_EQ(typefaceName(got.askedFont(g).getTypefacePtr()), typefaceName(want.askedFont(w).getTypefacePtr())) << i;
    }
}

// Shaped by a new measurer on a thread of its own, where nothing was shaped before.
std::shared_ptr<ShapedText> shapedAlone(const Step& step)
{
    std::shared_ptr<ShapedText> shaped;
    std::thread([&] { shaped = JuceMeasurer().shapeUncached(step.text, specOf(step)); }).join();
    return shaped;
}

} // namespace

TEST_F(HermeticFonts, ShapingInSequenceMatchesShapingAlone)
{
    // Neighbours share what a memo could wrongly carry over: the same text in another face or
    // style, the same face at another size, a chain with a fallback entry, small capitals that
    // switch sizes inside one text, and the same text twice.
    const std::vector<Step> steps = {
        {"a kerned text", u"AVATAR To Ty", "Nolvar Test Sans", 20.48},
        {"the same text in another face", u"AVATAR To Ty", "DejaVu Sans", 20.48},
        {"the same text in the first face again", u"AVATAR To Ty", "Nolvar Test Sans", 20.48},
        {"the same text bold", u"AVATAR To Ty", "Nolvar Test Sans", 20.48, true},
        {"the same text at another size", u"AVATAR To Ty", "Nolvar Test Sans", 13.37},
        {"a fallback character at that size", u"a\u00F1b AV", "Nolvar Test Sans", 13.37},
        {"the fallback at the first size", u"a\u00F1b AV", "Nolvar Test Sans", 20.48},
        {"the fallback in italic", u"a\u00F1b AV", "Nolvar Test Sans", 20.48, false, true},
        {"small capitals", u"Small Caps a\u00F1b", "Nolvar Test Sans", 20.48, false, false, true},
        {"the same without small capitals", u"Small Caps a\u00F1b", "Nolvar Test Sans", 20.48},
        {"a requested family that differs", u"Hola mundo", "Nolvar Test Sans", 20.48, false, false, false,
         "Nolvar Test Greek"},
        {"a combining mark after a letter", u"e\u0301 a\u0300", "Nolvar Test Sans", 20.48},
        {"right to left inside left to right", u"ab \u05D0\u05D1 cd", "DejaVu Sans", 15.0},
        {"the same text twice in a row", u"ab \u05D0\u05D1 cd", "DejaVu Sans", 15.0},
        {"an empty text", u"", "Nolvar Test Sans", 20.48},
        {"after the empty text", u"AVATAR To Ty", "Nolvar Test Sans", 20.48},
    };

    std::vector<std::shared_ptr<ShapedText>> alone;
    for (const Step& step : steps) alone.push_back(shapedAlone(step));

    JuceMeasurer sequence;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        expectSameGlyphs(*sequence.shapeUncached(steps[i].text, specOf(steps[i])), *alone[i]);
    }
}

TEST_F(HermeticFonts, ShapingAfterClearingTheCachesMatchesShapingAlone)
{
    // Clearing forgets the chain and its fonts with everything else.
    const Step step{"fallback", u"a\u00F1b AV", "Nolvar Test Sans", 20.48};
    JuceMeasurer measurer;
    const auto before = measurer.shapeUncached(step.text, specOf(step));
    measurer.clearCaches();
    const auto after = measurer.shapeUncached(step.text, specOf(step));
    expectSameGlyphs(*after, *shapedAlone(step));
    expectSameGlyphs(*after, *before);
}
