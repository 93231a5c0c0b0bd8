// Words that run on across runs: what a run's edges continue into, and a paragraph's lines
// measured and handed to the painters with it.
#include "layout/WordContext.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "layout/ParagraphLayout.h"
#include "model/Build.h"
#include "testing/FakeResolver.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::CharFormat;
using nolvar::model::Inline;

namespace {

Inline text(std::u16string t) { return nolvar::model::makeText(std::move(t), Json()); }

CharFormat coloured(const char* colour)
{
    CharFormat f;
    f.color = colour;
    return f;
}

CharFormat sized(double size)
{
    CharFormat f;
    f.size = size;
    return f;
}

struct Sides {
    std::u16string contextBefore, before, after, contextAfter;
};

Sides sidesOf(const std::shared_ptr<const WordContext>& context)
{
    if (!context) return {};
    const TextContext v = context->view();
    return {std::u16string(v.contextBefore), std::u16string(v.before), std::u16string(v.after),
            std::u16string(v.contextAfter)};
}

std::string shown(const Sides& s)
{
    return "[" + nolvar::core::utf16ToUtf8(s.contextBefore) + "|" + nolvar::core::utf16ToUtf8(s.before) + "] [" +
           nolvar::core::utf16ToUtf8(s.after) + "|" + nolvar::core::utf16ToUtf8(s.contextAfter) + "]";
}

// Widths of 10 px a unit, 6 in a context with a side shaped with the text: what a face whose
// joined letters are narrower than its letters alone would answer.
class JoiningMeasurer final : public Measurer {
public:
    double textWidth(std::u16string_view t, const CharFormat&) override { return 10.0 * static_cast<double>(t.size()); }
    double textWidthInContext(std::u16string_view t, const CharFormat& f, const TextContext& context) override
    {
        ++inContext;
        if (context.before.empty() && context.after.empty()) return textWidth(t, f);
        return 6.0 * static_cast<double>(t.size());
    }
    bool shapesAcross(std::u16string_view, std::u16string_view) override { return true; }
    FontMetrics fontMetrics(const CharFormat&) override { return {12, 4, 16}; }
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override { return std::string(family); }

    int inContext = 0;
};

// Where the run's first unit stands in its paragraph: text runs take their units, others one.
std::size_t paragraphPosition(const Block& block, std::size_t run)
{
    std::size_t position = 0;
    for (std::size_t r = 0; r < run; ++r)
        position += block.runs[r].kind == nolvar::model::InlineKind::Text ? block.runs[r].text.size() : 1;
    return position;
}

} // namespace

