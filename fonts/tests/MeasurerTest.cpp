/*
 * Tests how text becomes placed glyphs, and how widths, metrics, fonts and shaped texts are
 * cached. A CharFormat passes through fontSpecFor, which gives a FontSpec in pixels with an
 * installed family; shapeWithSpec turns text and spec into a shared ShapedText, and textWidth
 * gives the same width through a cache of its own. shapeUncached serves as the reference for both.
 * MeasurerCacheProbe reads the private caches where their growth matters. Installed families and
 * typefaces are shared by the process, so each test picks its font set through the fixture before
 * it creates a measurer.
 */
#include "fonts/JuceMeasurer.h"

#include <bit>
#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "core/Json.h"
#include "core/Unicode.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/tests/MeasurerCacheProbe.h"
#include "layout/DisplayText.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;
using nolvar::core::Json;
using nolvar::fonts::ShapingTypeface;
using nolvar::test::HermeticFonts;
using nolvar::test::SystemFonts;
using nolvar::model::CharFormat;

namespace {

// The size is in points and the family is as the user typed it; fontSpecFor converts the one and
// resolves the other.
CharFormat format(const char* family, double size = 11)
{
    CharFormat f;
    f.font = family;
    f.size = size;
    return f;
}

// Skips fontSpecFor, so the size is in pixels and no conversion or rounding comes between the test
// and the shaper.
FontSpec spec(const char* family, double sizePx = 20.48)
{
    FontSpec s;
    s.family = family;
    s.sizePx = sizePx;
    return s;
}

// Names the face whose outline is drawn. It can differ from the face that was asked, when the
// platform supplies a substitute; a glyph without a typeface gives an empty name.
std::string drawnBy(const ShapedText& text, const ShapedGlyph& glyph)
{
    const juce::Typeface::Ptr& typeface = text.typeface(glyph);
    return typeface ? typeface->getName().toStdString() : "";
}
// Names the chain entry that the glyph's text was handed to, whether or not that face could draw
// it.
std::string askedFont(const ShapedText& text, const ShapedGlyph& glyph)
{
    return text.askedFont(glyph).getTypefacePtr()->getName().toStdString();
}

double advanceSum(const ShapedText& text)
{
    double sum = 0;
    for (const auto& g : text.glyphs) sum += g.advance;
    return sum;
}

// A 20.48 px em makes one font unit of these 2048-unit fonts 0.01 px.
constexpr double kUnit = 0.01;

} // namespace

TEST_F(HermeticFonts, WidthIsTheSumOfShapedAdvances)
{
    JuceMeasurer measurer;
    const auto shaped = measurer.shapeWithSpec(u"abc", spec("Nolvar Test Sans"));
    ASSERT_EQ(shaped->glyphs.size(), 3u);
    // 1255 font units at 0.01 px each make 12.55 px.
    EXPECT_NEAR(shaped->glyphs[0].advance, 1255 * kUnit, 1e-3); // DejaVu Sans "a"
    EXPECT_NEAR(shaped->width, advanceSum(*shaped), 1e-9);
    double x = 0;
    for (std::size_t i = 0; i < shaped->glyphs.size(); ++i) {
        const auto& g = shaped->glyphs[i];
        // In this plain text each character gives one glyph, so the index runs along with i.
        EXPECT_EQ(g.index, static_cast<int>(i));
        // x holds the sum of the advances before this glyph and grows at the end of the round, so
        // the first glyph must stand at 0.
        EXPECT_NEAR(g.getLeft(), x, 1e-3);
        EXPECT_EQ(drawnBy(*shaped, g), "Nolvar Test Sans");
        EXPECT_GT(g.glyphNumber, 0);
        EXPECT_NEAR(g.emSize, 20.48f, 1e-4);
        x += g.advance;
    }
    // The glyph numbers are the face's own: JUCE draws the measured outlines.
    juce::Path path;
    shaped->positioned(shaped->glyphs[0]).createPath(path);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_GT(path.getBounds().getWidth(), 5.0f);
}

TEST_F(HermeticFonts, KerningIsApplied)
{
    JuceMeasurer measurer;
    const auto pair = measurer.shapeWithSpec(u"AV", spec("Nolvar Test Sans"));
    const auto a = measurer.shapeWithSpec(u"A", spec("Nolvar Test Sans"));
    const auto v = measurer.shapeWithSpec(u"V", spec("Nolvar Test Sans"));
    // The margin of 0.5 px is 50 font units, far more than rounding could produce, so the pair
    // must really have been drawn together.
    EXPECT_LT(pair->width, a->width + v->width - 0.5);
}

TEST_F(HermeticFonts, PerCharacterFallbackAlongTheChain)
{
    JuceMeasurer measurer;
    // ñ is missing from Nolvar Test Sans; DejaVu Sans, the chain's second entry, has it.
    const auto shaped = measurer.shapeWithSpec(u"añb", spec("Nolvar Test Sans"));
    ASSERT_EQ(shaped->glyphs.size(), 3u);
    EXPECT_EQ(drawnBy(*shaped, shaped->glyphs[0]), "Nolvar Test Sans");
    EXPECT_EQ(drawnBy(*shaped, shaped->glyphs[1]), "DejaVu Sans");
    // Asked and drawn agree here because the chain was searched before shaping: the ñ was handed
    // straight to the second entry, unlike a substitution by the platform.
    EXPECT_EQ(askedFont(*shaped, shaped->glyphs[1]), "DejaVu Sans");
    EXPECT_EQ(drawnBy(*shaped, shaped->glyphs[2]), "Nolvar Test Sans");
    // The text is shaped in three runs, and each run has to begin where the one before it ended.
    EXPECT_NEAR(shaped->glyphs[1].getLeft(), shaped->glyphs[0].advance, 1e-3);
    EXPECT_NEAR(shaped->width, advanceSum(*shaped), 1e-9);
    for (const auto& g : shaped->glyphs) EXPECT_GT(g.glyphNumber, 0);
}

