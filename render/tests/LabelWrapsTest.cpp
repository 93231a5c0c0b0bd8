// The export's memo of diagram label lines: a remembered label gives exactly the lines a fresh
// wrap gives, labels differing only in room, size or font are kept apart, pages painted from the
// memo paint as those that filled it, and the memo stays within its cap and its charge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "render/LabelWraps.h"
#include "render/tests/RenderFixtures.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

using render::LabelLine;
using render::LabelWraps;

struct Renderer {
    model::Document document;
    layout::Page page = a4Page();
    render::PaintOptions options;
    render::ImageResolver resolver;
    RecordingCanvas canvas;
    fonts::JuceMeasurer& measurer;
    render::detail::PageRenderer renderer;

    Renderer(fonts::JuceMeasurer& measurer, LabelWraps* wraps)
        : options(withWraps(wraps)), measurer(measurer), renderer{canvas, document, page, options, measurer, resolver}
    {
        renderer.contentLeft = 96;
    }

    static render::PaintOptions withWraps(LabelWraps* wraps)
    {
        render::PaintOptions options;
        options.labelWraps = wraps;
        return options;
    }
};

std::vector<std::u16string> textsOf(const LabelWraps::Lines& lines)
{
    std::vector<std::u16string> texts;
    for (const LabelLine& line : lines) texts.push_back(line.text);
    return texts;
}

// `count` lines of `length` units each, without shapings.
LabelWraps::Lines plainLines(std::size_t count, std::size_t length)
{
    return LabelWraps::Lines(count, LabelLine{std::u16string(length, u'x'), nullptr});
}

class LabelWrapsTest : public HermeticFonts {};

TEST_F(LabelWrapsTest, RemembersWhatAFreshWrapGivesKeyedByRoomSizeAndFont)
{
    fonts::JuceMeasurer measurer;
    Renderer r(measurer, nullptr);
    fonts::FontSpec sans;
    sans.family = measurer.resolveFamily("Nolvar Test Sans");
    sans.sizePx = 12;
    fonts::FontSpec large = sans;
    large.sizePx = 24;
    fonts::FontSpec bold = sans;
    bold.bold = true;
    fonts::FontSpec serif = sans;
    serif.family = measurer.resolveFamily("DejaVu Sans");
    ASSERT_NE(serif.family, sans.family);
    const double twoWords = measurer.shapeWithSpec(u"uno dos", sans)->width + 0.5;

    struct Case {
        const char* name;
        std::u16string text;
        const fonts::FontSpec& spec;
        double room;
    };
    // One text in every key but one changed, so a memo that mixed keys up would hand one
    // case's lines to another.
    const std::u16string words = u"uno dos tres cuatro";
    const std::vector<Case> cases = {
        {"words, room for two", words, sans, twoWords},
        {"words, room for all", words, sans, 1000},
        {"words, one pixel", words, sans, 1},
        {"words, twice the size", words, large, twoWords},
        {"words, bold", words, bold, twoWords},
        {"words, another family", words, serif, twoWords},
        {"a word wider than its room", u"Wolkenkratzer", sans, 30},
        {"surrogate pairs in one pixel", u"\U0001F600\U0001F600\U0001F600", sans, 1},
        {"empty", u"", sans, 44},
    };
    std::vector<std::vector<std::u16string>> fresh;
    for (const Case& c : cases) fresh.push_back(r.renderer.wrapShapeText(c.text, c.spec, c.room));
    ASSERT_NE(fresh[0], fresh[1]);
    ASSERT_NE(fresh[0], fresh[2]);
    ASSERT_NE(fresh[0], fresh[3]);

    LabelWraps wraps;
    int made = 0;
    const auto lookUp = [&](const Case& c) {
        return textsOf(wraps.linesOf(c.text, c.spec, c.room, [&] {
            ++made;
            LabelWraps::Lines lines;
            for (std::u16string& text : r.renderer.wrapShapeText(c.text, c.spec, c.room))
                lines.push_back({std::move(text), nullptr});
            return lines;
        }));
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lookUp(cases[i]), fresh[i]) << cases[i].name;
    EXPECT_EQ(made, static_cast<int>(cases.size()));
    EXPECT_EQ(wraps.size(), cases.size());
    for (std::size_t i = cases.size(); i-- > 0;) EXPECT_EQ(lookUp(cases[i]), fresh[i]) << cases[i].name << ", again";
    EXPECT_EQ(made, static_cast<int>(cases.size())) << "a remembered label was wrapped again";
}

