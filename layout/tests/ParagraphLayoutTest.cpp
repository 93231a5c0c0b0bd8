// Paragraph layout with the FakeMeasurer at 12 pt: letters 8 px, spaces 4 px, lines 16 px with
// the baseline at 12. Expected lines are worked out by hand and compared as page dumps.
#include "layout/ParagraphLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "layout/MathRun.h"
#include "model/Build.h"
#include "testing/FakeMeasurer.h"
#include "testing/FakeResolver.h"
#include "testing/PageDump.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::CharFormat;
using nolvar::model::Inline;
using nolvar::model::InlineKind;
using nolvar::model::ParaFormat;
using nolvar::test::dumpLines;
using nolvar::test::FakeMeasurer;
using nolvar::test::FakeResolver;

namespace {

CharFormat pt(double size)
{
    CharFormat f;
    f.size = size;
    return f;
}

Inline text(std::u16string t) { return nolvar::model::makeText(std::move(t), Json()); }

Inline breakRun(const std::string& type) { return nolvar::model::makeBreak(type); }

Inline image(int wTwips, int hTwips, std::string wrap = "", std::string align = "")
{
    Inline run;
    run.kind = InlineKind::Image;
    run.t = "image";
    run.rid = "m1";
    run.w = wTwips;
    run.h = hTwips;
    if (!wrap.empty()) run.wrap = wrap;
    if (!align.empty()) run.align = align;
    return run;
}

Inline field(std::u16string result)
{
    Inline run;
    run.kind = InlineKind::Field;
    run.t = "field";
    run.text = std::move(result);
    return run;
}

// One paragraph "p" with a resolver that gives every run 12 pt unless told otherwise.
struct Fixture {
    Block block = nolvar::model::makeParagraph("p", "sec1", "Normal");
    FakeResolver resolver;
    FakeMeasurer measurer;
    ParaFormat para;

    explicit Fixture(std::vector<Inline> runs)
    {
        block.runs = std::move(runs);
        resolver.charFormats["p"] = pt(12);
        para.line = 240; // single spacing
        para.after = 0;
    }
    ParagraphLayout layout(double width, bool hyphenate = false)
    {
        resolver.paraFormats["p"] = para;
        return layoutParagraph(block, width, measurer, resolver, hyphenate);
    }
    std::string dump(double width, bool hyphenate = false) { return dumpLines(layout(width, hyphenate).lines); }
};

struct DumpCase {
    const char* name;
    std::vector<Inline> runs;
    std::string align;
    double width;
    std::string expected;
};

void runDumpCases(const std::vector<DumpCase>& cases, bool hyphenate = false)
{
    for (const auto& c : cases) {
        Fixture f(c.runs);
        f.para.align = c.align;
        EXPECT_EQ(f.dump(c.width, hyphenate), c.expected) << c.name;
    }
}

} // namespace

TEST(ParagraphLayout, Alignment)
{
    runDumpCases({
        {"left wraps, spaces hang", {text(u"aaa bbb ccc")}, "left", 60,
         "line 0-8 y=0 h=16 base=12\n  text run=0 0-8 x=0 w=56 \"aaa bbb \"\n"
         "line 8-11 y=16 h=16 base=12 end\n  text run=0 8-11 x=0 w=24 \"ccc\"\n"},
        {"center ignores trailing spaces", {text(u"aaa bbb ccc")}, "center", 60,
         "line 0-8 y=0 h=16 base=12\n  text run=0 0-8 x=4 w=56 \"aaa bbb \"\n"
         "line 8-11 y=16 h=16 base=12 end\n  text run=0 8-11 x=18 w=24 \"ccc\"\n"},
        {"right", {text(u"aaa bbb ccc")}, "right", 60,
         "line 0-8 y=0 h=16 base=12\n  text run=0 0-8 x=8 w=56 \"aaa bbb \"\n"
         "line 8-11 y=16 h=16 base=12 end\n  text run=0 8-11 x=36 w=24 \"ccc\"\n"},
        {"right, spaces beyond the edge", {text(u"ab   ")}, "right", 100,
         "line 0-5 y=0 h=16 base=12 end\n  text run=0 0-5 x=84 w=28 \"ab   \"\n"},
        {"center never shifts left", {image(1500, 150)}, "center", 60,
         "line 0-1 y=0 h=10 base=10 end\n  image run=0 0-1 x=0 w=100 h=10 media=m1 wrap=inline\n"},
        {"words and spaces of a run join, runs stay apart", {text(u"aa b"), text(u"b  cc"), field(u"7"), text(u"d")},
         "left", 200,
         "line 0-11 y=0 h=16 base=12 end\n  text run=0 0-4 x=0 w=28 \"aa b\"\n"
         "  text run=1 4-9 x=28 w=32 \"b  cc\"\n  field run=2 9-10 x=60 w=8 \"7\"\n  text run=3 10-11 x=68 w=8 \"d\"\n"},
        {"unknown alignment is left", {text(u"ab")}, "middle", 100,
         "line 0-2 y=0 h=16 base=12 end\n  text run=0 0-2 x=0 w=16 \"ab\"\n"},
        // 20 px of slack over two spaces: 10 px each; b moves by 10, c by 20.
        {"justify a line ended by a break", {text(u"a b c"), breakRun("line")}, "justify", 52,
         "line 0-6 y=0 h=16 base=12\n"
         "  text run=0 0-1 x=0 w=8 \"a\"\n  text run=0 1-2 x=8 w=14 \" \" extra=10\n"
         "  text run=0 2-3 x=22 w=8 \"b\"\n  text run=0 3-4 x=30 w=14 \" \" extra=10\n"
         "  text run=0 4-5 x=44 w=8 \"c\"\n"
         "line 6-6 y=16 h=16 base=12 end\n  text run=1 6-6 x=0 w=0\n"},
        // The trailing space does not stretch; the last line is not justified.
        {"justify, last line left", {text(u"a b c d")}, "justify", 30,
         "line 0-4 y=0 h=16 base=12\n"
         "  text run=0 0-1 x=0 w=8 \"a\"\n  text run=0 1-2 x=8 w=14 \" \" extra=10\n"
         "  text run=0 2-3 x=22 w=8 \"b\"\n  text run=0 3-4 x=30 w=4 \" \"\n"
         "line 4-7 y=16 h=16 base=12 end\n  text run=0 4-7 x=0 w=20 \"c d\"\n"},
        {"justify without inner spaces stays left", {text(u"aaa "), text(u"bbbb")}, "justify", 40,
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=24 \"aaa\"\n  text run=0 3-4 x=24 w=4 \" \"\n"
         "line 4-8 y=16 h=16 base=12 end\n  text run=1 4-8 x=0 w=32 \"bbbb\"\n"},
    });
}

