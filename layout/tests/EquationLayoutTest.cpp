/*
 * Lays out equation sources over the FakeMeasurer, whose widths are simple fractions of the em, so
 * that positions can be worked out by hand. A layout turns a source string and a character format
 * into a shared MathBox of texts and rules, and the tests compare its extents and items. Boxes are
 * kept in a cache that outlives the single test, so comparing two returned pointers tells whether
 * both calls got the same entry. A test that depends on the number of entries must therefore cope
 * with what earlier tests left behind.
 */
#include "layout/EquationLayout.h"

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "layout/tests/RepeatText.h"

#include "core/Unicode.h"
#include "testing/FakeMeasurer.h"

using namespace nolvar::layout;
using nolvar::test::repeat;
using nolvar::model::CharFormat;
using nolvar::test::FakeMeasurer;

namespace {

// y is the offset from the equation's baseline and grows downwards, so the raised 2 of x^2 has
// -6.16. scaleY is the vertical stretch, 1 for a glyph of normal height.
struct Text {
    std::u16string text;
    double x, y, fontSize, scaleY;
};
// y is the top edge: the bar of sqrt(x) lies at -15.0025, which is exactly the box's ascent.
struct Rule {
    double x, y, width, height;
};
struct Expected {
    std::string source;
    double width, ascent, descent;
    // Order matters, as items are compared by index: an operator comes first, then its lower
    // limit, then its upper one.
    std::vector<Text> texts;
    std::vector<Rule> rules;
};

CharFormat sized(double points)
{
    CharFormat f;
    f.size = points;
    return f;
}

// The expected figures are rounded to four decimals, so an exact comparison would fail.
constexpr double kTol = 1e-3;

} // namespace

// The FakeMeasurer at 11 pt: em 14.67 px (letters 7.335 px, ascent 11.0025, descent 3.6675);
// scripts and limits at 6.82 pt (em 9.09); big operators at 14.85 pt (em 19.8). P = 14.6667.
TEST(EquationLayout, BoxesByHand)
{
    // Font sizes stay unrounded, 14.6667 and 9.0933, while glyphs are measured with the em rounded
    // to 14.67 and 9.09. A letter is therefore 7.335 px wide, not 7.3333.
    const double P = 44.0 / 3.0;
    const double S = 6.82 * 4.0 / 3.0;
    // In x^2 the script starts 1 px after the x, at 8.335, and is 4.545 wide, which makes 12.88.
    // The fences of (a/b) cover the whole fraction, 20.7433 + 11.9433 = 32.6866, and dividing by
    // the glyph height 14.67 gives the scale 2.2281. The sum is as wide as its lower limit plus 1
    // px on each side, 18.5449, and its 9.9 px sign is centred there at 4.3224.
    const Expected cases[] = {
        {"x^2", 12.88, 12.9775, 3.6675, {{u"x", 0, 0, P, 1}, {u"2", 8.335, -6.16, S, 1}}, {}},
        {"a/b", 12.615, 20.7433, 11.9433, {{u"a", 2.64, -9.7408, P, 1}, {u"b", 2.64, 8.2758, P, 1}}, {{0, -5.9, 12.615, 1}}},
        {"(a/b)", 27.285, 20.7433, 11.9433,
         {{u"(", 0, 3.7717, P, 2.2281}, {u"a", 9.975, -9.7408, P, 1}, {u"b", 9.975, 8.2758, P, 1}, {u")", 19.95, 3.7717, P, 2.2281}},
         {{7.335, -5.9, 12.615, 1}}},
        {"sqrt(x)", 20.67, 15.0025, 3.6675, {{u"√", 0, 0, P, 1}, {u"x", 9.335, 0, P, 1}}, {{7.335, -15.0025, 11.335, 1}}},
        // The parentheses that carry a script, a limit, a numerator or a denominator are not drawn.
        {"sum_(i=1)^n", 18.5449, 25.4067, 15.5067,
         {{u"∑", 4.3224, 0, 19.8, 1}, {u"i", 1, 13.2342, S, 1}, {u"=", 6.9999, 13.2342, S, 1}, {u"1", 12.9999, 13.2342, S, 1},
          {u"n", 6.9999, -18.5892, S, 1}},
         {}},
        {"lim_(x->0) x", 31.34, 11.0025, 14.2242,
         {{u"lim", 1, 0, P, 1}, {u"x", 3.7301, 11.9517, S, 1}, {u"→", 9.73, 11.9517, S, 1}, {u"0", 15.7299, 11.9517, S, 1},
          {u"x", 24.005, 0, P, 1}},
         {}},
        {"sin x", 31.3933, 11.0025, 3.6675, {{u"sin", 0, 0, P, 1}, {u"x", 24.0583, 0, P, 1}}, {}},
    };
    FakeMeasurer measurer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto box = layoutEquation(c.source, sized(11), measurer);
        // Has to be an ASSERT, because the lines below dereference the box.
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->width, c.width, kTol);
        EXPECT_NEAR(box->ascent, c.ascent, kTol);
        EXPECT_NEAR(box->descent, c.descent, kTol);
        // A differing count must end the test here, since the loop reads both lists up to the
        // expected count.
        ASSERT_EQ(box->texts.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const auto& got = box->texts[i];
            EXPECT_EQ(got.text, c.texts[i].text) << i;
            EXPECT_NEAR(got.x, c.texts[i].x, kTol) << i;
            EXPECT_NEAR(got.y, c.texts[i].y, kTol) << i;
            EXPECT_NEAR(got.fontSize, c.texts[i].fontSize, kTol) << i;
            EXPECT_NEAR(got.scaleY, c.texts[i].scaleY, kTol) << i;
            // sized() names no font, so this is the default family.
            EXPECT_EQ(got.family, "Aptos");
            // Identifiers are italic, everything else upright.
            const bool letter = got.text == u"x" || got.text == u"a" || got.text == u"b" || got.text == u"i" || got.text == u"n";
            EXPECT_EQ(got.italic, letter) << i;
        }
        ASSERT_EQ(box->rules.size(), c.rules.size());
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            EXPECT_NEAR(box->rules[i].x, c.rules[i].x, kTol);
            EXPECT_NEAR(box->rules[i].y, c.rules[i].y, kTol);
            EXPECT_NEAR(box->rules[i].width, c.rules[i].width, kTol);
            EXPECT_NEAR(box->rules[i].height, c.rules[i].height, kTol);
        }
    }
}