TEST_F(HermeticFonts, CombiningMarkStaysWithItsLetter)
{
    JuceMeasurer measurer;
    // DejaVu Sans has U+0301 and Nolvar Test Sans has not; the mark still goes with its letter.
    const auto shaped = measurer.shapeWithSpec(u"e\u0301", spec("Nolvar Test Sans"));
    // The letter and its mark stay two glyphs, since the face has no composed form to offer.
    // Choosing a face for each character alone would send the mark to DejaVu Sans and set it by
    // another face's rules.
    ASSERT_EQ(shaped->glyphs.size(), 2u);
    EXPECT_EQ(askedFont(*shaped, shaped->glyphs[0]), "Nolvar Test Sans");
    EXPECT_EQ(askedFont(*shaped, shaped->glyphs[1]), "Nolvar Test Sans");
    EXPECT_EQ(drawnBy(*shaped, shaped->glyphs[1]), "Nolvar Test Sans");
    // Alone, the mark goes to the entry that has it.
    const auto mark = measurer.shapeWithSpec(u"\u0301", spec("Nolvar Test Sans"));
    ASSERT_EQ(mark->glyphs.size(), 1u);
    EXPECT_EQ(askedFont(*mark, mark->glyphs[0]), "DejaVu Sans");
}

TEST_F(HermeticFonts, PlatformSubstitutesWhenNoChainEntryHasTheGlyph)
{
    JuceMeasurer measurer;
    // No chain entry has α; the platform finds the one installed face that does.
    const auto shaped = measurer.shapeWithSpec(u"aα", spec("Nolvar Test Sans"));
    ASSERT_EQ(shaped->glyphs.size(), 2u);
    EXPECT_EQ(askedFont(*shaped, shaped->glyphs[1]), "Nolvar Test Sans"); // the chain's first entry was asked
    EXPECT_EQ(drawnBy(*shaped, shaped->glyphs[1]), "Nolvar Test Greek");
    EXPECT_GT(shaped->glyphs[1].glyphNumber, 0); // not the missing-glyph box
    EXPECT_GT(shaped->glyphs[1].advance, 5.0f);
    juce::Path path;
    shaped->positioned(shaped->glyphs[1]).createPath(path);
    EXPECT_FALSE(path.isEmpty());

    // A character that nothing installed has is drawn by the first entry.
    const auto missing = measurer.shapeWithSpec(u"\u4E2D", spec("Nolvar Test Sans"));
    ASSERT_EQ(missing->glyphs.size(), 1u);
    EXPECT_EQ(drawnBy(*missing, missing->glyphs[0]), "Nolvar Test Sans");
    // Glyph 0 is the face's missing-glyph box, so the character keeps a visible place instead of
    // vanishing.
    EXPECT_EQ(missing->glyphs[0].glyphNumber, 0);
}

TEST_F(HermeticFonts, Latin1CoverageIsWhatEachCharacterAnswers)
{
    // Shaping skips the per-character lookup for visible Latin-1 in a face that has all of it:
    // the shortcut must say what the lookups say, for faces with and without that coverage.
    JuceMeasurer measurer;
    for (const char* family : {"Nolvar Test Sans", "Nolvar Test Greek", "Nolvar Test Symbol", "DejaVu Sans"}) {
        const auto shaped = measurer.shapeWithSpec(u"x", spec(family));
        // The cast gives access to hasGlyph and drawsLatin1, which the plain JUCE typeface does
        // not offer.
        auto* typeface = dynamic_cast<ShapingTypeface*>(shaped->typeface(shaped->glyphs.at(0)).get());
        ASSERT_NE(typeface, nullptr) << family;
        bool all = true;
        // The test inside the loop leaves out 0x7F to 0xA0, that is DEL, the C1 controls and the
        // no-break space. A single missing character among the others turns the expected answer to
        // false.
        for (std::uint32_t c = 0x21; c <= 0xFF; ++c)
            if (c < 0x7F || c > 0xA0) all = all && typeface->hasGlyph(c);
        EXPECT_EQ(typeface->drawsLatin1(), all) << family;
    }
}

TEST_F(HermeticFonts, SymbolFontGlyphsInThePrivateUseBlock)
{
    JuceMeasurer measurer;
    const auto shaped = measurer.shapeWithSpec(u"AB", spec("Nolvar Test Symbol"));
    ASSERT_EQ(shaped->glyphs.size(), 2u);
    for (const auto& g : shaped->glyphs) {
        // The face that was asked must be the symbol font as well: the coverage check has to
        // recognise its letters, or the text would move on to the next chain entry.
        EXPECT_EQ(askedFont(*shaped, g), "Nolvar Test Symbol");
        EXPECT_EQ(drawnBy(*shaped, g), "Nolvar Test Symbol");
        EXPECT_GT(g.glyphNumber, 0);
    }
}

TEST_F(HermeticFonts, SmallCapitals)
{
    JuceMeasurer measurer;
    FontSpec caps = spec("Nolvar Test Sans");
    caps.smallCaps = true;
    // Lower-case letters become capitals at 0.7 of the size, here 14.336 px, while the capital A,
    // the space and the digits stay at 20.48 px. The eight characters still give eight glyphs.
    const auto shaped = measurer.shapeWithSpec(u"Año 2024", caps);
    ASSERT_EQ(shaped->glyphs.size(), 8u);
    const float full = 20.48f;
    const float reduced = static_cast<float>(20.48 * 0.7);
    const float expectedSizes[] = {full, reduced, reduced, full, full, full, full, full};
    const juce::juce_wchar expectedChars[] = {'A', 0xD1, 'O', ' ', '2', '0', '2', '4'};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(shaped->askedFont(shaped->glyphs[i]).getHeight(), expectedSizes[i], 1e-3) << i;
        EXPECT_EQ(shaped->glyphs[i].getCharacter(), expectedChars[i]) << i;
    }
    EXPECT_EQ(askedFont(*shaped, shaped->glyphs[1]), "DejaVu Sans"); // Ñ falls back like ñ would

    FontSpec reducedSpec = spec("Nolvar Test Sans", 20.48 * 0.7);
    // The size changes twice, so the text falls into the runs "A", "ÑO" and " 2024". Shaping them
    // apart gives the same total, which shows that no kerning reaches across a change of size.
    const double expected = measurer.shapeWithSpec(u"A", spec("Nolvar Test Sans"))->width
        + measurer.shapeWithSpec(u"ÑO", reducedSpec)->width
        + measurer.shapeWithSpec(u" 2024", spec("Nolvar Test Sans"))->width;
    EXPECT_NEAR(shaped->width, expected, 1e-6);
    EXPECT_NEAR(shaped->glyphs[3].getLeft(),
                shaped->glyphs[0].advance + shaped->glyphs[1].advance + shaped->glyphs[2].advance, 1e-3);
}