TEST(ParagraphLayout, Tabs)
{
    auto spaced = [](double px) {
        CharFormat f = pt(12);
        f.effect = Json::object({{"spacing", px - 8}});
        return f;
    };
    struct Case {
        const char* name;
        double pen;           // width of the one-letter run before the tab
        std::vector<int> stops; // twips
        double width;
        double tab;
    };
    const Case cases[] = {
        {"default stop from 10", 10, {}, 500, 38},
        {"47.97 has reached 48", 47.97, {}, 500, 48.03},
        {"custom stop", 10, {1500}, 500, 90},
        {"custom stops sorted, 0 ignored", 10, {3000, 0, -15, 1500}, 500, 90},
        {"a stop not past x + 0.001 is skipped", 99.9995, {1500, 1800}, 500, 20.0005},
        {"past the last custom stop: default", 99.9995, {1500}, 500, 44.0005},
        {"remaining width at the edge", 90, {2250}, 100, 10},
        {"nothing past the edge", 110, {}, 100, 0},
    };
    for (const auto& c : cases) {
        Fixture f({text(u"a"), nolvar::model::makeTab(), text(u"b")});
        f.resolver.runFormats["p#0"] = spaced(c.pen);
        for (const int pos : c.stops) f.para.tabs.push_back({pos, "left", ""});
        const auto lines = f.layout(c.width).lines;
        ASSERT_GE(lines.size(), 1u) << c.name;
        const auto& tab = lines[0].fragments.at(1);
        EXPECT_EQ(tab.kind, FragmentKind::Tab) << c.name;
        EXPECT_NEAR(tab.x, c.pen, 1e-9) << c.name;
        EXPECT_NEAR(tab.width, c.tab, 1e-9) << c.name;
    }
    // Entries that are not stops: the tab goes on to the left stop at 200 px.
    Fixture entries({text(u"a"), nolvar::model::makeTab(), text(u"b")});
    entries.resolver.runFormats["p#0"] = spaced(10);
    entries.para.tabs = {{1500, "clear", ""}, {600, "bar", ""}, {3000, "left", ""}};
    EXPECT_NEAR(entries.layout(500).lines.at(0).fragments.at(1).width, 190, 1e-9);
    // Stops count from the paragraph's edge, not from the indent.
    Fixture indented({nolvar::model::makeTab()});
    indented.para.left = 150; // 10 px
    EXPECT_EQ(indented.dump(500), "line 0-1 y=0 h=16 base=12 end\n  tab run=0 0-1 x=10 w=38\n");
}

TEST(ParagraphLayout, LineRules)
{
    struct Case {
        std::string rule;
        int line;
        double height, baseline;
    };
    const Case cases[] = {
        {"auto", 240, 16, 12},   {"auto", 480, 32, 20},  {"auto", 0, 16, 12},    {"exact", 360, 24, 16},
        {"exact", 180, 12, 10},  {"exact", 0, 16, 12},   {"atLeast", 180, 16, 12}, {"atLeast", 480, 32, 20},
        {"other", 480, 32, 20},
    };
    for (const auto& c : cases) {
        Fixture f({text(u"ab")});
        f.para.lineRule = c.rule;
        f.para.line = c.line;
        const auto layout = f.layout(100);
        EXPECT_DOUBLE_EQ(layout.lines[0].height, c.height) << c.rule << " " << c.line;
        EXPECT_DOUBLE_EQ(layout.lines[0].baseline, c.baseline) << c.rule << " " << c.line;
        EXPECT_DOUBLE_EQ(layout.height, c.height);
    }
    // A line holding only an image stands on it: 40 px high, baseline 40.
    Fixture pictured({image(300, 600)});
    EXPECT_EQ(pictured.dump(100), "line 0-1 y=0 h=40 base=40 end\n  image run=0 0-1 x=0 w=20 h=40 media=m1 wrap=inline\n");
}

TEST(ParagraphLayout, IndentsPastTheRightEdge)
{
    // 100 px wide; 15 twips a pixel. Where each line's text starts, first line first.
    struct Case {
        const char* name;
        int left, right, first;
        std::vector<double> starts;
    };
    const Case cases[] = {
        {"first-line indent wider than the column starts at its edge", 0, 0, 3000, {100, 0}},
        {"left indent wider than the column: every line at the edge", 3000, 0, 0, {100, 100, 100}},
        {"crossing indents keep the left one", 900, 900, 0, {60, 60, 60}},
        {"a negative right indent widens the edge", 0, -450, 3000, {130, 0}},
        {"a hanging indent inside the column is kept", 750, 0, -750, {0, 50}},
    };
    for (const Case& c : cases) {
        Fixture f({text(u"abc defghijk lmnop")});
        f.para.left = c.left;
        f.para.right = c.right;
        f.para.first = c.first;
        const auto lines = f.layout(100).lines;
        std::vector<double> starts;
        for (std::size_t i = 0; i < lines.size() && i < c.starts.size(); ++i)
            starts.push_back(lines[i].fragments.at(0).x);
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}

TEST(ParagraphLayout, BordersAndShading)
{
    Fixture f({text(u"aa bb")});
    nolvar::model::Border top;
    top.sz = 0;     // present: never thinner than 0.75 px
    top.space = 0;  // below 1 pt counts 0
    nolvar::model::Border left;
    left.sz = 4;    // 0.667 px: raised to 0.75
    left.space = 4; // 5.333 px
    nolvar::model::Border bottom;
    bottom.sz = 12; // 2 px
    bottom.space = 2;
    f.para.borders.top = top;
    f.para.borders.left = left;
    f.para.borders.bottom = bottom;
    EXPECT_EQ(f.dump(100),
              "line 0-5 y=0 h=21.417 base=12.75 end\n  text run=0 0-5 x=0 w=36 \"aa bb\"\n"
              "  decoration x=-6.083 w=106.083 borders=0.75,0.75,2,0 first last\n");
    // Two lines: the top extent on the first, the bottom extent on the last.
    EXPECT_EQ(f.dump(20),
              "line 0-3 y=0 h=16.75 base=12.75\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
              "  decoration x=-6.083 w=26.083 borders=0.75,0.75,2,0 first\n"
              "line 3-5 y=16.75 h=20.667 base=12 end\n  text run=0 3-5 x=0 w=16 \"bb\"\n"
              "  decoration x=-6.083 w=26.083 borders=0.75,0.75,2,0 last\n");

    Fixture shaded({text(u"a")});
    shaded.para.shading = "#FFFF00";
    shaded.para.left = 300;
    shaded.para.right = 150;
    EXPECT_EQ(shaded.dump(100), "line 0-1 y=0 h=16 base=12 end\n  text run=0 0-1 x=20 w=8 \"a\"\n"
                                "  decoration x=20 w=70 borders=0,0,0,0 shading=#FFFF00 first last\n");
    Fixture plain({text(u"a")});
    EXPECT_FALSE(plain.layout(100).lines[0].decoration);
}

TEST(ParagraphLayout, FloatingImages)
{
    // A 100 x 50 px "square" image: lines whose top lies above 49.99 px start 110 px further
    // right (left-aligned image) or only lose 110 px (right-aligned).
    const std::u16string words = u"aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa";
    Fixture left({image(1500, 750, "square"), text(words)});
    const auto l = left.layout(200);
    ASSERT_EQ(l.lines.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(l.lines[i].fragments[0].x, 110) << i;
        // Four words of 3 units; the first line also holds the image's position.
        EXPECT_EQ(l.lines[i].end - l.lines[i].start, i == 0 ? 13 : 12) << i;
    }
    EXPECT_DOUBLE_EQ(l.lines[4].fragments[0].x, 0);
    EXPECT_DOUBLE_EQ(l.lines[4].y, 64);
    // The image left the items but keeps its position: the text starts at 1.
    EXPECT_EQ(l.lines[0].start, 0);
    EXPECT_EQ(l.lines[0].fragments[0].start, 1);
    ASSERT_EQ(l.lines[0].objects.size(), 1u);
    EXPECT_EQ(nolvar::test::dumpLine(l.lines[0]).substr(nolvar::test::dumpLine(l.lines[0]).find("  object")),
              "  object square left x=0 y=0 w=100 h=50 run=0\n");
    EXPECT_TRUE(l.lines[1].objects.empty());

    Fixture right({image(1500, 750, "square", "right"), text(u"aa aa")});
    const auto r = right.layout(200);
    EXPECT_DOUBLE_EQ(r.lines[0].fragments[0].x, 0);
    EXPECT_DOUBLE_EQ(r.lines[0].objects[0].x, 100);
    // A one-line paragraph is as tall as its square image.
    EXPECT_DOUBLE_EQ(r.height, 50);

    Fixture behind({image(1500, 750, "behind", "center"), text(u"aa")});
    const auto b = behind.layout(200);
    EXPECT_DOUBLE_EQ(b.lines[0].fragments[0].x, 0);
    EXPECT_DOUBLE_EQ(b.lines[0].objects[0].x, 50);
    EXPECT_DOUBLE_EQ(b.height, 16);
}

TEST(ParagraphLayout, InlineObjects)
{
    runDumpCases({
        {"an image wider than the line stands alone and overhangs", {text(u"aa"), image(4500, 150), text(u"bb")}, "left", 100,
         "line 0-2 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 2-3 y=16 h=10 base=10\n  image run=1 2-3 x=0 w=300 h=10 media=m1 wrap=inline\n"
         "line 3-5 y=26 h=16 base=12 end\n  text run=2 3-5 x=0 w=16 \"bb\"\n"},
        {"topAndBottom has a line of its own", {text(u"aa"), image(300, 150, "topAndBottom"), text(u"bb")}, "left", 200,
         "line 0-2 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 2-3 y=16 h=10 base=10\n  image run=1 2-3 x=0 w=20 h=10 media=m1 wrap=topAndBottom\n"
         "line 3-5 y=26 h=16 base=12 end\n  text run=2 3-5 x=0 w=16 \"bb\"\n"},
        {"field result", {text(u"a "), field(u"12")}, "left", 200,
         "line 0-3 y=0 h=16 base=12 end\n  text run=0 0-2 x=0 w=12 \"a \"\n  field run=1 2-3 x=12 w=16 \"12\"\n"},
    });
    // x^2 at 12 pt: x 8 px, the 2 at 7.44 pt (4.96 px) raised by 6.72: 13.96 wide, ascent 14.16.
    Fixture eq({text(u"a"), makeMathRun("x^2")});
    EXPECT_EQ(eq.dump(200), "line 0-2 y=0 h=18.16 base=14.16 end\n  text run=0 0-1 x=0 w=8 \"a\"\n"
                            "  equation run=1 1-2 x=8 w=13.96 \"x²\" asc=14.16 desc=4\n");
    Fixture wideEq({text(u"a"), makeMathRun("x^2")});
    const auto lines = wideEq.layout(10).lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].fragments[0].x, 0);
    EXPECT_NEAR(lines[1].fragments[0].width, 13.96, 1e-9);
}

