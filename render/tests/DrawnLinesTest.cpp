// The glyphs the painter draws for a laid-out document, against each run's text shaped whole by
// the measurer: drawing may take no shortcut that moves a glyph or changes its id, whatever the
// run holds (kerning, justification, small capitals, letter spacing, raised text, fields,
// characters of a fallback face, right-to-left and mixed text).
#include <gtest/gtest.h>

#include <cmath>

#include "core/Json.h"
#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "model/DocumentJson.h"
#include "render/PageRenderer.h"
#include "testing/HermeticFonts.h"
#include "testing/RecordingCanvas.h"

namespace nolvar::test {
namespace {

// Lays out a document written as JSON, paints every page on a recording canvas, and requires each
// drawn glyph to have the id and the exact x that shaping its whole run gives. The expected runs
// are built by walking the laid-out page in the order the painter draws it, so the two lists are
// compared index by index. Layout, drawing and reference each use a measurer of their own, so the
// reference does not lean on the state of the one under test. The paragraphs mix alignments and
// scripts to bring justified, styled, fallback and right-to-left runs into the comparison.
constexpr const char* kDocument = R"({"version": 1, "sections": [{"id": "s1", "hyphenation": true}], "body": [
 {"t": "p", "id": "b1", "sec": "s1", "para": {"align": "left"}, "runs": [{"t": "text", "char": {},
  "text": "AVATAR Tomás, “fin” de año; WAVE To Ty Yo V. El veloz murciélago hindú comía feliz cardillo y kiwi, ffi fl office."}]},
 {"t": "p", "id": "b2", "sec": "s1", "para": {"align": "justify"}, "runs": [{"t": "text", "char": {"font": "Times New Roman"},
  "text": "La cigüeña tocaba el saxofón detrás del palenque de paja, AVATAR To\u00a0Ty, mientras el viento extraordinariamente incomprensible soplaba."}]},
 {"t": "p", "id": "b3", "sec": "s1", "para": {"align": "center"}, "runs": [
  {"t": "text", "char": {"smallCaps": true}, "text": "Small Caps With Mixed Words "},
  {"t": "text", "char": {"allCaps": true}, "text": "all capitals "},
  {"t": "text", "char": {"effect": {"spacing": 1.5}}, "text": "letter spaced words "},
  {"t": "text", "char": {}, "text": "H"}, {"t": "text", "char": {"sub": true}, "text": "2"},
  {"t": "text", "char": {}, "text": "O and E=mc"}, {"t": "text", "char": {"sup": true}, "text": "2"},
  {"t": "text", "char": {"bold": true, "italic": true}, "text": " page "},
  {"t": "field", "code": "PAGE", "result": "1", "char": {}}]},
 {"t": "p", "id": "b4", "sec": "s1", "para": {"align": "justify"}, "runs": [{"t": "text", "char": {},
  "text": "Fallback ★ stars ∑ sums → arrows 漢字 and Ω≈ç√ ∫ ≤ ≥ with words around them to fill a line and more words after."}]},
 {"t": "p", "id": "b5", "sec": "s1", "para": {"align": "right"}, "runs": [{"t": "text", "char": {},
  "text": "مرحبا بالعالم هذا نص عربي طويل بما يكفي ليلتف على عدة أسطر في الصفحة. مرحبا بالعالم هذا نص عربي طويل."}]},
 {"t": "p", "id": "b6", "sec": "s1", "para": {"align": "justify"}, "runs": [{"t": "text", "char": {},
  "text": "Mixed English with عربي inside and עברית too, numbers 12.5 and (brackets) here, שלום עולם English words 123 ובסוף."}]}
]})";

// One run as it should appear on the canvas. The three members run in parallel, one entry per
// glyph in the order the shaping lists them.
struct ExpectedRun {
    std::u16string characters;
    std::vector<float> x;
    std::vector<int> ids;
};

// What drawing the run shaped whole puts on the canvas: the justification extra after each
// space, the run at the fragment's x from the left margin.
ExpectedRun wholeShaping(fonts::JuceMeasurer& measurer, std::u16string_view text, const model::CharFormat& format,
                         double x, double justifyExtra, float marginLeft)
{
    ExpectedRun run;
    const auto shaped = measurer.shapeText(text, format);
    // Kept in single precision, with the cast before the addition, because the positions are later
    // compared for exact equality. Adding in double and rounding once at the end could change the
    // last bit.
    const float origin = static_cast<float>(x) + marginLeft;
    // Summed in double and rounded only where it is applied, so that rounding errors do not build
    // up over a long justified line.
    double extra = 0;
    for (const fonts::ShapedGlyph& glyph : shaped->glyphs) {
        juce::PositionedGlyph moved = shaped->positioned(glyph);
        // The shift is applied before this glyph's own space is counted, so a space stays put and
        // only what follows it moves. With an extra of 2, the glyphs of "a b c" shift by 0, 0, 2,
        // 2 and 4.
        moved.moveBy(static_cast<float>(extra), 0);
        const juce::juce_wchar c = glyph.getCharacter();
        // The no-break space, 0xA0, is widened like an ordinary one; the justified paragraph
        // contains one between "To" and "Ty". Other kinds of space get no extra.
        if (justifyExtra != 0 && (c == 0x20 || c == 0xA0)) extra += justifyExtra;
        // Keeps one UTF-16 unit per glyph, which is enough because the document has no character
        // beyond U+FFFF. Adding one that needs a surrogate pair would cut its code here.
        run.characters += static_cast<char16_t>(c);
        run.x.push_back(origin + moved.getLeft());
        run.ids.push_back(glyph.glyphNumber);
    }
    return run;
}