TEST_F(HermeticFonts, LetterSpacing)
{
    JuceMeasurer measurer;
    const auto plain = measurer.shapeWithSpec(u"abc", spec("Nolvar Test Sans"));
    FontSpec spaced = spec("Nolvar Test Sans");
    // Spacing moves the glyphs but stays out of their advances: the third glyph shifts by 2 × 2 =
    // 4 px. The width grows by 6 px, so the last glyph is followed by spacing too, and summing the
    // advances would come out short.
    spaced.letterSpacing = 2;
    const auto shaped = measurer.shapeWithSpec(u"abc", spaced);
    ASSERT_EQ(shaped->glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(shaped->glyphs[i].getLeft(), plain->glyphs[i].getLeft() + 2.0 * i, 1e-4);
        EXPECT_FLOAT_EQ(shaped->glyphs[i].advance, plain->glyphs[i].advance);
    }
    EXPECT_NEAR(shaped->width, plain->width + 6, 1e-4);
}

TEST_F(HermeticFonts, ShapedTextsAreCachedAndShared)
{
    JuceMeasurer measurer;
    const auto first = measurer.shapeWithSpec(u"hola", spec("Nolvar Test Sans"));
    const auto second = measurer.shapeWithSpec(u"hola", spec("Nolvar Test Sans"));
    // The same pointer, not merely equal contents: the second call returns the stored text.
    EXPECT_EQ(first.get(), second.get());
    FontSpec other = spec("Nolvar Test Sans");
    // The requested family is part of the key even though the same installed face would draw the
    // text.
    other.requestedFamily = "Something";
    EXPECT_NE(measurer.shapeWithSpec(u"hola", other).get(), first.get());

    // shapeText applies the display text; textWidth never stores shaped texts.
    CharFormat caps = format("Nolvar Test Sans");
    caps.allCaps = true;
    EXPECT_EQ(measurer.shapeText(u"hola", caps)->glyphs[0].getCharacter(), 'H');
    // Counted before the width is measured. Measuring a new word must leave this number unchanged,
    // so layout work does not push texts kept for drawing out of the cache.
    const std::size_t shapes = MeasurerCacheProbe::of(measurer).shapes.size();
    EXPECT_GT(measurer.textWidth(u"adiós", format("Nolvar Test Sans")), 0.0);
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).shapes.size(), shapes);

    // Held results outlive the cache.
    measurer.clearCaches();
    // The caller shares ownership with the cache, so clearing drops the cache's share alone.
    EXPECT_EQ(first->glyphs.size(), 4u);
}

TEST_F(HermeticFonts, TextWidthAndItsCaches)
{
    JuceMeasurer measurer;
    // An empty text has to return before any font is looked up, which is why the four caches are
    // still empty below.
    EXPECT_EQ(measurer.textWidth(u"", format("Nolvar Test Sans")), 0.0);
    for (std::size_t size : {MeasurerCacheProbe::of(measurer).chains.size(), MeasurerCacheProbe::of(measurer).fonts.size(),
                             MeasurerCacheProbe::of(measurer).metrics.size(), MeasurerCacheProbe::of(measurer).widths.size()})
        EXPECT_EQ(size, 0u);

    CharFormat plain = format("Nolvar Test Sans");
    const double width = measurer.textWidth(u"hola", plain);
    // The width through the cache has to match the shaped text for the very spec that fontSpecFor
    // derives from the format.
    EXPECT_NEAR(width, measurer.shapeWithSpec(u"hola", measurer.fontSpecFor(plain))->width, 1e-9);
    const std::size_t widths = MeasurerCacheProbe::of(measurer).widths.size();
    const std::size_t fonts = MeasurerCacheProbe::of(measurer).fonts.size();

    // Colour, underline and highlight are not part of the font.
    CharFormat coloured = plain;
    coloured.color = "#FF0000";
    coloured.underline = "single";
    coloured.highlight = "yellow";
    // An exact comparison, because the answer should be the cached number itself; the unchanged
    // sizes below confirm that no new entry was made.
    EXPECT_EQ(measurer.textWidth(u"hola", coloured), width);
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).widths.size(), widths);
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).fonts.size(), fonts);

    // Small capitals and letter spacing change widths, not metrics.
    CharFormat small = plain;
    small.smallCaps = true;
    CharFormat spaced = plain;
    spaced.effect = Json::object({{"spacing", 1.5}});
    // Four letters with 1.5 px each add 6 px, and the font cache does not grow because spacing is
    // not a property of the font.
    EXPECT_NEAR(measurer.textWidth(u"hola", spaced), width + 6, 1e-4);
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).fonts.size(), fonts);
    EXPECT_LT(measurer.textWidth(u"hola", small), width);
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).fonts.size(), fonts + 1); // the capitals' reduced size
    const auto metrics = measurer.fontMetrics(plain);
    for (const CharFormat& f : {small, spaced}) {
        // Line height must not depend on small capitals or spacing, or a line would change height
        // when either is switched on.
        EXPECT_EQ(measurer.fontMetrics(f).ascent, metrics.ascent);
        EXPECT_EQ(measurer.fontMetrics(f).descent, metrics.descent);
    }
    // The three formats share one entry, so the metrics key leaves out both capitals and spacing.
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).metrics.size(), 1u);

    // All capitals are measured as displayed.
    CharFormat caps = plain;
    caps.allCaps = true;
    // The text is turned into its displayed form before it is measured, hence the exact match with
    // the word typed in capitals.
    EXPECT_EQ(measurer.textWidth(u"hola", caps), measurer.textWidth(u"HOLA", plain));
}