TEST(ParagraphLayout, Breaks)
{
    runDumpCases({
        {"page break mid-paragraph", {text(u"aa"), breakRun("page"), text(u"bb")}, "left", 100,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 3-5 y=16 h=16 base=12 end startsPage\n  text run=2 3-5 x=0 w=16 \"bb\"\n"},
        {"trailing line break gives an empty line", {text(u"aa"), breakRun("line")}, "left", 100,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 3-3 y=16 h=16 base=12 end\n  text run=1 3-3 x=0 w=0\n"},
        {"trailing column break flags the empty line", {text(u"aa"), breakRun("column")}, "left", 100,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 3-3 y=16 h=16 base=12 end startsColumn\n  text run=1 3-3 x=0 w=0\n"},
        {"other break types are line breaks", {text(u"aa"), breakRun("weird"), text(u"b")}, "left", 100,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"aa\"\n"
         "line 3-4 y=16 h=16 base=12 end\n  text run=2 3-4 x=0 w=8 \"b\"\n"},
    });
    // An empty line after a break takes the break's format.
    Fixture big({text(u"aa"), breakRun("line")});
    big.resolver.runFormats["p#1"] = pt(24);
    EXPECT_DOUBLE_EQ(big.layout(100).lines[1].height, 32);
}

TEST(ParagraphLayout, Hyphenation)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::string align;
        double width;
        bool hyphenate;
        std::string expected;
    };
    const Case cases[] = {
        {"off", u"aa palabra", "left", 60, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-10 y=16 h=16 base=12 end\n  text run=0 3-10 x=0 w=56 \"palabra\"\n"},
        // 60 - 20 - 8 (the hyphen) leaves 32 px: "pala" fits.
        {"on", u"aa palabra", "left", 60, true,
         "line 0-7 y=0 h=16 base=12\n  text run=0 0-7 x=0 w=52 \"aa pala\"\n  hyphen x=52 w=8\n"
         "line 7-10 y=16 h=16 base=12 end\n  text run=0 7-10 x=0 w=24 \"bra\"\n"},
        // The hyphen counts in centring: 36 + 8 used in 52.
        {"centred", u"aa palabra", "center", 52, true,
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=4 w=36 \"aa pa\"\n  hyphen x=40 w=8\n"
         "line 5-10 y=16 h=16 base=12 end\n  text run=0 5-10 x=6 w=40 \"labra\"\n"},
        {"four letters never split", u"aa casa", "left", 44, true,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-7 y=16 h=16 base=12 end\n  text run=0 3-7 x=0 w=32 \"casa\"\n"},
        // Longer than a line: each line ends at the last syllable that fits with its hyphen
        // (52 px), not at the 7 letters that fit without; the last piece stays open.
        {"a word longer than a line", u"palabrapalabrapalabra", "left", 60, true,
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=32 \"pala\"\n  hyphen x=32 w=8\n"
         "line 4-9 y=16 h=16 base=12\n  text run=0 4-9 x=0 w=40 \"brapa\"\n  hyphen x=40 w=8\n"
         "line 9-14 y=32 h=16 base=12\n  text run=0 9-14 x=0 w=40 \"labra\"\n  hyphen x=40 w=8\n"
         "line 14-21 y=48 h=16 base=12 end\n  text run=0 14-21 x=0 w=56 \"palabra\"\n"},
        // Leading punctuation stays with the prefix.
        {"opening mark", u"¿palabra", "left", 50, true,
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=40 \"¿pala\"\n  hyphen x=40 w=8\n"
         "line 5-8 y=16 h=16 base=12 end\n  text run=0 5-8 x=0 w=24 \"bra\"\n"},
    };
    for (const auto& c : cases) {
        Fixture f({text(c.text)});
        f.para.align = c.align;
        EXPECT_EQ(f.dump(c.width, c.hyphenate), c.expected) << c.name;
    }
}

