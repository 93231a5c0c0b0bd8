// The visual order of a line's pieces. Lines are built by hand with levels written out per unit
// (capitals stand for right-to-left letters), measured by the FakeMeasurer at 12 pt: letters
// 8 px, spaces 4 px.
#include "layout/LineOrder.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/ParagraphLayout.h"
#include "model/Build.h"
#include "testing/FakeMeasurer.h"
#include "testing/FakeResolver.h"

using namespace nolvar::layout;
using nolvar::model::CharFormat;
using nolvar::test::FakeMeasurer;

namespace {

CharFormat twelvePoints()
{
    CharFormat f;
    f.size = 12;
    return f;
}

// Fragments of one run cut at the given unit offsets; U+0009 stands for a tab 20 px wide.
// Placed edge to edge from x 10.
std::vector<LineFragment> makeLine(const std::u16string& text, const std::vector<int>& cuts, FakeMeasurer& measurer)
{
    std::vector<LineFragment> line;
    std::vector<int> bounds = cuts;
    bounds.insert(bounds.begin(), 0);
    bounds.push_back(static_cast<int>(text.size()));
    double x = 10;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        LineFragment f;
        f.format = twelvePoints();
        f.start = bounds[i];
        f.end = bounds[i + 1];
        f.text = text.substr(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.end - f.start));
        if (f.text == u"\t") {
            f.kind = FragmentKind::Tab;
            f.text = SharedText();
            f.width = 20;
        } else {
            f.width = measurer.textWidth(f.text, f.format);
        }
        f.x = x;
        x += f.width;
        line.push_back(std::move(f));
    }
    return line;
}

TextLevels levelsOf(const std::string& digits, std::uint8_t paragraph)
{
    TextLevels levels;
    levels.paragraph = paragraph;
    for (const char c : digits) levels.units.push_back(static_cast<std::uint8_t>(c - '0'));
    return levels;
}

std::u16string pieceText(const LineFragment& f) { return f.kind == FragmentKind::Tab ? u"\t" : f.text.str(); }

} // namespace

TEST(LineOrder, PiecesStandInVisualOrder)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::string levels;
        int paragraph;
        std::vector<int> cuts;
        std::vector<std::u16string> visual; // left to right
        double left;                        // x of the leftmost piece
        // Each piece's mark for the painter: at a right-to-left level, it is drawn right to
        // left even with no right-to-left letter of its own (the punctuation runs).
        std::vector<bool> rightToLeft;
    };
    const Case cases[] = {
        {"left to right stays whole", u"ab cd", "00000", 0, {}, {u"ab cd"}, 10, {false}},
        {"a right-to-left word inside left-to-right text", u"ab CD ef", "00011000", 0, {}, {u"ab ", u"CD", u" ef"}, 10,
         {false, true, false}},
        {"right-to-left words one fragment each", u"AB CD", "11111", 1, {2, 3}, {u"CD", u" ", u"AB"}, 10,
         {true, true, true}},
        {"punctuation runs of a right-to-left sentence", u"AB (CD).", "11111111", 1, {3, 4, 6},
         {u").", u"CD", u"(", u"AB "}, 10, {true, true, true, true}},
        {"numbers inside right-to-left text", u"AB 12 CD", "11122111", 1, {}, {u" CD", u"12", u"AB "}, 10,
         {true, false, true}},
        {"levels 0, 1 and 2", u"ab CD 12 EF gh", "00011122111000", 0, {},
         {u"ab ", u" EF", u"12", u"CD ", u" gh"}, 10, {false, true, false, true, false}},
        {"spaces at the line's end hang on the left", u"AB CD  ", "1111111", 1, {}, {u"  ", u"AB CD"}, 2,
         {true, true}},
        // A tab takes the paragraph's level: the stretches run from the right.
        {"tab-separated stretches run from the right", u"AB CD\tEF GH", "11111111111", 1, {2, 3, 5, 6, 8, 9},
         {u"GH", u" ", u"EF", u"\t", u"CD", u" ", u"AB"}, 10, {true, true, true, false, true, true, true}},
        {"a tab in a left-to-right paragraph keeps its place", u"ab CD\tEF gh", "00011011000", 0, {5, 6},
         {u"ab ", u"CD", u"\t", u"EF", u" gh"}, 10, {false, true, false, true, false}},
        {"an even right-to-left line is left alone", u"ab 12", "22222", 1, {}, {u"ab 12"}, 10, {false}},
    };
    for (const auto& c : cases) {
        FakeMeasurer measurer;
        std::vector<LineFragment> line = makeLine(c.text, c.cuts, measurer);
        const double right = line.back().x + line.back().width;
        orderLine(line, levelsOf(c.levels, static_cast<std::uint8_t>(c.paragraph)), measurer, LineSpan{10, right});

        std::vector<std::u16string> visual;
        std::vector<bool> rightToLeft;
        for (const auto& f : line) {
            visual.push_back(pieceText(f));
            rightToLeft.push_back(f.rightToLeft);
        }
        EXPECT_EQ(visual, c.visual) << c.name;
        EXPECT_EQ(rightToLeft, c.rightToLeft) << c.name;
        ASSERT_FALSE(line.empty()) << c.name;
        EXPECT_DOUBLE_EQ(line.front().x, c.left) << c.name;
        for (std::size_t i = 1; i < line.size(); ++i)
            EXPECT_DOUBLE_EQ(line[i].x, line[i - 1].x + line[i - 1].width) << c.name << " piece " << i;
        EXPECT_DOUBLE_EQ(line.back().x + line.back().width, right - (10 - c.left)) << c.name;
        for (const auto& f : line) {
            if (f.kind != FragmentKind::Text) continue;
            EXPECT_EQ(c.text.substr(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.end - f.start)), f.text)
                << c.name;
        }
    }
}