TEST_F(HermeticFonts, CachedWidthsEqualUncachedShapingToTheLastBit)
{
    // Formats that each change a part of the key: family as asked, size, sub/superscript,
    // weight, slant, capitals, spacing.
    std::vector<CharFormat> formats;
    for (const char* family : {"Nolvar Test Sans", "  nolvar test sans", "Nolvar Test Greek", "Not Installed"}) {
        CharFormat f = format(family, 11);
        formats.push_back(f);
        f.bold = true;
        formats.push_back(f);
        f.italic = true;
        f.size = 13.5;
        formats.push_back(f);
    }
    // The size differs from 10 by less than four decimals can show, so a key built from printed
    // sizes would confuse the two.
    CharFormat odd = format("Nolvar Test Sans", 10.00001);
    odd.sup = true;
    odd.allCaps = true;
    formats.push_back(odd);
    odd.smallCaps = true;
    odd.allCaps = false;
    odd.effect = Json::object({{"spacing", 0.75}});
    formats.push_back(odd);

    // Accents, symbols, a combining mark and a letter pair take the words through different
    // shaping paths. With 14 formats and 12 words each pass makes 168 comparisons.
    const std::vector<std::u16string> words = {u"hola", u"año", u"información", u"¿Dónde?", u"ÁFRICA", u"«x»",
                                               u"1.234,56", u"€", u"Ω", u"a\u0301", u"fi", u"x"};
    JuceMeasurer measurer;
    for (int pass = 0; pass < 2; ++pass) // the second pass is served from the cache
        for (const auto& f : formats)
            for (const auto& w : words) {
                const double fast = measurer.textWidth(w, f);
                // shapeUncached takes its text as it stands, so capitals have to be applied here
                // first, as textWidth does by itself.
                const double slow = measurer.shapeUncached(nolvar::layout::displayText(w, f), measurer.fontSpecFor(f))->width;
                // Comparing bit patterns is stricter than comparing doubles: it also tells 0.0
                // from -0.0, and leaves no room for a cached value rounded on the way in.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(slow))
                    << nolvar::core::utf16ToUtf8(w) << " in " << f.font << " pass " << pass;
            }
    // Sizes that print alike to four decimals are different fonts, not one cache entry.
    EXPECT_NE(measurer.shapeWithSpec(u"mmmm", spec("Nolvar Test Sans", 20.48)).get(),
              measurer.shapeWithSpec(u"mmmm", spec("Nolvar Test Sans", 20.48004)).get());
}

TEST(TextCache, ForgetsOnlyWhatAGenerationDidNotUse)
{
    // The argument is the size of a generation. The cache keeps the current one and the one before
    // it, so 3 allows at most 6 entries.
    TextCache<int> cache(3);
    // The key is a view of the text it is given, so the string has to live until the call it is
    // used in has ended.
    const auto key = [](const std::u16string& t) { return TextKeyView{"F", "f", 12.0, 0.0, 1, t}; };
    const std::u16string kept = u"kept";
    cache.insert(key(kept), 0);
    for (int i = 1; i <= 8; ++i) {
        // The text is a temporary that dies with this statement, so the cache must keep a copy of
        // its own for w8 to be found after the loop.
        cache.insert(key(u"w" + nolvar::core::utf8ToUtf16(std::to_string(i))), i);
        // This lookup is also what keeps the entry alive: a hit has to count as use in the current
        // generation. w1 gets no such lookup and is gone by the end.
        ASSERT_NE(cache.find(key(kept)), nullptr) << i; // used all along: never forgotten
        EXPECT_LE(cache.size(), 6u);
    }
    EXPECT_EQ(cache.find(key(u"w1")), nullptr); // unused for two generations
    ASSERT_NE(cache.find(key(u"w8")), nullptr);
    EXPECT_EQ(*cache.find(key(u"w8")), 8);

    // Every part of the key tells entries apart; a NaN size finds its own entry.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Room for 100 entries keeps the eight below in one generation, so a failed lookup means a
    // confusion of keys, not an eviction.
    TextCache<int> parts(100);
    // The first key is the base, and each of the others changes one part of it.
    const std::vector<TextKeyView> keys = {{"F", "f", 12, 0, 1, u"t"},  {"G", "f", 12, 0, 1, u"t"}, {"F", "g", 12, 0, 1, u"t"},
                                           {"F", "f", 13, 0, 1, u"t"},  {"F", "f", 12, 1, 1, u"t"}, {"F", "f", 12, 0, 2, u"t"},
                                           {"F", "f", 12, 0, 1, u"u"},  {"F", "f", nan, 0, 1, u"t"}};
    for (std::size_t i = 0; i < keys.size(); ++i) parts.insert(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_NE(parts.find(keys[i]), nullptr) << i;
        EXPECT_EQ(*parts.find(keys[i]), static_cast<int>(i));
    }
}

TEST(TextCache, FamiliesNamedAlikeHashApart)
{
    // One word in 10,000 families that share their start, their length or their end: were the
    // names hashed by a part only, the word's entries would crowd one bucket and every lookup
    // would walk them all.
    const std::function<std::string(int)> names[] = {
        [](int i) { return "Fuente" + std::to_string(i); },
        [](int i) { return "Font " + std::to_string(10000 + i) + " Bold"; },
        [](int i) { return std::to_string(10000 + i) + " Sans"; },
    };
    for (const auto& name : names) {
        // Sets of hash values: if two families hashed alike, the set would end with fewer than
        // 10,000 members.
        std::set<std::size_t> requested;
        std::set<std::size_t> installed;
        for (int i = 0; i < 10000; ++i) {
            const std::string family = name(i);
            // Here the requested family varies and the installed one is empty; the next line holds
            // the request fixed and varies the installed one, so each name has to spread the hash
            // by itself.
            requested.insert(TextKeyHash{}(TextKeyView{{}, family, 12.0, 0.0, 0, u"casa"}));
            installed.insert(TextKeyHash{}(TextKeyView{family, "Aptos", 12.0, 0.0, 0, u"casa"}));
        }
        EXPECT_EQ(requested.size(), 10000u) << name(0);
        EXPECT_EQ(installed.size(), 10000u) << name(0);
    }
}