TEST(ParagraphLayout, FitEdgeAndCutting)
{
    runDumpCases({
        {"0.001 px past fits", {text(u"aa bb")}, "left", 35.999, "line 0-5 y=0 h=16 base=12 end\n  text run=0 0-5 x=0 w=36 \"aa bb\"\n"},
        {"0.0011 px past moves", {text(u"aa bb")}, "left", 35.9989,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-5 y=16 h=16 base=12 end\n  text run=0 3-5 x=0 w=16 \"bb\"\n"},
        {"never inside a surrogate pair", {text(u"😀😀😀")}, "left", 20,
         "line 0-2 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"😀\"\n"
         "line 2-4 y=16 h=16 base=12\n  text run=0 2-4 x=0 w=16 \"😀\"\n"
         "line 4-6 y=32 h=16 base=12 end\n  text run=0 4-6 x=0 w=16 \"😀\"\n"},
        {"1 px: one character a line", {text(u"abc")}, "left", 1,
         "line 0-1 y=0 h=16 base=12\n  text run=0 0-1 x=0 w=8 \"a\"\n"
         "line 1-2 y=16 h=16 base=12\n  text run=0 1-2 x=0 w=8 \"b\"\n"
         "line 2-3 y=32 h=16 base=12 end\n  text run=0 2-3 x=0 w=8 \"c\"\n"},
        {"zero width is 1 px", {text(u"ab")}, "left", -5,
         "line 0-1 y=0 h=16 base=12\n  text run=0 0-1 x=0 w=8 \"a\"\n"
         "line 1-2 y=16 h=16 base=12 end\n  text run=0 1-2 x=0 w=8 \"b\"\n"},
        {"cut after a word: the rest starts a new line", {text(u"a bbbbbbb")}, "left", 40,
         "line 0-2 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=12 \"a \"\n"
         "line 2-7 y=16 h=16 base=12\n  text run=0 2-7 x=0 w=40 \"bbbbb\"\n"
         "line 7-9 y=32 h=16 base=12 end\n  text run=0 7-9 x=0 w=16 \"bb\"\n"},
        {"a word in two runs breaks between them, no hyphen", {text(u"aaaa"), text(u"bbbb")}, "left", 48,
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=32 \"aaaa\"\n"
         "line 4-8 y=16 h=16 base=12 end\n  text run=1 4-8 x=0 w=32 \"bbbb\"\n"},
        {"empty paragraph", {}, "left", 100, "line 0-0 y=0 h=16 base=12 end\n  text run=0 0-0 x=0 w=0\n"},
        {"empty text run makes no item", {text(u"")}, "left", 100, "line 0-0 y=0 h=16 base=12 end\n  text run=0 0-0 x=0 w=0\n"},
    });
    // The empty paragraph's fragment has the paragraph's format.
    Fixture empty({});
    empty.resolver.charFormats["p"] = pt(18);
    const auto lines = empty.layout(100).lines;
    EXPECT_EQ(lines[0].fragments[0].format->size, 18);
    EXPECT_DOUBLE_EQ(lines[0].height, 24);
}

// Ideographs and kana break before and after each, but not before closing punctuation nor
// after opening punctuation; a Latin word before them no longer takes them along to the next
// line. On a justified line the pieces of one word still make one fragment.
TEST(ParagraphLayout, IdeographBreaks)
{
    runDumpCases({
        {"a Latin word, then ideographs that fill the line", {text(u"ab 中文字，中文")}, "left", 48,
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=36 \"ab 中文\"\n"
         "line 5-9 y=16 h=16 base=12 end\n  text run=0 5-9 x=0 w=32 \"字，中文\"\n"},
        {"a closing comma does not start a line", {text(u"中文字，中文")}, "left", 24,
         "line 0-2 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"中文\"\n"
         "line 2-5 y=16 h=16 base=12\n  text run=0 2-5 x=0 w=24 \"字，中\"\n"
         "line 5-6 y=32 h=16 base=12 end\n  text run=0 5-6 x=0 w=8 \"文\"\n"},
        {"an opening bracket does not end a line", {text(u"ab 中「文」")}, "left", 40,
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=28 \"ab 中\"\n"
         "line 4-7 y=16 h=16 base=12 end\n  text run=0 4-7 x=0 w=24 \"「文」\"\n"},
        {"ideographs in a run after a Latin word", {text(u"Study"), text(u"，从第二章")}, "left", 64,
         "line 0-8 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=40 \"Study\"\n  text run=1 5-8 x=40 w=24 \"，从第\"\n"
         "line 8-10 y=16 h=16 base=12 end\n  text run=1 8-10 x=0 w=16 \"二章\"\n"},
        {"justified: one fragment per word on the line", {text(u"ab 中文字 cd")}, "justify", 40,
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-2 x=0 w=16 \"ab\"\n"
         "  text run=0 2-3 x=16 w=8 \" \" extra=4\n  text run=0 3-5 x=24 w=16 \"中文\"\n"
         "line 5-9 y=16 h=16 base=12 end\n  text run=0 5-9 x=0 w=28 \"字 cd\"\n"},
        {"Latin without spaces stays one word", {text(u"ab abcde")}, "left", 48,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"ab \"\n"
         "line 3-8 y=16 h=16 base=12 end\n  text run=0 3-8 x=0 w=40 \"abcde\"\n"},
        // Korean is written with spaces and wraps at them, never between syllables.
        {"a Korean word moves whole", {text(u"가나 다라마바")}, "left", 40,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"가나 \"\n"
         "line 3-7 y=16 h=16 base=12 end\n  text run=0 3-7 x=0 w=32 \"다라마바\"\n"},
        // The prolonged sound mark and small kana may start a line.
        {"a prolonged sound mark starts a line", {text(u"コーヒー")}, "left", 24,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=24 \"コーヒ\"\n"
         "line 3-4 y=16 h=16 base=12 end\n  text run=0 3-4 x=0 w=8 \"ー\"\n"},
        {"a small kana starts a line", {text(u"ちゃちゃ")}, "left", 8,
         "line 0-1 y=0 h=16 base=12\n  text run=0 0-1 x=0 w=8 \"ち\"\n"
         "line 1-2 y=16 h=16 base=12\n  text run=0 1-2 x=0 w=8 \"ゃ\"\n"
         "line 2-3 y=32 h=16 base=12\n  text run=0 2-3 x=0 w=8 \"ち\"\n"
         "line 3-4 y=48 h=16 base=12 end\n  text run=0 3-4 x=0 w=8 \"ゃ\"\n"},
    });
}