TEST(LineOrder, TabStopsOfARightToLeftLineAreMeasuredFromTheRightIndent)
{
    // Laid out from the left at 10: AB 10-26, the tab to its stop 26-46, CD 46-62; the span
    // reaches 200. Mirrored, AB ends at the right indent and the stop stands 36 px from it.
    FakeMeasurer measurer;
    std::vector<LineFragment> line = makeLine(u"AB\tCD", {2, 3}, measurer);
    orderLine(line, levelsOf("11111", 1), measurer, LineSpan{10, 200});
    std::vector<std::pair<std::u16string, double>> placed;
    for (const auto& f : line) placed.emplace_back(pieceText(f), f.x);
    const std::vector<std::pair<std::u16string, double>> expected = {{u"CD", 148}, {u"\t", 164}, {u"AB", 184}};
    EXPECT_EQ(placed, expected);
}

TEST(LineOrder, CutPiecesKeepTheFragmentsWidthAndJustification)
{
    FakeMeasurer measurer;
    std::vector<LineFragment> line = makeLine(u"ab CD ef", {}, measurer);
    line[0].spaceExtra = 3;
    line[0].width += 6; // two stretched spaces
    const double width = line[0].width;
    orderLine(line, levelsOf("00011000", 0), measurer, LineSpan{10, line.back().x + line.back().width});
    ASSERT_EQ(line.size(), 3u);
    EXPECT_DOUBLE_EQ(line[0].width, 16 + 4 + 3);
    EXPECT_DOUBLE_EQ(line[1].width, 16);
    EXPECT_DOUBLE_EQ(line[0].width + line[1].width + line[2].width, width);
    for (const auto& f : line) EXPECT_DOUBLE_EQ(f.spaceExtra, 3);
}

TEST(LineOrder, ParagraphText)
{
    nolvar::model::Block block = nolvar::model::makeParagraph("p", "s", "Normal");
    block.runs.push_back(nolvar::model::makeText(u"ab", nolvar::core::Json()));
    nolvar::model::Inline tab;
    tab.kind = nolvar::model::InlineKind::Tab;
    block.runs.push_back(tab);
    block.runs.push_back(nolvar::model::makeBreak("line"));
    nolvar::model::Inline image;
    image.kind = nolvar::model::InlineKind::Image;
    block.runs.push_back(image);
    EXPECT_EQ(paragraphText(block), u"ab\t\u2028\uFFFC");
}

namespace {

// Levels by a rule small enough to check by hand: Hebrew letters and the spaces between two
// of them are right to left; the paragraph takes the direction of its first letter, and in a
// right-to-left paragraph Latin letters are embedded left to right (level 2).
class HebrewLevels final : public Measurer {
public:
    double textWidth(std::u16string_view text, const CharFormat& format) override
    {
        return fake.textWidth(text, format);
    }
    FontMetrics fontMetrics(const CharFormat& format) override { return fake.fontMetrics(format); }
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override { return std::string(family); }
    TextLevels textLevels(std::u16string_view text) override
    {
        ++levelCalls;
        const auto hebrew = [](char16_t c) { return c >= u'\u05D0' && c <= u'\u05EA'; };
        TextLevels levels;
        for (const char16_t c : text)
            if (hebrew(c) || (c >= u'a' && c <= u'z')) {
                levels.paragraph = hebrew(c) ? 1 : 0;
                break;
            }
        levels.units.assign(text.size(), levels.paragraph);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (hebrew(text[i])) levels.units[i] = 1;
            else if (text[i] >= u'a' && text[i] <= u'z' && levels.paragraph == 1) levels.units[i] = 2;
            else if (text[i] == u' ' && i > 0 && i + 1 < text.size() && hebrew(text[i - 1]) && hebrew(text[i + 1]))
                levels.units[i] = 1;
        }
        return levels;
    }
    FakeMeasurer fake;
    int levelCalls = 0;
};