TEST_F(HermeticFonts, WidthsAndShapesStayCachedAcrossAGeneration)
{
    JuceMeasurer measurer;
    auto& caches = MeasurerCacheProbe::of(measurer);
    const CharFormat plain = format("Nolvar Test Sans");
    const double first = measurer.textWidth(u"nuevo", plain);
    const auto shaped = measurer.shapeWithSpec(u"nuevo", spec("Nolvar Test Sans"));
    // A full generation of fillers pushes "nuevo" into the older generation, one step before it
    // would be dropped. The fillers use a family and a size that no real request here has, so they
    // cannot answer for it.
    for (std::size_t i = 0; i < caches.widths.generationSize(); ++i)
        caches.widths.insert({{}, "filler", 1, 0, 0, nolvar::core::utf8ToUtf16(std::to_string(i))}, 1.0);
    for (std::size_t i = 0; i < caches.shapes.generationSize(); ++i)
        caches.shapes.insert({"filler", "", 1, 0, 0, nolvar::core::utf8ToUtf16(std::to_string(i))}, shaped);
    // Taken before the lookups: a hit in the older generation must not raise the number of
    // entries.
    const std::size_t widths = caches.widths.size();
    EXPECT_EQ(measurer.textWidth(u"nuevo", plain), first); // found in the older generation
    // The same pointer proves that the shaped text was found, since shaping it anew would give
    // another object.
    EXPECT_EQ(measurer.shapeWithSpec(u"nuevo", spec("Nolvar Test Sans")).get(), shaped.get());
    EXPECT_EQ(caches.widths.size(), widths);
}

TEST_F(HermeticFonts, SizesOutsideTheUsableRange)
{
    JuceMeasurer measurer;
    // Zero, negative and NaN sizes must neither lose glyphs nor spread NaN into positions, from
    // where it would reach the whole line's layout.
    for (double size : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const auto shaped = measurer.shapeWithSpec(u"ab", spec("Nolvar Test Sans", size));
        ASSERT_EQ(shaped->glyphs.size(), 2u);
        EXPECT_TRUE(std::isfinite(shaped->width)) << size;
        EXPECT_LT(shaped->width, 1.0) << size;
        EXPECT_TRUE(std::isfinite(shaped->glyphs[1].getLeft())) << size;
    }
}

TEST_F(HermeticFonts, FontSpecFromFormat)
{
    JuceMeasurer measurer;
    CharFormat f = format("  nolvar test sans", 12);
    f.bold = true;
    f.italic = true;
    f.sup = true;
    f.smallCaps = true;
    f.effect = Json::object({{"spacing", 2.5}});
    const FontSpec s = measurer.fontSpecFor(f);
    EXPECT_EQ(s.family, "Nolvar Test Sans");
    EXPECT_EQ(s.requestedFamily, "  nolvar test sans");
    // 12 pt are 16 px, and the superscript takes 0.65 of that, which gives 10.4 px.
    EXPECT_DOUBLE_EQ(s.sizePx, 10.4);
    EXPECT_TRUE(s.bold && s.italic && s.smallCaps);
    EXPECT_DOUBLE_EQ(s.letterSpacing, 2.5);
    // The key lists the installed family, the size with four decimals, three style flags, the
    // spacing and the family as requested, whose leading blanks are kept.
    EXPECT_EQ(fontKey(s), "Nolvar Test Sans|10.4000|111|2.5000|  nolvar test sans");

    // Spacing counts only as a finite number under "spacing" in an object. Infinity, a string, an
    // absent entry, an array or a bare number give 0, while a negative value is kept and tightens
    // the text.
    const std::pair<Json, double> spacings[] = {
        {Json::object({{"spacing", std::numeric_limits<double>::infinity()}}), 0.0},
        {Json::object({{"spacing", "3"}}), 0.0},
        {Json::object({}), 0.0},
        {Json(Json::Array{Json(4)}), 0.0},
        {Json(5), 0.0},
        {Json::object({{"spacing", -1}}), -1.0},
    };
    for (const auto& [effect, expected] : spacings) {
        CharFormat g = format("Nolvar Test Sans");
        g.effect = effect;
        EXPECT_EQ(measurer.fontSpecFor(g).letterSpacing, expected) << effect.dump();
    }

    // Bold picks the bold face; its advances differ from the regular face's.
    FontSpec bold = spec("Nolvar Test Sans");
    bold.bold = true;
    EXPECT_EQ(measurer.fontFor(bold).getTypefacePtr()->getStyle(), "Bold");
    EXPECT_NE(measurer.shapeWithSpec(u"a", bold)->width, measurer.shapeWithSpec(u"a", spec("Nolvar Test Sans"))->width);
}

TEST_F(HermeticFonts, Metrics)
{
    JuceMeasurer measurer;
    // Win metrics of DejaVu (1901/483 of 2048) at 11 pt = 14.67 px: 13.62 and 3.46, rounded.
    const auto m = measurer.fontMetrics(format("Nolvar Test Sans"));
    EXPECT_EQ(m.ascent, 14);
    EXPECT_EQ(m.descent, 3);
    // The height is the sum of the rounded parts, 14 + 3, so a line's ascent and descent fill it
    // exactly.
    EXPECT_EQ(m.height, 17);

    // A face that sets USE_TYPO_METRICS is measured by its typo ascender and descender.
    auto* greek = dynamic_cast<ShapingTypeface*>(measurer.fontFor(spec("Nolvar Test Greek")).getTypefacePtr().get());
    ASSERT_NE(greek, nullptr);
    EXPECT_DOUBLE_EQ(greek->ascentPerEm(), 1600.0 / 2048);
    EXPECT_DOUBLE_EQ(greek->descentPerEm(), 448.0 / 2048);
    // At 20.48 px the face gives 16.00 and 4.48, which round to 16 and 4.
    const auto g = measurer.specMetrics(spec("Nolvar Test Greek"));
    EXPECT_EQ(g.ascent, 16);
    EXPECT_EQ(g.descent, 4);

    // An ascent that rounds to 0 px falls back to 0.9 and 0.3 of the size, unrounded.
    const auto tiny = measurer.specMetrics(spec("Nolvar Test Sans", 0.5));
    // At 0.5 px the ascent would be 0.5 × 1901 / 2048 = 0.46 and round to 0, a line without
    // height. The fallback gives 0.45 and 0.15 instead.
    EXPECT_DOUBLE_EQ(tiny.ascent, 0.45);
    EXPECT_DOUBLE_EQ(tiny.descent, 0.15);
    EXPECT_DOUBLE_EQ(tiny.height, 0.6);
}