// Word cuts words into runs all the time (revision ids, proofing marks, a bookmark, half a word
// in bold): the cut is no place to break a line unless the text there allows it (a space, a
// hyphen, an ideograph), whatever the format on either side.
TEST(ParagraphLayout, WordsCutIntoRuns)
{
    CharFormat bold = pt(12);
    bold.bold = true;
    struct Case {
        const char* name;
        std::vector<Inline> runs;
        bool secondBold;
        double width;
        bool hyphenate;
        std::string expected;
    };
    const Case cases[] = {
        {"the word moves whole", {text(u"aa intern"), text(u"acional")}, false, 110, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-16 y=16 h=16 base=12 end\n  text run=0 3-9 x=0 w=48 \"intern\"\n"
         "  text run=1 9-16 x=48 w=56 \"acional\"\n"},
        {"its second half bold", {text(u"aa intern"), text(u"acional")}, true, 110, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-16 y=16 h=16 base=12 end\n  text run=0 3-9 x=0 w=48 \"intern\"\n"
         "  text run=1 9-16 x=48 w=56 \"acional\"\n"},
        {"cut into three runs", {text(u"aa in"), text(u"ter"), text(u"nacional")}, false, 110, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-16 y=16 h=16 base=12 end\n  text run=0 3-5 x=0 w=16 \"in\"\n"
         "  text run=1 5-8 x=16 w=24 \"ter\"\n  text run=2 8-16 x=40 w=64 \"nacional\"\n"},
        {"punctuation at the cut holds too", {text(u"aa (intern"), text(u"acional)")}, false, 130, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-18 y=16 h=16 base=12 end\n  text run=0 3-10 x=0 w=56 \"(intern\"\n"
         "  text run=1 10-18 x=56 w=64 \"acional)\"\n"},
        {"a Korean word cut into runs", {text(u"가나 다라"), text(u"마바")}, false, 40, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"가나 \"\n"
         "line 3-7 y=16 h=16 base=12 end\n  text run=0 3-5 x=0 w=16 \"다라\"\n"
         "  text run=1 5-7 x=16 w=16 \"마바\"\n"},
        // Where the text allows a break, the cut is one.
        {"after a hyphen", {text(u"aa bb-"), text(u"cc")}, false, 50, false,
         "line 0-6 y=0 h=16 base=12\n  text run=0 0-6 x=0 w=44 \"aa bb-\"\n"
         "line 6-8 y=16 h=16 base=12 end\n  text run=1 6-8 x=0 w=16 \"cc\"\n"},
        {"between ideographs", {text(u"aa 中"), text(u"文字")}, false, 40, false,
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=28 \"aa 中\"\n  text run=1 4-5 x=28 w=8 \"文\"\n"
         "line 5-6 y=16 h=16 base=12 end\n  text run=1 5-6 x=0 w=8 \"字\"\n"},
        // A word longer than a line still breaks where it must.
        {"longer than a line", {text(u"aa aaaa"), text(u"bbbb")}, false, 48, false,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-7 y=16 h=16 base=12\n  text run=0 3-7 x=0 w=32 \"aaaa\"\n"
         "line 7-11 y=32 h=16 base=12 end\n  text run=1 7-11 x=0 w=32 \"bbbb\"\n"},
        // Hyphenation finds the syllables of the whole word: "in-ter-na-cio-nal", 84 - 20 - 8
        // leaves 56 px for "interna", which ends in the second run.
        {"hyphenated inside the second run", {text(u"aa intern"), text(u"acional")}, false, 84, true,
         "line 0-10 y=0 h=16 base=12\n  text run=0 0-9 x=0 w=68 \"aa intern\"\n"
         "  text run=1 9-10 x=68 w=8 \"a\"\n  hyphen x=76 w=8\n"
         "line 10-16 y=16 h=16 base=12 end\n  text run=1 10-16 x=0 w=48 \"cional\"\n"},
        {"hyphenated where the runs meet", {text(u"aa inter"), text(u"nacional")}, false, 76, true,
         "line 0-8 y=0 h=16 base=12\n  text run=0 0-8 x=0 w=60 \"aa inter\"\n  hyphen x=60 w=8\n"
         "line 8-16 y=16 h=16 base=12 end\n  text run=1 8-16 x=0 w=64 \"nacional\"\n"},
        {"hyphenated inside the first run", {text(u"aaaaaaa intern"), text(u"acional")}, false, 96, true,
         "line 0-10 y=0 h=16 base=12\n  text run=0 0-10 x=0 w=76 \"aaaaaaa in\"\n  hyphen x=76 w=8\n"
         "line 10-21 y=16 h=16 base=12 end\n  text run=0 10-14 x=0 w=32 \"tern\"\n"
         "  text run=1 14-21 x=32 w=56 \"acional\"\n"},
    };
    for (const Case& c : cases) {
        Fixture f(c.runs);
        if (c.secondBold) f.resolver.runFormats["p#1"] = bold;
        EXPECT_EQ(f.dump(c.width, c.hyphenate), c.expected) << c.name;
    }
}

// A soft hyphen is where the writer allows a word to break: a line broken there ends with a
// hyphen, whether the soft hyphen is inside a run or ends one and whether the paragraph is
// hyphenated or not; a line that does not break there shows nothing. The fake measurer gives
// U+00AD a letter's 8 px; "aa " is 20 px, the hyphen 8 px.
TEST(ParagraphLayout, SoftHyphens)
{
    struct Case {
        const char* name;
        std::vector<Inline> runs;
        double width;
        std::string expected;
    };
    // 80 - 20 leaves 60 px: "inter" with its soft hyphen (48) and the hyphen (8) fit.
    const std::string brokenAfterSoftHyphen = "line 0-9 y=0 h=16 base=12\n"
                                              "  text run=0 0-9 x=0 w=68 \"aa inter\u00AD\"\n  hyphen x=68 w=8\n"
                                              "line 9-17 y=16 h=16 base=12 end\n";
    const Case cases[] = {
        {"ending a run", {text(u"aa inter\u00AD"), text(u"nacional")}, 80,
         brokenAfterSoftHyphen + "  text run=1 9-17 x=0 w=64 \"nacional\"\n"},
        {"inside a run", {text(u"aa inter\u00ADnacional")}, 80,
         brokenAfterSoftHyphen + "  text run=0 9-17 x=0 w=64 \"nacional\"\n"},
        // "casa" has no syllable break, with hyphenation or without.
        {"the hyphen must fit: the word moves whole", {text(u"aa casa\u00AD"), text(u"do")}, 60,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-10 y=16 h=16 base=12 end\n  text run=0 3-8 x=0 w=40 \"casa\u00AD\"\n"
         "  text run=1 8-10 x=40 w=16 \"do\"\n"},
        // Longer than a line, with no room for "casa-" after "aa ": it starts the next line,
        // which has room for the hyphen, rather than ending this one with the hyphen past the edge.
        {"a word longer than a line", {text(u"aa casa\u00AD"), text(u"mientos")}, 60,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-8 y=16 h=16 base=12\n  text run=0 3-8 x=0 w=40 \"casa\u00AD\"\n  hyphen x=40 w=8\n"
         "line 8-15 y=32 h=16 base=12 end\n  text run=1 8-15 x=0 w=56 \"mientos\"\n"},
        {"not broken there: nothing shows", {text(u"aa inter\u00AD"), text(u"nacional")}, 140,
         "line 0-17 y=0 h=16 base=12 end\n  text run=0 0-9 x=0 w=68 \"aa inter\u00AD\"\n"
         "  text run=1 9-17 x=68 w=64 \"nacional\"\n"},
        {"before a space the space breaks", {text(u"aa inter\u00AD nacional")}, 80,
         "line 0-10 y=0 h=16 base=12\n  text run=0 0-10 x=0 w=72 \"aa inter\u00AD \"\n"
         "line 10-18 y=16 h=16 base=12 end\n  text run=0 10-18 x=0 w=64 \"nacional\"\n"},
        {"no line starts with a comma", {text(u"aa casa\u00AD"), text(u",do")}, 70,
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-11 y=16 h=16 base=12 end\n  text run=0 3-8 x=0 w=40 \"casa\u00AD\"\n"
         "  text run=1 8-11 x=40 w=24 \",do\"\n"},
        {"a line break after it shows nothing", {text(u"aa inter\u00AD"), breakRun("line"), text(u"b")}, 140,
         "line 0-10 y=0 h=16 base=12\n  text run=0 0-9 x=0 w=68 \"aa inter\u00AD\"\n"
         "line 10-11 y=16 h=16 base=12 end\n  text run=2 10-11 x=0 w=8 \"b\"\n"},
    };
    for (const bool hyphenate : {false, true})
        for (const Case& c : cases) {
            Fixture f(c.runs);
            EXPECT_EQ(f.dump(c.width, hyphenate), c.expected) << c.name << (hyphenate ? ", hyphenated" : "");
        }

    // Hyphenated, the syllables break the word too: "in-" is the last head that fits in 28 px,
    // before the soft hyphen's.
    Fixture narrow({text(u"aa inter\u00AD"), text(u"na")});
    EXPECT_EQ(narrow.dump(48, true), "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=36 \"aa in\"\n  hyphen x=36 w=8\n"
                                    "line 5-11 y=16 h=16 base=12 end\n  text run=0 5-9 x=0 w=32 \"ter\u00AD\"\n"
                                    "  text run=1 9-11 x=32 w=16 \"na\"\n");
}

