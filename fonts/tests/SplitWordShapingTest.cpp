// A word whose letters stand in several runs, on the machine's DejaVu Sans: each piece shaped in
// its context gives the glyphs of the word in one run, where it stood in it (joining forms, a
// required ligature across the cut, a mark set on the letter before it); in another face's
// context the letters at the cut still take their joining forms; Latin text is shaped run by
// run as it always was. And the layout measures what the painters then draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/Shaping.h"
#include "fonts/ShapingTypeface.h"
#include "layout/ParagraphLayout.h"
#include "model/Build.h"
#include "testing/FakeResolver.h"
#include "testing/Growth.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;
using nolvar::layout::TextContext;
using nolvar::test::SystemFonts;

namespace {

FontSpec dejaVu()
{
    FontSpec spec;
    spec.family = "DejaVu Sans";
    spec.sizePx = 32;
    return spec;
}

struct Placed {
    int glyph = 0;
    float x = 0;
    float y = 0;
    juce::juce_wchar character = 0;
};

std::vector<Placed> placed(const ShapedText& shaped, double at)
{
    std::vector<Placed> out;
    for (const ShapedGlyph& g : shaped.glyphs)
        out.push_back({g.glyphNumber, static_cast<float>(at + g.getLeft()), g.getBaselineY(), g.getCharacter()});
    return out;
}

std::u16string joined(const std::vector<std::u16string>& pieces, std::size_t from, std::size_t to)
{
    std::u16string out;
    for (std::size_t k = from; k < to; ++k) out += pieces[k];
    return out;
}

// The pieces of a right-to-left word, each shaped in the context of the others, set side by
// side from the right as the layout sets them: the glyphs from left to right, and the width.
std::vector<Placed> shapedInPieces(JuceMeasurer& measurer, const std::vector<std::u16string>& pieces, bool sameFace,
                                   double& width)
{
    std::vector<std::shared_ptr<ShapedText>> shaped;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string before = joined(pieces, 0, i);
        const std::u16string after = joined(pieces, i + 1, pieces.size());
        const TextContext context = sameFace ? TextContext{{}, before, after, {}} : TextContext{before, {}, {}, after};
        shaped.push_back(measurer.shapeUncached(pieces[i], dejaVu(), false, context));
    }
    std::vector<Placed> out;
    width = 0;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        for (const Placed& p : placed(*shaped[i], width)) out.push_back(p);
        width += shaped[i]->width;
    }
    return out;
}

// Paragraphs of style "p" in DejaVu Sans at `size` points.
nolvar::test::FakeResolver dejaVuParagraphs(double size)
{
    nolvar::test::FakeResolver resolver;
    nolvar::model::CharFormat format;
    format.font = "DejaVu Sans";
    format.size = size;
    resolver.charFormats["p"] = format;
    resolver.paraFormats["p"] = nolvar::model::ParaFormat{};
    return resolver;
}

std::vector<int> ids(const std::vector<Placed>& glyphs)
{
    std::vector<int> out;
    for (const Placed& p : glyphs)
        if (p.glyph != ShapingTypeface::kNoGlyph) out.push_back(p.glyph);
    return out;
}

} // namespace

TEST_F(SystemFonts, AWordCutIntoRunsOfOneFaceShapesAsInOneRun)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> pieces;
    };
    const Case cases[] = {
        {"Persian letter by letter", {u"ک", u"ی", u"ف", u"ی", u"ت"}},
        {"Arabic, a required lam-alef cut in two", {u"السل", u"ام"}},
        {"Persian with a non-joiner at the cut", {u"می", u"\u200Cخوا", u"هم"}},
        {"Arabic marks in runs of their own", {u"ب", u"ِ", u"سْ", u"مِ"}},
        {"Hebrew points in runs of their own", {u"שָ", u"ׁ", u"לוֹם"}},
    };
    JuceMeasurer measurer;
    for (const Case& c : cases) {
        const std::u16string word = joined(c.pieces, 0, c.pieces.size());
        const auto whole = measurer.shapeUncached(word, dejaVu());
        const std::vector<Placed> expected = placed(*whole, 0);
        double width = 0;
        const std::vector<Placed> ours = shapedInPieces(measurer, c.pieces, true, width);
        EXPECT_NEAR(width, whole->width, 1e-3) << c.name;
        ASSERT_EQ(ids(ours), ids(expected)) << c.name;
        std::size_t e = 0;
        for (const Placed& p : ours) {
            if (p.glyph == ShapingTypeface::kNoGlyph) continue;
            while (expected[e].glyph == ShapingTypeface::kNoGlyph) ++e;
            EXPECT_NEAR(p.x, expected[e].x, 0.01) << c.name << ", glyph " << p.glyph;
            EXPECT_NEAR(p.y, expected[e].y, 0.01) << c.name << ", glyph " << p.glyph;
            ++e;
        }
        // Every character is drawn by its own piece, for the text a PDF gives back.
        std::u32string characters;
        for (const Placed& p : ours)
            if (p.character != 0) characters += static_cast<char32_t>(p.character);
        std::u32string expectedCharacters;
        for (const Placed& p : expected)
            if (p.character != 0) expectedCharacters += static_cast<char32_t>(p.character);
        EXPECT_EQ(characters, expectedCharacters) << c.name;
    }
}