ParagraphLayout layOut(const std::u16string& text, const std::string& align, HebrewLevels& measurer,
                       bool hyphenate = false)
{
    nolvar::model::Block block = nolvar::model::makeParagraph("p", "s", "Normal");
    block.runs.push_back(nolvar::model::makeText(text, nolvar::core::Json()));
    nolvar::test::FakeResolver resolver;
    resolver.charFormats["p"] = twelvePoints();
    nolvar::model::ParaFormat para;
    para.align = align;
    resolver.paraFormats["p"] = para;
    return layoutParagraph(block, 100, measurer, resolver, hyphenate);
}

} // namespace

TEST(LineOrder, LevelsAreAskedOncePerParagraphAndOnlyForRightToLeftText)
{
    HebrewLevels measurer;
    const ParagraphLayout plain = layOut(u"aaa bbb ccc ddd eee fff ggg hhh", "left", measurer);
    EXPECT_GE(plain.lines.size(), 2u);
    EXPECT_EQ(measurer.levelCalls, 0);
    const ParagraphLayout mixed = layOut(u"aaa bbb אב גד ccc ddd eee fff ggg hhh", "left", measurer);
    EXPECT_GE(mixed.lines.size(), 2u);
    EXPECT_EQ(measurer.levelCalls, 1);
}

TEST(LineOrder, JustifiedLinesAreFlushAtBothEdgesInEitherDirection)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> firstLine; // its words, left to right
    };
    const Case cases[] = {
        {"right to left", u"אב גדה וזחט יכ למנס עפ צקרשת אב גד", {u"יכ", u"וזחט", u"גדה", u"אב"}},
        {"left to right with right-to-left words", u"ab גדה וזחט yz למנס עפ xyzwv אב גד",
         {u"ab", u"וזחט", u"גדה", u"yz"}},
    };
    for (const auto& c : cases) {
        HebrewLevels measurer;
        const ParagraphLayout layout = layOut(c.text, "justify", measurer);
        ASSERT_GE(layout.lines.size(), 3u) << c.name;
        std::vector<std::u16string> words;
        for (const auto& f : layout.lines[0].fragments)
            if (f.text.view().find_first_not_of(u' ') != std::u16string::npos) words.push_back(f.text.str());
        EXPECT_EQ(words, c.firstLine) << c.name;
        for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
            double left = 1e9, right = -1e9;
            for (const auto& f : layout.lines[i].fragments) {
                if (f.text.view().find_first_not_of(u' ') == std::u16string::npos) continue; // hanging spaces
                left = std::min(left, f.x);
                right = std::max(right, f.x + f.width);
            }
            EXPECT_NEAR(left, 0, 1e-9) << c.name << ", line " << i;
            EXPECT_NEAR(right, 100, 1e-9) << c.name << ", line " << i;
        }
    }
}


TEST(LineOrder, TheHyphenStaysWithTheWordItEnds)
{
    // "extraordinaria" does not fit after 40 px of Hebrew words and spaces; "extra" and its
    // 8 px hyphen do. The hyphen must stand right after "extra", in room of its own.
    struct Case {
        const char* name;
        std::u16string text;
        std::string align;
        double hyphenX;
    };
    const Case cases[] = {
        // Read right to left: "extra" stands at the left edge, the hyphen after it, then the
        // Hebrew words.
        {"right-to-left paragraph", u"אב גד extraordinaria", "left", 40},
        {"right-to-left paragraph, centred", u"אב גד extraordinaria", "center", 6 + 40},
        // Left to right the word ends the line, as in a paragraph without Hebrew.
        {"left-to-right paragraph", u"ab גד extraordinaria", "left", 80},
    };
    for (const auto& c : cases) {
        HebrewLevels measurer;
        const ParagraphLayout layout = layOut(c.text, c.align, measurer, true);
        ASSERT_GE(layout.lines.size(), 2u) << c.name;
        const LayoutLine& line = layout.lines[0];
        ASSERT_TRUE(line.hyphen) << c.name;
        EXPECT_NEAR(line.hyphen->hyphenX, c.hyphenX, 1e-9) << c.name;
        const double hyphenEnd = line.hyphen->hyphenX + line.hyphen->hyphenWidth;
        bool besideWord = false;
        for (const auto& f : line.fragments) {
            if (f.text.view().ends_with(u"extra")) besideWord = std::abs(f.x + f.width - line.hyphen->hyphenX) < 1e-9;
            const bool overlaps = f.x < hyphenEnd - 1e-9 && f.x + f.width > line.hyphen->hyphenX + 1e-9;
            EXPECT_FALSE(overlaps) << c.name << ": a fragment of " << f.text.size() << " units at " << f.x;
        }
        EXPECT_TRUE(besideWord) << c.name;
        EXPECT_EQ(layout.lines[1].fragments.front().text.view().substr(0, 9), u"ordinaria") << c.name;
    }
}