TEST_F(SystemFonts, CarlitoMetricsAtElevenPoints)
{
    JuceMeasurer measurer;
    const auto m = measurer.fontMetrics(format("Calibri"));
    EXPECT_EQ(measurer.fontSpecFor(format("Calibri")).family, "Carlito");
    // 11 pt are 14.666… px, and the spec carries them rounded to two decimals.
    EXPECT_DOUBLE_EQ(measurer.fontSpecFor(format("Calibri")).sizePx, 14.67);
    EXPECT_EQ(m.ascent, 14);
    EXPECT_EQ(m.descent, 4);
    EXPECT_EQ(m.height, 18);
}

TEST_F(SystemFonts, TypefacesAreSharedProcessWide)
{
    JuceMeasurer a;
    JuceMeasurer b;
    const auto fa = a.fontFor(spec("Liberation Serif", 16));
    // Another measurer, another size and another spelling still reach the same typeface object, so
    // none of the three belongs to its identity.
    const auto fb = b.fontFor(spec("liberation serif", 30));
    EXPECT_EQ(fa.getTypefacePtr().get(), fb.getTypefacePtr().get());
    FontSpec italic = spec("Liberation Serif", 16);
    italic.italic = true;
    EXPECT_NE(a.fontFor(italic).getTypefacePtr().get(), fa.getTypefacePtr().get());
    EXPECT_NEAR(a.shapeWithSpec(u"Hola, mundo", spec("Liberation Serif", 16))->width, 83.5469, 0.01);
}

TEST_F(HermeticFonts, GlyphsDrawWhereTheyWereMeasured)
{
    JuceMeasurer measurer;
    const auto shaped = measurer.shapeWithSpec(u"Hola ñ", spec("Nolvar Test Sans", 40));
    juce::Image image(juce::Image::ARGB, 200, 60, true);
    {
        // The inner block ends the drawing context before the pixels are read.
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        // The glyph positions start at 0 on the baseline, so the translation puts the text's
        // origin at x = 10 and its baseline at y = 45.
        for (const auto& glyph : shaped->glyphs) shaped->positioned(glyph).draw(g, juce::AffineTransform::translation(10, 45));
    }
    // Ink lies inside the measured width and nowhere else.
    int inkLeft = 200;
    // -1 lies left of the image, so it still stands if no pixel is inked and the assertion below
    // catches an empty drawing. inkLeft starts at the image's width for the same kind of search.
    int inkRight = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 128) {
                // Only pixels more than half opaque count, so the faint edge of anti-aliasing does
                // not widen the measured ink.
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GE(inkRight, 0) << "nothing was drawn";
    EXPECT_GE(inkLeft, 10);
    EXPECT_LE(inkRight, 10 + static_cast<int>(std::ceil(shaped->width)));
    EXPECT_GT(inkRight, 10 + static_cast<int>(shaped->width * 0.8)); // the ñ of the fallback face is drawn too
}

TEST_F(HermeticFonts, MissingStylesAreSimulated)
{
    JuceMeasurer measurer;
    // A size of 100 px makes the slant wide enough to clear the 10 px margin used below.
    FontSpec italic = spec("Nolvar Test Sans", 100);
    italic.italic = true;
    const juce::Font slanted = measurer.fontFor(italic);
    const juce::Font upright = measurer.fontFor(spec("Nolvar Test Sans", 100));
    // The typeface reports the style that was asked for, although its outlines are derived from
    // the upright face. It is also an object of its own, so slanted and upright text cannot be
    // mixed up.
    EXPECT_EQ(slanted.getTypefacePtr()->getStyle(), "Italic");
    EXPECT_NE(slanted.getTypefacePtr().get(), upright.getTypefacePtr().get());

    // Measures the ink of an "l" as JUCE lays it out from the font alone, which shows that the
    // slant is part of the typeface and not added by the shaper. The tall, narrow letter widens
    // clearly when slanted.
    const auto bounds = [](const juce::Font& font) {
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText(font, "l", 0, 0);
        juce::Path path;
        arrangement.createPath(path);
        return path.getBounds();
    };
    // The face has no italic: its upright outlines are slanted, with the advances unchanged.
    EXPECT_GT(bounds(slanted).getWidth(), bounds(upright).getWidth() + 10);
    // Compared exactly, because slanting must not touch the advances: text would otherwise break
    // differently in italics.
    EXPECT_EQ(measurer.shapeWithSpec(u"l", italic)->width, measurer.shapeWithSpec(u"l", spec("Nolvar Test Sans", 100))->width);
}

TEST_F(HermeticFonts, LongTextsArePlacedPieceAfterPiece)
{
    JuceMeasurer measurer;
    std::u16string text;
    // Repeats AAAAV, which makes 1500 characters, more than the 1024 that one piece holds.
    for (int i = 0; i < 1500; ++i) text += (i % 5 == 4) ? u'V' : u'A'; // kerning pairs everywhere
    const auto shaped = measurer.shapeWithSpec(text, spec("Nolvar Test Sans"));
    ASSERT_EQ(shaped->glyphs.size(), 1500u);
    double x = 0;
    for (std::size_t i = 0; i < shaped->glyphs.size(); ++i) {
        // Asserted, because after one misplaced glyph those that follow would fail as well and
        // bury the first error.
        ASSERT_NEAR(shaped->glyphs[i].getLeft(), x, 1e-2) << i;
        // The index has to run on through the whole text; it must not start again at 0 in the
        // second piece.
        EXPECT_EQ(shaped->glyphs[i].index, static_cast<int>(i));
        x += shaped->glyphs[i].advance;
    }
    EXPECT_NEAR(shaped->width, x, 1e-6);
    // Only the cut between the two pieces loses its kerning.
    const double firstPiece = measurer.shapeWithSpec(text.substr(0, 1024), spec("Nolvar Test Sans"))->width;
    // The cut falls inside a pair: character 1023 is an A (1023 % 5 = 3) and character 1024 is a V
    // (1024 % 5 = 4). The second piece holds the remaining 476 characters.
    const double secondPiece = measurer.shapeWithSpec(text.substr(1024), spec("Nolvar Test Sans"))->width;
    EXPECT_NEAR(shaped->width, firstPiece + secondPiece, 1e-6);
}