std::vector<ExpectedRun> expectedRuns(const layout::Page& page, fonts::JuceMeasurer& measurer)
{
    // The order within a line matters: label, then fragments, then the hyphen. The test matches
    // entry i with the canvas's glyph call i, so a change in the painter's order has to be
    // mirrored here.
    std::vector<ExpectedRun> runs;
    const auto marginLeft = static_cast<float>(page.marginLeft);
    for (const layout::PageBlock& block : page.body)
        for (const layout::LayoutLine& line : block.lines) {
            // Empty labels and empty fragments are left out because they are expected to produce
            // no glyph call; an entry for one would shift every later pair. Labels and hyphens are
            // not stretched, so their extra is 0.
            if (line.label && !line.label->text.empty())
                runs.push_back(wholeShaping(measurer, line.label->text, line.label->format, line.label->x, 0, marginLeft));
            for (const layout::LineFragment& f : line.fragments) {
                // Only text and field fragments are drawn as runs of this kind. Another kind of
                // fragment added to the document would need its own expectation here.
                const bool text = f.kind == layout::FragmentKind::Text || f.kind == layout::FragmentKind::Field;
                if (text && !f.text.empty())
                    runs.push_back(wholeShaping(measurer, f.text, f.format, f.x, f.spaceExtra, marginLeft));
            }
            // The hyphen of a word broken at the line's end is not part of a fragment's text. It
            // has its own format and x, and is drawn as a separate run.
            if (line.hyphen)
                runs.push_back(wholeShaping(measurer, u"-", line.hyphen->hyphenFormat, line.hyphen->hyphenX, 0, marginLeft));
        }
    return runs;
}

std::u16string recordedCharacters(const std::string& call)
{
    // Takes what stands between the first and the last quote of the recorded line, so a quote
    // inside the text does not end it early. In glyphs "a" 106 109 the quotes are at 7 and 9,
    // which leaves 9 - 7 - 1 = 1 character from position 8.
    const std::size_t open = call.find('"');
    return core::utf8ToUtf16(call.substr(open + 1, call.rfind('"') - open - 1));
}

class DrawnLines : public SystemFonts {};

TEST_F(DrawnLines, GlyphsStandWhereTheWholeRunShapingPutsThem)
{
    auto parsed = core::Json::parse(kDocument);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    auto loaded = model::documentFromJson(parsed.take());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const model::Document document = loaded.take();
    fonts::JuceMeasurer measurer;
    layout::LayoutEngine engine(document, measurer);
    engine.layout();
    // Without pages the loop below would compare nothing, so this stops the test at the cause.
    ASSERT_FALSE(engine.pages().empty());

    std::size_t justifiedRuns = 0;
    std::size_t runs = 0;
    for (const layout::Page& page : engine.pages()) {
        // Counts the fragments that carry justification extra. If a change to the text or the
        // layout left none, the exact comparison would still pass without testing the shifted
        // positions.
        for (const layout::PageBlock& block : page.body)
            for (const layout::LayoutLine& line : block.lines)
                for (const layout::LineFragment& f : line.fragments) justifiedRuns += f.spaceExtra != 0 ? 1 : 0;

        RecordingCanvas canvas;
        fonts::JuceMeasurer drawing;
        render::PaintOptions options;
        options.printing = true;
        render::detail::renderPage(canvas, document, page, options, drawing, {});

        // A new measurer for each page, separate from the one that drew it: the expected glyphs
        // come from a fresh shaping of every run.
        fonts::JuceMeasurer reference;
        const std::vector<ExpectedRun> expected = expectedRuns(page, reference);
        const std::vector<std::string> calls = canvas.calls("glyphs");
        // These sizes are asserted, not merely expected, because the loop indexes the recorded
        // lists by the position in the expected one. A run drawn in two pieces would also fail
        // here.
        ASSERT_EQ(calls.size(), expected.size());
        ASSERT_EQ(canvas.glyphX.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(calls[i]);
            EXPECT_EQ(recordedCharacters(calls[i]), expected[i].characters);
            EXPECT_EQ(canvas.glyphIds[i], expected[i].ids);
            // Checked before the glyph loop, which reads the recorded positions by the expected
            // index.
            ASSERT_EQ(canvas.glyphX[i].size(), expected[i].x.size());
            for (std::size_t g = 0; g < expected[i].x.size(); ++g)
                EXPECT_EQ(canvas.glyphX[i][g], expected[i].x[g]) << "glyph " << g; // to the last bit
        }
        runs += expected.size();
    }
    EXPECT_GT(justifiedRuns, 0u); // the document does reach the justified path
    EXPECT_GT(runs, 10u);
}

} // namespace
} // namespace nolvar::test