TEST_F(SystemFonts, LettersAtACutToAnotherFaceKeepTheirJoiningForms)
{
    // The pieces stand in different faces or sizes: each is shaped alone, the letters beside
    // it read as context only. Glyphs are those of the word in one run; placing across the
    // cut (a mark on the letter before it) is not.
    JuceMeasurer measurer;
    for (const std::vector<std::u16string>& pieces :
         {std::vector<std::u16string>{u"ک", u"ی", u"ف", u"ی", u"ت"}, std::vector<std::u16string>{u"کیف", u"یت"},
          std::vector<std::u16string>{u"بِسْ", u"مِ"}}) {
        const std::u16string word = joined(pieces, 0, pieces.size());
        double width = 0;
        EXPECT_EQ(ids(shapedInPieces(measurer, pieces, false, width)), ids(placed(*measurer.shapeUncached(word, dejaVu()), 0)))
            << nolvar::core::utf16ToUtf8(word);
        // Alone, a letter takes its isolated form: the context is what changes the glyphs.
        EXPECT_NE(ids(placed(*measurer.shapeUncached(pieces[0], dejaVu()), 0)),
                  ids(placed(*measurer.shapeUncached(pieces[0], dejaVu(), false, TextContext{{}, {}, {}, pieces[1]}), 0)));
    }
}

TEST_F(SystemFonts, LatinTextIsShapedRunByRunWhateverItsContext)
{
    JuceMeasurer measurer;
    for (const TextContext& context : {TextContext{{}, u"Ta", {}, {}}, TextContext{u"A", {}, u"V", {}},
                                       TextContext{{}, u"\u03B1", {}, u"\u2019s"}}) {
        const auto plain = measurer.shapeUncached(u"ke", dejaVu());
        const auto inContext = measurer.shapeUncached(u"ke", dejaVu(), false, context);
        EXPECT_EQ(ids(placed(*inContext, 0)), ids(placed(*plain, 0)));
        EXPECT_DOUBLE_EQ(inContext->width, plain->width);
    }
}

TEST(ReachesAcross, NeverBetweenLatinLettersAndPunctuation)
{
    struct Case {
        char32_t previous;
        char32_t next;
        bool reaches;
    };
    const Case cases[] = {
        {U'\u06A9', U'\u06CC', true},  // Persian letters
        {U'\u0628', U'\u0650', true},  // an Arabic letter and its kasra
        {U'\u0650', U'\u0633', true},  // a kasra and the letter after it
        {U'\u0628', U'\u0640', true},  // a letter and a tatweel
        {U'\u05E9', U'\u05B8', true},  // a Hebrew letter and its point
        {U'\u0915', U'\u094D', true},  // a Devanagari consonant and its virama
        {U'\u094D', U'\u0937', true},  // a virama and the consonant after it
        {U'e', U'\u0301', true},       // a Latin letter and a combining accent
        {U'\u0628', U'\u200D', true},  // a letter and a joiner
        {U'\u0628', U'.', true},       // the full stop that ends an Arabic word
        {U'T', U'o', false},           // Latin letters are only kerned
        {U'\u03B1', U'\u03B2', false}, // and Greek ones
        {U'n', U'\u2019', false},      // a Latin letter and an apostrophe
        {U'1', U'.', false},           // characters of no script of their own
    };
    for (const Case& c : cases)
        EXPECT_EQ(reachesAcross(c.previous, c.next), c.reaches) << std::hex << static_cast<std::uint32_t>(c.previous) << " " << static_cast<std::uint32_t>(c.next);
}