// Word's equations come in with every script, numerator and denominator in parentheses; they
// are drawn as the document shows them, while parentheses that are part of the formula stay.
TEST(EquationLayout, NotationParenthesesAreNotDrawn)
{
    struct Case {
        std::string source;
        std::string sameAs; // lays out exactly as this source, when given
        std::u16string texts;
    };
    // Of the double pair in x^((a+b)) only the outer one is notation, so one pair is still drawn.
    // In (a+b)^(2) the base keeps its parentheses and the script loses them.
    const Case cases[] = {
        {"E=mc^(2)", "E=mc^2", u"E=mc2"},
        {"(1)/(3)", "1/3", u"13"},
        {"x_(i)^(2)", "x_i^2", u"xi2"},
        {"(a+b)^(2)", "(a+b)^2", u"(a+b)2"},
        {"x^((a+b))", "", u"x(a+b)"},
        {"\u2211_(k)^(n) k", "sum_k^n k", u"\u2211knk"},
    };
    FakeMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto box = layoutEquation(c.source, sized(11), measurer);
        std::u16string texts;
        // Joining the texts in item order makes a wrongly drawn parenthesis show up in the string,
        // whatever its position.
        for (const auto& t : box->texts) texts += t.text;
        EXPECT_EQ(texts, c.texts);
        if (c.sameAs.empty()) continue;
        const auto same = layoutEquation(c.sameAs, sized(11), measurer);
        EXPECT_NEAR(box->width, same->width, kTol);
        EXPECT_NEAR(box->ascent, same->ascent, kTol);
        EXPECT_NEAR(box->descent, same->descent, kTol);
        ASSERT_EQ(box->texts.size(), same->texts.size());
        for (std::size_t i = 0; i < box->texts.size(); ++i) {
            EXPECT_NEAR(box->texts[i].x, same->texts[i].x, kTol) << i;
            EXPECT_NEAR(box->texts[i].y, same->texts[i].y, kTol) << i;
            EXPECT_NEAR(box->texts[i].fontSize, same->texts[i].fontSize, kTol) << i;
        }
    }
}