// A word longer than its line ends each of its lines where it may take a hyphen and the hyphen
// still fits, at its soft hyphens and, hyphenated, its syllables; it is cut between letters only
// where no such head fits, and never just before or after a soft hyphen (the line would begin
// with one, or end with a hyphen past its edge). 60 px hold 7 letters, or 6 and the hyphen;
// words without vowels have no syllables, so hyphenation changes nothing for them.
TEST(ParagraphLayout, WordsLongerThanALine)
{
    struct Case {
        const char* name;
        std::vector<Inline> runs;
        std::vector<bool> hyphenated; // the settings the case holds for
        std::string expected;
    };
    const Case cases[] = {
        {"each head fits", {text(u"bcd\u00ADfgh\u00ADjkl\u00ADmnp")}, {false, true},
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=32 \"bcd\u00AD\"\n  hyphen x=32 w=8\n"
         "line 4-8 y=16 h=16 base=12\n  text run=0 4-8 x=0 w=32 \"fgh\u00AD\"\n  hyphen x=32 w=8\n"
         "line 8-15 y=32 h=16 base=12 end\n  text run=0 8-15 x=0 w=56 \"jkl\u00ADmnp\"\n"},
        // The first head is past the line; the later ones fit.
        {"only some heads fit", {text(u"bcdfghjklm\u00ADnp\u00ADqrstv")}, {false, true},
         "line 0-7 y=0 h=16 base=12\n  text run=0 0-7 x=0 w=56 \"bcdfghj\"\n"
         "line 7-11 y=16 h=16 base=12\n  text run=0 7-11 x=0 w=32 \"klm\u00AD\"\n  hyphen x=32 w=8\n"
         "line 11-14 y=32 h=16 base=12\n  text run=0 11-14 x=0 w=24 \"np\u00AD\"\n  hyphen x=24 w=8\n"
         "line 14-19 y=48 h=16 base=12 end\n  text run=0 14-19 x=0 w=40 \"qrstv\"\n"},
        // "klmnpq" and the soft hyphen fill the second line, but not with the hyphen.
        {"no head fits", {text(u"bcdfghjklmnpq\u00ADrs")}, {false, true},
         "line 0-7 y=0 h=16 base=12\n  text run=0 0-7 x=0 w=56 \"bcdfghj\"\n"
         "line 7-12 y=16 h=16 base=12\n  text run=0 7-12 x=0 w=40 \"klmnp\"\n"
         "line 12-16 y=32 h=16 base=12 end\n  text run=0 12-16 x=0 w=32 \"q\u00ADrs\"\n"},
        // "bcdfgh" with its soft hyphen fills the line, but not with the hyphen.
        {"the hyphen counts", {text(u"bcdfgh\u00ADjklmnp")}, {false, true},
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=40 \"bcdfg\"\n"
         "line 5-7 y=16 h=16 base=12\n  text run=0 5-7 x=0 w=16 \"h\u00AD\"\n  hyphen x=16 w=8\n"
         "line 7-13 y=32 h=16 base=12 end\n  text run=0 7-13 x=0 w=48 \"jklmnp\"\n"},
        {"after a word on the line", {text(u"aa bcdf\u00ADghjk\u00ADlmnp")}, {false, true},
         "line 0-3 y=0 h=16 base=12\n  text run=0 0-3 x=0 w=20 \"aa \"\n"
         "line 3-8 y=16 h=16 base=12\n  text run=0 3-8 x=0 w=40 \"bcdf\u00AD\"\n  hyphen x=40 w=8\n"
         "line 8-13 y=32 h=16 base=12\n  text run=0 8-13 x=0 w=40 \"ghjk\u00AD\"\n  hyphen x=40 w=8\n"
         "line 13-17 y=48 h=16 base=12 end\n  text run=0 13-17 x=0 w=32 \"lmnp\"\n"},
        // A word in several runs: each later run's soft hyphens still come before a cut where
        // the runs meet.
        {"in runs", {text(u"bcdf\u00ADgh"), text(u"jk\u00ADlmnp\u00ADqrs")}, {false, true},
         "line 0-5 y=0 h=16 base=12\n  text run=0 0-5 x=0 w=40 \"bcdf\u00AD\"\n  hyphen x=40 w=8\n"
         "line 5-10 y=16 h=16 base=12\n  text run=0 5-7 x=0 w=16 \"gh\"\n  text run=1 7-10 x=16 w=24 \"jk\u00AD\"\n"
         "  hyphen x=40 w=8\n"
         "line 10-15 y=32 h=16 base=12\n  text run=1 10-15 x=0 w=40 \"lmnp\u00AD\"\n  hyphen x=40 w=8\n"
         "line 15-18 y=48 h=16 base=12 end\n  text run=1 15-18 x=0 w=24 \"qrs\"\n"},
        // Hyphenated, syllables are heads too: "bi-ci-cle-ta", then the soft hyphen.
        {"syllables and a soft hyphen", {text(u"bicicleta\u00ADbicicleta")}, {true},
         "line 0-4 y=0 h=16 base=12\n  text run=0 0-4 x=0 w=32 \"bici\"\n  hyphen x=32 w=8\n"
         "line 4-10 y=16 h=16 base=12\n  text run=0 4-10 x=0 w=48 \"cleta\u00AD\"\n  hyphen x=48 w=8\n"
         "line 10-17 y=32 h=16 base=12\n  text run=0 10-17 x=0 w=56 \"bicicle\"\n"
         "line 17-19 y=48 h=16 base=12 end\n  text run=0 17-19 x=0 w=16 \"ta\"\n"},
    };
    for (const Case& c : cases)
        for (const bool hyphenate : c.hyphenated) {
            Fixture f(c.runs);
            EXPECT_EQ(f.dump(60, hyphenate), c.expected) << c.name << (hyphenate ? ", hyphenated" : "");
        }
}