TEST(WordContext, ARunsEdgesContinueIntoTheRunsBesideIt)
{
    struct Case {
        const char* name;
        std::vector<Inline> runs;
        std::vector<CharFormat> formats;
        std::size_t run;
        Sides start, end, both;
    };
    const CharFormat plain;
    std::vector<Case> cases = {
        {"letters in runs of their own", {text(u"ک"), text(u"ی"), text(u"ف"), text(u"ی"), text(u"ت")},
         {plain, plain, plain, plain, plain}, 2,
         {{}, u"کی", {}, {}}, {{}, {}, u"یت", {}}, {{}, u"کی", u"یت", {}}},
        {"colours only paint", {text(u"ک"), text(u"ی"), text(u"ف")},
         {coloured("#FF0000"), plain, coloured("#0000FF")}, 1,
         {{}, u"ک", {}, {}}, {{}, {}, u"ف", {}}, {{}, u"ک", u"ف", {}}},
        {"another size is read as context only", {text(u"ک"), text(u"ی"), text(u"ف"), text(u"ی")},
         {plain, sized(14), plain, plain}, 2,
         {u"کی", {}, {}, {}}, {{}, {}, u"ی", {}}, {u"کی", {}, u"ی", {}}},
        {"a space ends the word", {text(u"سلام ک"), text(u"ی"), text(u"فیت دنیا")}, {plain, plain, plain}, 1,
         {{}, u"ک", {}, {}}, {{}, {}, u"فیت", {}}, {{}, u"ک", u"فیت", {}}},
        {"a word that ends at its run's end continues into nothing", {text(u"کی "), text(u"فیت")}, {plain, plain}, 1,
         {}, {}, {}},
        {"an empty run is passed over", {text(u"ک"), text(u""), text(u"ی")}, {plain, plain, plain}, 2,
         {{}, u"ک", {}, {}}, {}, {{}, u"ک", {}, {}}},
        {"a tab ends the word", {text(u"ک"), nolvar::model::makeTab(), text(u"ی")}, {plain, plain, plain}, 2, {}, {}, {}},
        {"Latin letters reach across nothing", {text(u"Hel"), text(u"lo")}, {plain, plain}, 1, {}, {}, {}},
        {"a combining accent after a Latin letter", {text(u"cafe"), text(u"\u0301")}, {plain, plain}, 1,
         {{}, u"cafe", {}, {}}, {}, {{}, u"cafe", {}, {}}},
        {"16 units shaped with the run and on to its window's start", {text(std::u16string(100, u'\u0628')), text(u"ی")},
         {plain, plain}, 1, {{}, std::u16string(20, u'\u0628'), {}, {}}, {}, {{}, std::u16string(20, u'\u0628'), {}, {}}},
        {"at most 8 read past them", {text(std::u16string(100, u'\u0628')), text(u"ی")}, {sized(14), plain}, 1,
         {std::u16string(8, u'\u0628'), {}, {}, {}}, {}, {std::u16string(8, u'\u0628'), {}, {}, {}}},
    };
    for (Case& c : cases) {
        Block block = nolvar::model::makeParagraph("p", "sec1", "Normal");
        block.runs = std::move(c.runs);
        std::vector<SharedFormat> formats(c.formats.begin(), c.formats.end());
        const RunWordContexts got = runWordContexts(block, formats, c.run, paragraphPosition(block, c.run));
        EXPECT_EQ(shown(sidesOf(got.start)), shown(c.start)) << c.name;
        EXPECT_EQ(shown(sidesOf(got.end)), shown(c.end)) << c.name;
        EXPECT_EQ(shown(sidesOf(got.both)), shown(c.both)) << c.name;
    }
}

TEST(WordContext, TheOneLetterRunsOfAWindowAreShapedWithOneText)
{
    // A word of 100 letters, one a run: the runs at paragraph positions 32 to 63 are shaped with
    // the letters from 16 to 80, each with at least 16 on either side of it; those of the next
    // windows with the letters from 48 and from 80 to the word's end.
    std::u16string word;
    for (int i = 0; i < 100; ++i) word += static_cast<char16_t>(u'\u0628' + i % 20);
    Block block = nolvar::model::makeParagraph("p", "sec1", "Normal");
    for (const char16_t letter : word) block.runs.push_back(text(std::u16string(1, letter)));
    const std::vector<SharedFormat> formats(block.runs.size(), SharedFormat(CharFormat{}));
    for (std::size_t run = 32; run < 100; ++run) {
        const RunWordContexts contexts = runWordContexts(block, formats, run, run);
        const TextContext sides = contexts.both->view();
        const std::u16string joined = std::u16string(sides.before) + word[run] + std::u16string(sides.after);
        EXPECT_EQ(joined, run < 64 ? word.substr(16, 64) : run < 96 ? word.substr(48) : word.substr(80)) << run;
        EXPECT_TRUE(sides.contextBefore.empty() && sides.contextAfter.empty()) << run;
    }
}