// 12 pt is an em of 16 px, of which the FakeMeasurer gives 0.75 to the ascent and 0.25 to the
// descent. An empty equation thus keeps the height of a line of its font.
TEST(EquationLayout, EmptySourceHasTheFontsExtent)
{
    FakeMeasurer measurer;
    const auto box = layoutEquation("", sized(12), measurer);
    EXPECT_EQ(box->width, 0);
    EXPECT_NEAR(box->ascent, 12.0, kTol);
    EXPECT_NEAR(box->descent, 4.0, kTol);
    EXPECT_TRUE(box->texts.empty());
    EXPECT_TRUE(box->rules.empty());
}

TEST(EquationLayout, BarThickness)
{
    FakeMeasurer measurer;
    // The bar grows with the font but stays at whole pixels here: 1 px at an em of 14.67 px, 2 px
    // at 40 px.
    EXPECT_EQ(layoutEquation("p/q", sized(11), measurer)->rules.at(0).height, 1);
    EXPECT_EQ(layoutEquation("p/q", sized(30), measurer)->rules.at(0).height, 2);
    // Sizes that are not positive and finite lay out as 11 pt.
    for (const double size : {0.0, -4.0, std::numeric_limits<double>::infinity()}) {
        const auto box = layoutEquation("p/q", sized(size), measurer);
        EXPECT_NEAR(box->texts.at(0).fontSize, 44.0 / 3.0, 1e-9);
        // This compares pointers, not contents: a replaced size must lead to the same cache entry
        // as a real 11 pt.
        EXPECT_EQ(box, layoutEquation("p/q", sized(11), measurer)) << size;
    }
}

// A font that rounds to 0 px has glyphs of no height; fences and roots then stay unstretched
// instead of stretching without bound.
TEST(EquationLayout, ZeroHeightGlyphsAreNotStretched)
{
    FakeMeasurer measurer;
    for (const char* source : {"(a/b)", "sqrt(a/b)"}) {
        // 0.003 pt is 0.004 px, which rounds to an em of 0. The size itself is positive, so it is
        // not replaced by 11 pt, and a stretch computed as wanted height over glyph height would
        // divide by zero.
        const auto box = layoutEquation(source, sized(0.003), measurer);
        for (const auto& text : box->texts) {
            EXPECT_TRUE(std::isfinite(text.scaleY)) << source;
            EXPECT_TRUE(std::isfinite(text.y)) << source;
        }
        EXPECT_TRUE(std::isfinite(box->ascent) && std::isfinite(box->descent)) << source;
    }
}

TEST(EquationLayout, CacheKey)
{
    FakeMeasurer measurer;
    CharFormat base = sized(11);
    // Holding this box keeps its address taken, so a box made later cannot compare equal to it by
    // chance.
    const auto first = layoutEquation("k^2", base, measurer);

    // These attributes do not change the box, so they must not split the cache. Size, family and
    // bold below do change it.
    CharFormat same = base;
    same.italic = true;
    same.color = "#FF0000";
    same.underline = "single";
    EXPECT_EQ(layoutEquation("k^2", same, measurer), first);

    CharFormat bigger = base;
    bigger.size = 12;
    CharFormat other = base;
    other.font = "Georgia";
    CharFormat bold = base;
    bold.bold = true;
    for (const auto* format : {&bigger, &other, &bold}) EXPECT_NE(layoutEquation("k^2", *format, measurer), first);
    EXPECT_EQ(layoutEquation("k^2", other, measurer)->texts.at(0).family, "Georgia");

    FakeMeasurer second;
    // The measurer is part of the key too, as another one may return other widths for the same
    // format.
    EXPECT_NE(layoutEquation("k^2", base, second), first);
    // A copy of a measurer is a measurer of its own.
    FakeMeasurer copy(measurer);
    EXPECT_NE(copy.measurerId(), measurer.measurerId());
}