// Word cuts a word into runs as it likes: cut into runs of a letter (a soft hyphen a run of its
// own), a word longer than its line ends its lines where it does in one run.
TEST(ParagraphLayout, WordsLongerThanALineInRunsOfALetter)
{
    struct Case {
        std::u16string text;
        bool hyphenate;
    };
    const Case cases[] = {
        {u"bcd\u00ADfgh\u00ADjkl\u00ADmnp", false},
        {u"bcdfghjklm\u00ADnp\u00ADqrstv", false},
        {u"aa bcdf\u00ADghjk\u00ADlmnp", false},
        {u"bcdfghjklmnpqrstvwxz", false},
        {u"bicicleta\u00ADbicicleta", true},
    };
    const auto lineEnds = [](const std::vector<LayoutLine>& lines) {
        std::string ends;
        for (const auto& line : lines) ends += std::to_string(line.end) + (line.hyphen ? "- " : " ");
        return ends;
    };
    for (const Case& c : cases) {
        std::vector<Inline> letters;
        for (const char16_t unit : c.text) letters.push_back(text(std::u16string(1, unit)));
        Fixture whole({text(c.text)});
        Fixture split(letters);
        EXPECT_EQ(lineEnds(split.layout(60, c.hyphenate).lines), lineEnds(whole.layout(60, c.hyphenate).lines))
            << "case " << &c - cases;
    }
}

TEST(ParagraphLayout, LongWord)
{
    // One word of 200,000 units: the pieces cover it exactly, and every line but the last is
    // full (one more character would not fit).
    const std::u16string word(200000, u'a');
    for (const bool hyphenate : {false, true}) {
        Fixture f({text(word)});
        const auto lines = f.layout(100, hyphenate).lines;
        int expected = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            ASSERT_EQ(line.start, expected) << i;
            expected = line.end;
            const auto& piece = line.fragments.at(0);
            if (i + 1 < lines.size() && !line.hyphen) {
                EXPECT_EQ(piece.text.size(), 12u) << i; // 96 px of 100
            }
        }
        EXPECT_EQ(expected, 200000);
        EXPECT_EQ(lines.front().hyphen.has_value(), hyphenate);
        // A few measurements a line, not one per character: the lines of one word hold about as
        // many characters each, so the search starts from the last one's.
        EXPECT_LT(f.measurer.widthCalls, static_cast<int>(lines.size()) * 4);
    }
}

TEST(ParagraphLayout, LongWordOfUnevenCharacters)
{
    // Letters are 8 px and a surrogate pair 16 px, so the pieces of one word hold different
    // numbers of characters: each line must still take the longest prefix that fits, never
    // split a pair, and cover the word exactly.
    struct Case {
        const char* name;
        std::u16string unit; // repeated to make the word
        int repeats;
        double width;
    };
    const Case cases[] = {
        {"pairs among letters", u"ab\U0001F600c", 4000, 100},
        {"runs of pairs", u"\U0001F600\U0001F600\U0001F600abcdefghij", 2000, 61},
        {"narrower than a pair", u"a\U0001F600", 500, 12},
        {"wide lines", u"abc\U0001F600de", 3000, 1000},
    };
    for (const Case& c : cases) {
        std::u16string word;
        for (int i = 0; i < c.repeats; ++i) word += c.unit;
        Fixture f({text(word)});
        const auto lines = f.layout(c.width).lines;
        const double available = std::max(c.width, 1.0);
        int expected = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].start, expected) << c.name << ", line " << i;
            const auto& piece = lines[i].fragments.at(0);
            const std::u16string_view units = piece.text;
            ASSERT_FALSE(units.empty()) << c.name;
            EXPECT_FALSE(nolvar::core::isHighSurrogate(units.back())) << c.name << ", line " << i;
            const double w = f.measurer.textWidth(units, pt(12));
            EXPECT_DOUBLE_EQ(piece.width, w) << c.name << ", line " << i;
            if (i + 1 < lines.size()) {
                // One character more would not fit (a lone character too wide goes anyway).
                const std::size_t next = nolvar::core::isHighSurrogate(word[static_cast<std::size_t>(lines[i].end)]) ? 2 : 1;
                const std::u16string longer = std::u16string(units) + word.substr(static_cast<std::size_t>(lines[i].end), next);
                EXPECT_GT(f.measurer.textWidth(longer, pt(12)), available + 0.001) << c.name << ", line " << i;
                if (units.size() > 2) {
                    EXPECT_LE(w, available + 0.001) << c.name << ", line " << i;
                }
            }
            expected = lines[i].end;
        }
        EXPECT_EQ(expected, static_cast<int>(word.size())) << c.name;
    }
}

TEST(InlineItems, Positions)
{
    Fixture f({nolvar::model::makeTab(), text(u"ab  cd"), image(300, 300, "square"), text(u"e")});
    const auto lines = f.layout(500).lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].end, 9);
    const auto& fr = lines[0].fragments;
    ASSERT_EQ(fr.size(), 3u);
    EXPECT_EQ(fr[0].kind, FragmentKind::Tab);
    EXPECT_EQ(fr[1].start, 1);
    EXPECT_EQ(fr[1].end, 7);
    EXPECT_EQ(fr[2].start, 8); // the floating image kept position 7
    EXPECT_EQ(lines[0].objects.at(0).start, 7);
    EXPECT_EQ(lines[0].objects.at(0).end, 8);

    // Only exact lower-case words count for align, alignV, relH and relV.
    Inline odd = image(300, 300, "square", "Right");
    odd.alignV = "Bottom";
    odd.relH = "Page";
    odd.relV = "margin";
    odd.dx = 150;
    odd.dy = 300;
    Fixture g({odd});
    const auto object = g.layout(500).lines[0].objects.at(0);
    EXPECT_EQ(object.alignH, "left");
    EXPECT_EQ(object.alignV, "top");
    EXPECT_EQ(object.relH, "");
    EXPECT_EQ(object.relV, "margin");
    EXPECT_DOUBLE_EQ(object.x, 10); // + dx, relH empty
    EXPECT_DOUBLE_EQ(object.y, 0);  // relV given: no dy

    Inline blank = image(300, 300, "");
    Fixture h({blank});
    EXPECT_EQ(h.layout(500).lines[0].fragments[0].wrap, ImageWrap::Inline);

    Inline unknown;
    unknown.kind = InlineKind::Unknown;
    unknown.t = "mystery";
    unknown.text = u"zz";
    Fixture u({unknown, text(u"a")});
    EXPECT_EQ(u.dump(500), "line 0-2 y=0 h=16 base=12 end\n  field run=0 0-1 x=0 w=16 \"zz\"\n  text run=1 1-2 x=16 w=8 \"a\"\n");
    EXPECT_EQ(relativeToValue(std::string("page")), "page");
    EXPECT_EQ(relativeToValue(std::nullopt), "");
}