TEST_F(HermeticFonts, MeasurersOnSeveralThreads)
{
    // Each thread has its own measurer; the installed-family table and the typefaces are shared.
    const double expected = JuceMeasurer().textWidth(u"añα e\u0301", format("Nolvar Test Sans"));
    // Sized before the threads start, so each thread writes to a slot of its own and the vector
    // never moves under them.
    std::vector<double> widths(4, 0.0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < widths.size(); ++t)
        threads.emplace_back([&widths, t] {
            JuceMeasurer measurer;
            for (int i = 0; i < 50; ++i) {
                // Clearing in each round also discards the shared table of installed families, so
                // the threads keep refilling it while others read it. The text needs the first
                // face, a chain fallback, a platform substitute and a combining mark.
                measurer.clearCaches();
                widths[t] = measurer.textWidth(u"añα e\u0301", format("Nolvar Test Sans"));
            }
        });
    for (auto& thread : threads) thread.join();
    // The results are read after every thread has been joined.
    for (double width : widths) EXPECT_DOUBLE_EQ(width, expected);
}

TEST_F(HermeticFonts, LineGlyphsStandWhereJuceLaysTheLineOut)
{
    // The shaper places a one-face text itself; JUCE's own line layout of the same text in the
    // same font is the reference, to the last bit of every position.
    struct Case {
        const char* name;
        const char* family;
        double sizePx;
        bool bold;
        std::u16string text;
    };
    const Case cases[] = {
        {"kerning pairs between words", "Nolvar Test Sans", 20.48, false, u"AVATAR To Ty Yo WAVE, AV.AV"},
        {"a long line at an odd size", "Nolvar Test Sans", 13.37, false,
         u"The quick brown fox jumps over the lazy dog; AVATAR To Ty Yo WAVE. Pack my box with five dozen "
         u"liquor jugs, 0123456789 (sphinx of black quartz, judge my vow) and a few more words to end it."},
        {"an odd size", "Nolvar Test Sans", 14.6667, false, u"Hola, mundo: 12.5 (dos) y \"tres\""},
        {"bold", "Nolvar Test Sans", 17.3, true, u"Bold words VA To"},
        {"composed accents and spaces JUCE counts", "DejaVu Sans", 15, false,
         u"e\u0301 a\u0300\u00A0n\u0303 x\u2007y\u202Fz\tq"},
        // JUCE's text would end at the NUL, losing what follows: it is laid out as U+FFFD.
        {"a NUL stands for U+FFFD", "Nolvar Test Sans", 20.48, false, std::u16string(u"ab\0cd", 5)},
        {"a tiny size", "Nolvar Test Sans", 0.01, false, u"AV AV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JuceMeasurer measurer;
        FontSpec s = spec(c.family, c.sizePx);
        s.bold = c.bold;
        // Uncached, so that every case is really shaped and compared.
        const auto shaped = measurer.shapeUncached(c.text, s);

        juce::GlyphArrangement reference;
        // JUCE needs a text that ends in a NUL and holds none before it. The copy replaces inner
        // NULs by U+FFFD, as the shaper does, and then adds the terminator.
        std::u16string terminated = c.text;
        std::replace(terminated.begin(), terminated.end(), u'\0', u'\xFFFD');
        terminated += u'\0';
        // The pointer type carries no length, so JUCE reads up to the terminator added above.
        const juce::String text(
            juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(terminated.c_str())));
        reference.addLineOfText(measurer.fontFor(s), text, 0.0f, 0.0f);
        juce::Array<int> ids;
        juce::Array<float> offsets;
        // The glyph numbers are asked for separately, because a positioned glyph does not give its
        // own number away.
        measurer.fontFor(s).getGlyphPositions(text, ids, offsets);
        // Asserted because the loop uses one index for both sides.
        ASSERT_EQ(shaped->glyphs.size(), static_cast<std::size_t>(reference.getNumGlyphs()));
        double width = 0;
        for (int i = 0; i < reference.getNumGlyphs(); ++i) {
            const juce::PositionedGlyph& want = reference.getGlyph(i);
            const ShapedGlyph& got = shaped->glyphs[static_cast<std::size_t>(i)];
            EXPECT_EQ(got.getCharacter(), want.getCharacter()) << i;
            EXPECT_EQ(got.glyphNumber, ids[i]) << i;
            // The left edges are compared bit by bit: a position that is a rounding step away
            // would already add up differently along the line.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.getLeft()), std::bit_cast<std::uint32_t>(want.getLeft())) << i;
            EXPECT_EQ(got.getRight(), want.getRight()) << i;
            EXPECT_EQ(got.getBaselineY(), want.getBaselineY()) << i;
            EXPECT_EQ(got.isWhitespace(), want.isWhitespace()) << i;
            EXPECT_EQ(got.advance, want.getRight() - want.getLeft()) << i;
            juce::Path drawn, wanted; // the same glyph of the same font at the same place
            shaped->positioned(got).createPath(drawn);
            want.createPath(wanted);
            EXPECT_TRUE(drawn == wanted) << i;
            width += want.getRight() - want.getLeft();
        }
        // The reference width is summed as a double from float advances in glyph order. The exact
        // match therefore also fixes the order and the precision in which the shaper adds.
        EXPECT_EQ(shaped->width, width);
    }
}