// A measurer built where a destroyed one lived must not receive the old one's boxes.
TEST(EquationLayout, NewMeasurerAtAFreedAddressGetsItsOwnBox)
{
    // Raw storage lets two measurers live one after the other at the same address, which a cache
    // keyed by address would take for one. Objects placed here are not destroyed automatically,
    // hence the explicit destructor calls.
    alignas(FakeMeasurer) unsigned char storage[sizeof(FakeMeasurer)];
    auto* before = new (storage) FakeMeasurer;
    const auto old = layoutEquation("reuse/me", sized(11), *before);
    before->~FakeMeasurer();
    auto* after = new (storage) FakeMeasurer;
    const auto fresh = layoutEquation("reuse/me", sized(11), *after);
    EXPECT_NE(fresh, old);
    // The new measurer was really asked, so the box was not taken from the cache.
    EXPECT_GT(after->calls(), 0);
    after->~FakeMeasurer();
}

TEST(EquationLayout, CacheEmptiesWhenFull)
{
    FakeMeasurer measurer;
    int n = 0;
    while (equationCacheSize() < kEquationCacheCap) layoutEquation("fill" + std::to_string(n++), sized(11), measurer);
    layoutEquation("one more", sized(11), measurer);
    // Reaching the cap drops all entries at once, and only the box just added remains.
    EXPECT_EQ(equationCacheSize(), 1u);
}

TEST(EquationLayout, ThreadsShareOneBox)
{
    // Both threads ask for the same key, and whichever finishes first, both must hold the same
    // object. The results may be read only after both joins.
    std::shared_ptr<const MathBox> a, b;
    FakeMeasurer ma;
    std::thread ta([&] { a = layoutEquation("shared(x)/y", sized(11), ma); });
    std::thread tb([&] { b = layoutEquation("shared(x)/y", sized(11), ma); });
    ta.join();
    tb.join();
    EXPECT_EQ(a, b);
}

TEST(EquationLayout, HostileSourcesLayOut)
{
    FakeMeasurer measurer;
    // The sources are either 100000 operators or parentheses long or 300 openings deep without a
    // closing one. Recursion without a limit could run out of stack on them, and the layout must
    // still give a finite, positive width.
    for (const std::string& source : {"x" + repeat("^x", 100000), "a" + repeat("/a", 100000), repeat("(", 100000),
                                      repeat("sqrt(", 300) + "x", "x" + repeat("^(x", 300)}) {
        const auto box = layoutEquation(source, sized(11), measurer);
        EXPECT_TRUE(std::isfinite(box->width) && box->width > 0) << source.substr(0, 8);
    }
}

TEST(EquationLayout, ScriptsShrinkAgainAndSpacing)
{
    FakeMeasurer measurer;
    // In x^(a^b) the b is at 0.62 of 0.62 of the size.
    const auto nested = layoutEquation("x^(a^b)", sized(11), measurer);
    // Index 2, since x and a come before it and the notation parentheses add no item. Its size is
    // 11 x 0.62 x 0.62 = 4.2284 pt, or 5.6379 px.
    EXPECT_EQ(nested->texts.at(2).text, u"b");
    EXPECT_NEAR(nested->texts.at(2).fontSize, 11 * 0.62 * 0.62 * 4 / 3, 1e-9);
    // a+b: 0.16 em on each side of "+"; "(" as an operator item gets none.
    const auto sum = layoutEquation("a+b", sized(11), measurer);
    // 0.16 x 14.6667 = 2.3467, so the plus starts at 9.6817 and the whole is 26.6983 wide.
    EXPECT_NEAR(sum->texts.at(1).x, 7.335 + 44.0 / 3.0 * 0.16, kTol);
    EXPECT_NEAR(sum->width, 3 * 7.335 + 2 * 44.0 / 3.0 * 0.16, kTol);
    // The integral is enlarged but takes ordinary scripts.
    const auto integral = layoutEquation("int_0^1", sized(11), measurer);
    EXPECT_NEAR(integral->texts.at(0).fontSize, 11 * 1.35 * 4 / 3, 1e-9);
    // The first script stands beside the sign, 1 px after its 9.9 px width, where a sum would
    // centre it below.
    EXPECT_NEAR(integral->texts.at(1).x, 0.5 * 19.8 + 1, kTol);
}