TEST(DropCap, Table)
{
    struct Case {
        const char* name;
        std::vector<Inline> runs;
        std::string mode;
        int lines;
        double runSize; // the first run's size
        std::string expected;
    };
    // 3 lines on 12 pt: the letter at 36 pt is 24 px wide (ascent 36), lines start 32 px in.
    const Case cases[] = {
        {"in-text, first run consumed", {text(u"L"), text(u"orem ipsum")}, "in-text", 3, 12,
         "line 0-11 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=0 w=24 \"L\" dropAsc=36\n"
         "  text run=1 1-11 x=32 w=76 \"orem ipsum\"\n  dropcap in-text 3\n"},
        {"in-margin: no indent, letter before the text", {text(u"Lorem")}, "in-margin", 3, 12,
         "line 0-5 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=-32 w=24 \"L\" dropAsc=36\n"
         "  text run=0 1-5 x=0 w=32 \"orem\"\n  dropcap in-margin 3\n"},
        {"unknown mode is in-text", {text(u"Lo")}, "", 3, 12,
         "line 0-2 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=0 w=24 \"L\" dropAsc=36\n"
         "  text run=0 1-2 x=32 w=8 \"o\"\n  dropcap in-text 3\n"},
        {"lines below 2 become 2", {text(u"Lo")}, "in-text", 1, 12,
         "line 0-2 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=0 w=16 \"L\" dropAsc=24\n"
         "  text run=0 1-2 x=24 w=8 \"o\"\n  dropcap in-text 2\n"},
        {"lines above 10 become 10", {text(u"Lo")}, "in-text", 25, 12,
         "line 0-2 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=0 w=80 \"L\" dropAsc=120\n"
         "  text run=0 1-2 x=88 w=8 \"o\"\n  dropcap in-text 10\n"},
        // 3 x 11 pt = 33 pt: 44 px em, 22 px wide.
        {"33 pt on 11 pt", {text(u"Lo")}, "in-text", 3, 11,
         "line 0-2 y=0 h=14.67 base=11.002 end\n  dropcap run=0 0-1 x=0 w=22 \"L\" dropAsc=33\n"
         "  text run=0 1-2 x=30 w=7.335 \"o\"\n  dropcap in-text 3\n"},
        {"33 pt on size 0", {text(u"Lo")}, "in-text", 3, 0,
         "line 0-2 y=0 h=14.67 base=11.002 end\n  dropcap run=0 0-1 x=0 w=22 \"L\" dropAsc=33\n"
         "  text run=0 1-2 x=30 w=7.335 \"o\"\n  dropcap in-text 3\n"},
        {"a surrogate pair is one letter", {text(u"😀o")}, "in-text", 2, 12,
         "line 0-3 y=0 h=16 base=12 end\n  dropcap run=0 0-2 x=0 w=32 \"😀\" dropAsc=24\n"
         "  text run=0 2-3 x=40 w=8 \"o\"\n  dropcap in-text 2\n"},
        {"no drop cap before a tab", {nolvar::model::makeTab(), text(u"Lo")}, "in-text", 3, 12,
         "line 0-3 y=0 h=16 base=12 end\n  tab run=0 0-1 x=0 w=48\n  text run=1 1-3 x=48 w=16 \"Lo\"\n"},
        {"no drop cap on a space", {text(u" Lo")}, "in-text", 3, 12,
         "line 0-3 y=0 h=16 base=12 end\n  text run=0 0-3 x=0 w=20 \" Lo\"\n"},
    };
    for (const auto& c : cases) {
        Fixture f(c.runs);
        f.resolver.runFormats["p#0"] = pt(c.runSize);
        if (c.runSize != 12) f.resolver.runFormats["p#0"].size = c.runSize;
        f.para.dropCap = nolvar::model::DropCap{c.mode, c.lines};
        EXPECT_EQ(f.dump(200), c.expected) << c.name;
    }
    // Every line the letter spans is indented, even past the paragraph's end.
    Fixture two({text(u"Laa aa aa")});
    two.para.dropCap = nolvar::model::DropCap{"in-text", 2};
    const auto lines = two.layout(50).lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].fragments[1].x, 24);
    EXPECT_DOUBLE_EQ(lines[1].fragments[0].x, 24);
    EXPECT_DOUBLE_EQ(lines[2].fragments[0].x, 0);
}

TEST(ListLabel, Placement)
{
    auto labelOf = [](std::u16string textOfLabel, double size) {
        ListLabel l;
        l.text = std::move(textOfLabel);
        l.format = pt(size);
        l.present = true;
        return l;
    };
    struct Case {
        const char* name;
        int left, first; // twips
        ListLabel label;
        double labelX, textX;
    };
    // At 15 pt a letter is 10 px and a space 5 px.
    const Case cases[] = {
        {"hanging indent: text at the indent", 720, -360, labelOf(u"a", 15), 24, 48},
        {"a wider label pushes the text", 720, -360, labelOf(u"aaa", 15), 24, 59},
        {"no indents: label then one space", 0, 0, labelOf(u"1.", 12), 0, 20},
    };
    for (const auto& c : cases) {
        Fixture f({text(u"aa"), breakRun("line"), text(u"bb")});
        f.para.left = c.left;
        f.para.first = c.first;
        f.resolver.labels["p"] = c.label;
        const auto lines = f.layout(300).lines;
        ASSERT_TRUE(lines[0].label) << c.name;
        EXPECT_EQ(lines[0].label->text, c.label.text) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].label->x, c.labelX) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].label->width, c.label.format.size == 15 ? 10.0 * c.label.text.size() : 16) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].fragments[0].x, c.textX) << c.name;
        EXPECT_FALSE(lines[1].label) << c.name;
        EXPECT_DOUBLE_EQ(lines[1].fragments[0].x, c.left / 15.0) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].height, 16) << c.name; // the label leaves the height alone
    }

    // Label and in-text drop cap: the text starts at labelTextStart + the drop cap's indent;
    // the letter stands at the first-line position.
    Fixture both({text(u"Lo")});
    both.para.left = 720;
    both.para.first = -360;
    both.para.dropCap = nolvar::model::DropCap{"in-text", 3};
    both.resolver.labels["p"] = labelOf(u"a", 15);
    EXPECT_EQ(both.dump(300), "line 0-2 y=0 h=16 base=12 end\n  dropcap run=0 0-1 x=24 w=24 \"L\" dropAsc=36\n"
                              "  text run=0 1-2 x=80 w=8 \"o\"\n  label \"a\" x=24 w=10\n  dropcap in-text 3\n");
}

namespace {

// Records the length of every text it measures.
class RecordingMeasurer final : public Measurer {
public:
    double textWidth(std::u16string_view t, const CharFormat&) override
    {
        pieces.push_back(t.size());
        return static_cast<double>(t.size());
    }
    FontMetrics fontMetrics(const CharFormat&) override { return {12, 4, 16}; }
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override { return std::string(family); }
    std::vector<std::size_t> pieces;
};

} // namespace

TEST(MeasureTextLimited, Pieces)
{
    CharFormat f;
    bool truncated = true;
    RecordingMeasurer short_;
    EXPECT_EQ(measureTextLimited(std::u16string(1024, u'a'), f, 1, short_, truncated), 1024);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(short_.pieces, std::vector<std::size_t>{1024});

    RecordingMeasurer whole;
    EXPECT_EQ(measureTextLimited(std::u16string(1025, u'a'), f, 1e9, whole, truncated), 1025);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(whole.pieces, (std::vector<std::size_t>{256, 256, 256, 256, 1}));

    // A piece never ends just before a low surrogate; measuring stops once past the limit.
    std::u16string paired(2000, u'a');
    paired[255] = 0xD83D;
    paired[256] = 0xDE00;
    RecordingMeasurer limited;
    EXPECT_EQ(measureTextLimited(paired, f, 300, limited, truncated), 513);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(limited.pieces, (std::vector<std::size_t>{257, 256}));
}