TEST_F(HermeticFonts, EveryGlyphOfAClusterIsDrawnWhereTheShaperSetsIt)
{
    // What hb-shape answers on DejaVuSansSubset.ttf (2048 units): ǻ, which the face has no glyph
    // of, is aring=0+1221|acutecomb=0+0; q̃ is q=0+1311|tildecomb=1@-230,0+0; ḗ is
    // e=0+1212|uni0304=0@-94,0+0|acutecomb=0@-94,0+0. Every glyph must be drawn, each at its pen
    // plus its offset, and the characters the glyphs carry must still read as the text.
    JuceMeasurer measurer;
    const FontSpec dejaVu = spec("DejaVu Sans");
    // Finds a character's glyph number by shaping it alone, so the expected lists need not contain
    // numbers that depend on how the font file was built.
    const auto glyphOf = [&](char16_t c) {
        return measurer.shapeUncached(std::u16string(1, c), dejaVu)->glyphs.at(0).glyphNumber;
    };
    const int aring = glyphOf(u'\u00E5'), acute = glyphOf(u'\u0301'), macron = glyphOf(u'\u0304');
    const int tilde = glyphOf(u'\u0303'), q = glyphOf(u'q'), e = glyphOf(u'e'), space = glyphOf(u' ');
    struct Drawn {
        int glyph;
        double units; // x in font units
    };
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<Drawn> drawn;
        double widthUnits;
    };
    // Positions are the pen plus the glyph's offset: the tilde stands at 1311 - 230 = 1081 units,
    // or 10.81 px, while the pen stays at 1311. In the last case the space adds 651, so ǻ starts
    // at 1311 + 651 = 1962, and its 1221 units put the next space at 3183.
    const Case cases[] = {
        {"a letter the face builds from its accents", u"\u01FB", {{aring, 0}, {acute, 1221}}, 1221},
        {"a mark set on its letter", u"q\u0303", {{q, 0}, {tilde, 1311 - 230}}, 1311},
        {"both", u"\u1E17", {{e, 0}, {macron, 1212 - 94}, {acute, 1212 - 94}}, 1212},
        {"among words",
         u"q\u0303 \u01FB q",
         {{q, 0}, {tilde, 1311 - 230}, {space, 1311}, {aring, 1962}, {acute, 3183}, {space, 3183}, {q, 3834}},
         5145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shaped = measurer.shapeUncached(c.text, dejaVu);
        std::vector<int> glyphs, expectedGlyphs;
        std::vector<double> xs, expectedXs;
        std::u16string read;
        for (const ShapedGlyph& g : shaped->glyphs) {
            // A cluster with more glyphs than characters has glyphs that carry no character,
            // marked 0. They must not add to the text read back.
            if (g.getCharacter() != 0) read += static_cast<char16_t>(g.getCharacter());
            // The reverse case: an entry that carries a character but draws nothing. It is skipped
            // after its character has been read, so the text stays complete while the list of
            // drawn glyphs does not grow.
            if (g.glyphNumber == ShapingTypeface::kNoGlyph) continue;
            glyphs.push_back(g.glyphNumber);
            xs.push_back(g.getLeft());
            EXPECT_EQ(g.getBaselineY(), 0.0f);
        }
        for (const Drawn& d : c.drawn) {
            expectedGlyphs.push_back(d.glyph);
            expectedXs.push_back(d.units * kUnit);
        }
        EXPECT_EQ(glyphs, expectedGlyphs);
        ASSERT_EQ(xs.size(), expectedXs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expectedXs[i], 1e-3) << i;
        EXPECT_EQ(read, c.text);
        EXPECT_NEAR(shaped->width, c.widthUnits * kUnit, 1e-3);
        // 15.36 pt are 20.48 px, the size of the spec above, so both ways of measuring should
        // agree.
        EXPECT_NEAR(measurer.textWidth(c.text, format("DejaVu Sans", 15.36)), shaped->width, 1e-3);
    }
}

TEST_F(HermeticFonts, DrawingKeepsWordsButNotLines)
{
    JuceMeasurer measurer;
    auto& shapes = MeasurerCacheProbe::of(measurer).shapes;
    CharFormat caps = format("Nolvar Test Sans");
    caps.allCaps = true;

    // A line's words are drawn from a shaping of their own that the cache does not keep.
    const std::size_t before = shapes.size();
    const auto line = measurer.shapeForDrawing(u"una linea de palabras", caps);
    // The text has blanks in it, so it counts as a line and leaves the cache as it was.
    EXPECT_EQ(shapes.size(), before);
    EXPECT_EQ(line->glyphs.front().getCharacter(), 'U'); // the display text
    const auto whole = measurer.shapeText(u"una linea de palabras", caps);
    ASSERT_EQ(line->glyphs.size(), whole->glyphs.size());
    for (std::size_t i = 0; i < whole->glyphs.size(); ++i) {
        EXPECT_EQ(line->glyphs[i].glyphNumber, whole->glyphs[i].glyphNumber) << i;
        // The line drawn without the cache must match the cached shaping exactly, or text would
        // shift depending on which call came first.
        EXPECT_EQ(line->glyphs[i].getLeft(), whole->glyphs[i].getLeft()) << i;
    }
    EXPECT_EQ(line->width, whole->width);
    // Once cached, the same line comes from the cache.
    EXPECT_EQ(measurer.shapeForDrawing(u"una linea de palabras", caps).get(), whole.get());

    // A word is kept, and drawn again from the cache.
    const std::size_t withLine = shapes.size();
    const auto word = measurer.shapeForDrawing(u"palabra", caps);
    // A text without blanks is stored, which adds exactly one entry.
    EXPECT_EQ(shapes.size(), withLine + 1);
    EXPECT_EQ(measurer.shapeForDrawing(u"palabra", caps).get(), word.get());
    // shapeText finds the same entry, so drawing and shaping use the same key for a word.
    EXPECT_EQ(measurer.shapeText(u"palabra", caps).get(), word.get());
}

TEST_F(HermeticFonts, LoneSurrogatesAndNulAreShapedAsReplacementCharacters)
{
    JuceMeasurer measurer;
    struct Case {
        const char* name;
        std::u16string text;
        std::u32string drawn; // the characters of the glyphs
    };
    // The literals are split after an escape because a hexadecimal escape would take the following
    // b as one more digit. Texts with a NUL are built with an explicit length, since a plain
    // literal would end there.
    const Case cases[] = {
        {"a lone high surrogate", u"a\xD800" u"b", U"a\uFFFDb"},
        {"a lone low surrogate", u"a\xDC00" u"b", U"a\uFFFDb"},
        {"a pair stays one character", u"a\U0001F600" u"b", U"a\U0001F600" U"b"},
        // U+0000 would end the text where JUCE lays it out: what follows it would vanish.
        {"a NUL", std::u16string(u"a\0b", 3), std::u32string(U"a\uFFFDb")},
        {"a NUL beside a lone surrogate", std::u16string(u"\0\xD800" u"b", 3), std::u32string(U"\uFFFD\uFFFDb")},
        {"plain text", u"ab c", U"ab c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shaped = measurer.shapeUncached(c.text, spec("Nolvar Test Sans"));
        std::u32string drawn;
        // Collected as UTF-32, so a surrogate pair has to come back as one character: the four
        // code units of the pair's case give three glyphs.
        for (const auto& g : shaped->glyphs) drawn += static_cast<char32_t>(g.getCharacter());
        EXPECT_EQ(drawn, c.drawn);
    }
}