TEST(WordContext, LinesAreMeasuredAndHandedOnInTheirWordsContext)
{
    nolvar::test::FakeResolver resolver;
    resolver.paraFormats["p"] = nolvar::model::ParaFormat{};
    JoiningMeasurer measurer;
    Block block = nolvar::model::makeParagraph("p", "sec1", "Normal");
    block.runs = {text(u"سلام ک"), text(u"ی"), text(u"فیت دنیا")};
    // The words at the cuts are measured joined: 6 px a unit; the others 10, and spaces 10.
    const double joinedWidth = 4 * 10 + 10 + 6 + 6 + 3 * 6 + 10 + 4 * 10;

    // Runs of one format: one fragment, drawn as the text of one run would be.
    const ParagraphLayout one = layoutParagraph(block, 1000, measurer, resolver, false);
    ASSERT_EQ(one.lines.size(), 1u);
    ASSERT_EQ(one.lines[0].fragments.size(), 1u);
    const LineFragment& whole = one.lines[0].fragments[0];
    EXPECT_EQ(whole.text.str(), u"سلام کیفیت دنیا");
    EXPECT_EQ(whole.start, 0);
    EXPECT_EQ(whole.end, 15);
    EXPECT_DOUBLE_EQ(whole.width, joinedWidth);
    EXPECT_EQ(whole.context, nullptr);

    // A run of another colour keeps its fragment, which goes to the painters with its context.
    resolver.runFormats["p#1"].color = "#C00000";
    const ParagraphLayout three = layoutParagraph(block, 1000, measurer, resolver, false);
    ASSERT_EQ(three.lines.size(), 1u);
    const std::vector<LineFragment>& line = three.lines[0].fragments;
    // This measurer resolves no right-to-left levels: the fragments stay in logical order.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_DOUBLE_EQ(line[0].width, 4 * 10 + 10 + 6);
    EXPECT_DOUBLE_EQ(line[1].width, 6);
    EXPECT_DOUBLE_EQ(line[2].width, 3 * 6 + 10 + 4 * 10);
    EXPECT_EQ(shown(sidesOf(line[0].context)), shown({{}, {}, u"یفیت", {}}));
    EXPECT_EQ(shown(sidesOf(line[1].context)), shown({{}, u"ک", u"فیت", {}}));
    EXPECT_EQ(shown(sidesOf(line[2].context)), shown({{}, u"کی", {}, {}}));
    EXPECT_DOUBLE_EQ(line[1].x, line[0].x + line[0].width);
    EXPECT_DOUBLE_EQ(line[2].x, line[1].x + line[1].width);

    // Latin text split into runs never asks for a context.
    measurer.inContext = 0;
    block.runs = {text(u"Hel"), text(u"lo wor"), text(u"ld")};
    const ParagraphLayout latin = layoutParagraph(block, 1000, measurer, resolver, false);
    EXPECT_EQ(measurer.inContext, 0);
    for (const LineFragment& f : latin.lines.at(0).fragments) EXPECT_EQ(f.context, nullptr);
}

TEST(WordContext, AWordJoinedAcrossRunsIsNotBrokenWhereItIsCut)
{
    // Letters 10 px (6 joined across a cut), spaces 10: "ab " and an Arabic word of six letters
    // cut in two runs do not fit 60 px. The word goes to the next line whole, as it would in one
    // run; a word longer than a line is still cut.
    nolvar::test::FakeResolver resolver;
    resolver.paraFormats["p"] = nolvar::model::ParaFormat{};
    JoiningMeasurer measurer;
    Block block = nolvar::model::makeParagraph("p", "sec1", "Normal");
    block.runs = {text(u"ab \u0628\u0628\u0628"), text(u"\u0628\u0628\u0628")};
    const ParagraphLayout laid = layoutParagraph(block, 60, measurer, resolver, false);
    ASSERT_EQ(laid.lines.size(), 2u);
    EXPECT_EQ(laid.lines[0].end, 3);
    EXPECT_EQ(laid.lines[1].start, 3);

    block.runs = {text(u"ab \u0628\u0628\u0628"), text(std::u16string(12, u'\u0628'))};
    const ParagraphLayout longer = layoutParagraph(block, 60, measurer, resolver, false);
    ASSERT_GE(longer.lines.size(), 2u);
    EXPECT_EQ(longer.lines[0].end, 6);
}