TEST_F(SystemFonts, TheLayoutMeasuresAWordCutIntoRunsAsThePainterDrawsIt)
{
    // The same word in one run, in runs of one format (joined into one fragment), in runs of
    // one face whose colours differ (painting only: drawn piece by piece in their context), and
    // in runs of two sizes (context only): a line's fragments are as wide as the glyphs drawn
    // for them, and a word of one face in several runs is as wide as in one.
    nolvar::test::FakeResolver resolver = dejaVuParagraphs(20);
    const nolvar::model::CharFormat format = resolver.charFormats["p"];
    nolvar::model::CharFormat red = format;
    red.color = "#C00000";
    nolvar::model::CharFormat larger = format;
    larger.size = 24;

    JuceMeasurer measurer;
    // Every character of the line is drawn once, by the fragment that holds it.
    const auto lineWidth = [&](const std::vector<std::u16string>& runs, std::size_t fragments) {
        nolvar::model::Block block = nolvar::model::makeParagraph("p", "s", "Normal");
        std::u16string written;
        for (const std::u16string& run : runs) {
            block.runs.push_back(nolvar::model::makeText(run, nolvar::core::Json()));
            written += run;
        }
        const auto layout = nolvar::layout::layoutParagraph(block, 1000, measurer, resolver, false);
        EXPECT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines.at(0).fragments.size(), fragments);
        double sum = 0;
        std::u32string drawnCharacters;
        for (const auto& f : layout.lines.at(0).fragments) {
            const FontSpec spec = measurer.fontSpecFor(f.format);
            const std::optional<nolvar::layout::TextContext> context =
                f.context ? std::optional(f.context->view()) : std::nullopt;
            const auto drawn = measurer.shapeForDrawing(f.text, f.format, spec, f.rightToLeft, context ? &*context : nullptr);
            EXPECT_NEAR(drawn->width, f.width, 1e-6) << nolvar::core::utf16ToUtf8(f.text.str());
            sum += f.width;
            for (const ShapedGlyph& g : drawn->glyphs)
                if (g.getCharacter() != 0) drawnCharacters += static_cast<char32_t>(g.getCharacter());
        }
        std::u32string expected = nolvar::core::utf16ToUtf32(written);
        std::sort(expected.begin(), expected.end());
        std::sort(drawnCharacters.begin(), drawnCharacters.end());
        EXPECT_EQ(drawnCharacters, expected) << runs.size() << " runs in " << fragments << " fragments";
        return sum;
    };
    const std::vector<std::u16string> cut = {u"سلام ک", u"ی", u"ف", u"ی", u"ت دنیا"};
    const double whole = lineWidth({u"سلام کیفیت دنیا"}, 1);
    EXPECT_NEAR(lineWidth(cut, 1), whole, 1e-3);
    resolver.runFormats["p#1"] = red;
    resolver.runFormats["p#3"] = red;
    EXPECT_NEAR(lineWidth(cut, 5), whole, 1e-3);
    // A letter of another size in the middle: its neighbours read it as context only, and are
    // drawn with their joining forms, so the word keeps about its width.
    resolver.runFormats["p#2"] = larger;
    EXPECT_NEAR(lineWidth(cut, 5), whole, whole / 20);
}

TEST_F(SystemFonts, AWordCutIntoOneLetterRunsCostsAboutWhatItCostsInOneRun)
{
    // One Arabic word of 32,768 letters, laid out on the machine's fonts in one run and in one run
    // a letter. Each run's edges are measured in the text it continues into; the runs of one
    // window of the word share that text, so the cut word is shaped about once, not once a letter.
    constexpr std::size_t kLetters = 32768;
    const std::u16string letters = u"\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0633\u0634\u0635\u0636\u0637"
                                   u"\u0639\u063A\u0641\u0642\u0643\u0644\u0645\u0646\u0647\u064A\u06A9\u06CC";
    std::u16string word;
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < kLetters; ++i) {
        state = state * 1103515245u + 12345u; // letters that do not repeat in any short period
        word += letters[(state >> 16) % letters.size()];
    }
    nolvar::test::FakeResolver resolver = dejaVuParagraphs(11);
    nolvar::test::expectGrowthWithin(
        "an Arabic word from one run to one run a letter",
        [&](std::size_t runs) {
            nolvar::model::Block block = nolvar::model::makeParagraph("p", "s", "Normal");
            const std::size_t each = kLetters / runs;
            for (std::size_t at = 0; at < kLetters; at += each)
                block.runs.push_back(nolvar::model::makeText(word.substr(at, each), nolvar::core::Json()));
            return nolvar::test::costInChild([&] {
                JuceMeasurer measurer;
                const auto laid = nolvar::layout::layoutParagraph(block, 600, measurer, resolver, false);
                return laid.lines.size() > 100;
            });
        },
        // Two to three times the word in one run, idle or busy; the limit is twice that. Shaped
        // once a letter, each in its own window, the cut word cost fifteen to twenty times as much.
        1, static_cast<unsigned>(kLetters), {8.0, 3.0});
}