// Boxes of distinct labels painted on a first page fill the memo; a second page painted from
// it, and a page with a memo of its own, draw exactly the same.
TEST_F(LabelWrapsTest, PagesPaintedFromTheMemoDrawAsTheFirst)
{
    std::vector<layout::DiagramShape> boxes;
    for (const std::u16string text : {u"Elemento 12", u"uno dos tres", u"\U0001F600\U0001F600", u"Wolkenkratzer"})
        for (const double width : {2.0, 60.0, 200.0}) {
            layout::DiagramShape box;
            box.y = 50.0 * static_cast<double>(boxes.size());
            box.width = width;
            box.height = 40;
            box.text = text;
            box.fontSize = width > 100 ? 20 : 12;
            boxes.push_back(box);
        }
    const layout::PlacedDiagram diagram{"d", 0, 100, 0, 0,
                                        std::make_shared<const std::vector<layout::DiagramShape>>(boxes)};

    fonts::JuceMeasurer measurer;
    LabelWraps wraps;
    Renderer first(measurer, &wraps);
    first.renderer.paintDiagram(diagram);
    EXPECT_EQ(wraps.size(), boxes.size());
    Renderer second(measurer, &wraps);
    second.renderer.paintDiagram(diagram);
    EXPECT_EQ(wraps.size(), boxes.size());
    Renderer own(measurer, nullptr);
    own.renderer.paintDiagram(diagram);

    ASSERT_GT(first.canvas.calls("glyphs").size(), 2 * boxes.size()) << "narrow boxes cut their labels";
    for (const Renderer* other : {&second, &own}) {
        EXPECT_EQ(other->canvas.lines, first.canvas.lines);
        EXPECT_EQ(other->canvas.glyphX, first.canvas.glyphX);
        EXPECT_EQ(other->canvas.glyphIds, first.canvas.glyphIds);
    }
}

TEST_F(LabelWrapsTest, StaysWithinItsCap)
{
    fonts::FontSpec spec;
    spec.family = "Nolvar Test Sans";
    LabelWraps wraps(64 * 1024);
    for (int i = 0; i < 20000; ++i) {
        const std::u16string text = u"Elemento " + core::utf8ToUtf16(std::to_string(i));
        const LabelWraps::Lines& lines = wraps.linesOf(text, spec, 1, [] { return plainLines(3, 4); });
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_LE(wraps.bytes(), wraps.byteCap()) << i;
    }
    EXPECT_GT(wraps.size(), 0u);
    EXPECT_LT(wraps.size(), 64u * 1024 / 100);

    // A label whose lines alone pass the cap is given back and not kept.
    const std::size_t before = wraps.size();
    int made = 0;
    for (int round = 0; round < 2; ++round) {
        const LabelWraps::Lines& lines = wraps.linesOf(u"huge", spec, 1, [&] {
            ++made;
            return plainLines(1, 64 * 1024);
        });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text.size(), 64u * 1024);
    }
    EXPECT_EQ(made, 2);
    EXPECT_EQ(wraps.size(), before);
}

// Inside a command the memo charges what it holds and gives it back; a budget too small for it
// leaves labels unkept instead of refusing.
TEST_F(LabelWrapsTest, ChargesTheWorkBudget)
{
    fonts::FontSpec spec;
    spec.family = "Nolvar Test Sans";
    {
        const core::WorkScope command;
        {
            LabelWraps wraps;
            for (const std::u16string text : {u"uno", u"dos", u"tres"})
                wraps.linesOf(text, spec, 1, [] { return plainLines(3, 20); });
            EXPECT_GT(wraps.bytes(), 0u);
            EXPECT_EQ(core::workCharged(), wraps.bytes());
            wraps.clear();
            EXPECT_EQ(core::workCharged(), 0u);
            wraps.linesOf(u"cuatro", spec, 1, [] { return plainLines(3, 20); });
            EXPECT_EQ(core::workCharged(), wraps.bytes());
        }
        EXPECT_EQ(core::workCharged(), 0u);
    }
    {
        const core::WorkScope command(64);
        LabelWraps wraps;
        const LabelWraps::Lines* lines = nullptr;
        EXPECT_NO_THROW(lines = &wraps.linesOf(u"uno", spec, 1, [] { return plainLines(3, 20); }));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->size(), 3u);
        EXPECT_EQ(wraps.size(), 0u);
        EXPECT_EQ(core::workCharged(), 0u);
    }
}

} // namespace
} // namespace nolvar::test
