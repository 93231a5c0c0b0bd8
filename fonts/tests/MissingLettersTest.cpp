/*
 * Checks how letters that no font can draw are counted, reported and drawn. The first two tests
 * need no fonts: one feeds small documents and a made-up coverage predicate to the counter, the
 * other turns ready-made counts into the Spanish warning text. The last test shapes real text with
 * installed fonts and compares each result with the same text minus its missing letters. There it
 * checks the boxes' glyph numbers, advances and outlines, the characters the glyphs report, and
 * the total width.
 */
#include "fonts/MissingLetters.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/ShapingTypeface.h"
#include "model/Build.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;
using nolvar::test::SystemFonts;

namespace {

// Builds a document holding just these paragraphs, one text run in each, with block ids b1, b2 and
// so on in order.
nolvar::model::Document documentWith(const std::vector<std::u16string>& paragraphs)
{
    auto doc = nolvar::model::Document::createBlank("prueba");
    // Clearing first keeps any block of the blank document out of the counts.
    doc.blocks.clear();
    int id = 1;
    for (const auto& text : paragraphs) {
        auto block = nolvar::model::makeParagraph("b" + std::to_string(id++), "sec1", "Normal");
        block.runs.push_back(nolvar::model::makeText(text, nolvar::core::Json()));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

} // namespace

namespace nolvar::fonts {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// MissingScript. Failed comparisons then show entries such as {china, 3}.
void PrintTo(const MissingScript& script, std::ostream* out) { *out << "{" << script.name << ", " << script.letters << "}"; }
} // namespace nolvar::fonts

TEST(MissingLetters, CountedByScript)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> paragraphs;
        // Compared as a vector, so the order of the scripts matters as well as their counts.
        std::vector<MissingScript> expected;
    };
    // The Japanese case puts 中文 and かな in separate paragraphs and expects 2 + 2 = 4 under one
    // name, so ideographs can't be assigned a script until the whole document has been read. The
    // surrogate case builds its string from a character list because a plain literal would end at
    // the U+0000. An unreplaced 0xD800 would satisfy the predicate below and be counted.
    const Case cases[] = {
        {"Latin text has none", {u"Hola, señor Müller"}, {}},
        {"ideographs with kana are Japanese", {u"委託業務の名称"}, {{"japonesa", 7}}},
        {"ideographs alone are Chinese", {u"中文字"}, {{"china", 3}}},
        {"kana anywhere make every ideograph Japanese", {u"中文", u"かな"}, {{"japonesa", 4}}},
        {"CJK punctuation and full-width forms go with the ideographs", {u"「中」ＭＳ"}, {{"china", 5}}},
        {"spaces and controls are no letters", {u"ሰላም ሰላም\u200B\t"}, {{"etíope", 6}}},
        {"no space is a letter", {u"中\u3000文\u2003\u00A0\u202F\u205F\u1680"}, {{"china", 2}}},
        // An emoji modifier with nothing to modify is a character of its own.
        {"lone emoji modifiers", {u"\U0001F3FB \U0001F3FC\U0001F3FDa\U0001F3FE"}, {{"", 4}}},
        {"a modifier on a pictograph is part of it", {u"\U0001F44D\U0001F3FB \u270C\U0001F3FF"}, {{"", 2}}},
        {"a mark on a missing letter is part of it", {u"ሰ\u0301ላ"}, {{"etíope", 2}}},
        {"scripts in first-met order, symbols unnamed", {u"ሰ 中 \u2603ᐊ"}, {{"etíope", 1}, {"china", 1}, {"", 1}, {"silábica canadiense", 1}}},
        {"scripts without a name counted together", {u"\U00010900\U000108E0"}, {{"otra", 2}}},
        {"a lone surrogate and U+0000 are drawn as U+FFFD", {std::u16string{u'a', char16_t(0xD800), u'b', u'\0', u'c'}}, {}},
    };
    // Everything from the combining marks up is missing here but the replacement character;
    // Latin-1 is not.
    const auto missing = [](std::uint32_t c) { return c >= 0x0300 && c != 0xFFFD; };
    for (const Case& c : cases) EXPECT_EQ(countMissingLetters(documentWith(c.paragraphs), missing), c.expected) << c.name;
}

TEST(MissingLetters, OneWarningLine)
{
    // Shared by the plural sentences. The single-letter case spells out its whole sentence, since
    // the verb and pronoun change too: "se muestra" and "lo tenga".
    const std::string tail = " que ninguna fuente instalada tiene: se muestran como recuadros. Instale una fuente que los tenga.";
    struct Case {
        std::vector<MissingScript> scripts;
        std::vector<std::string> expected;
    };
    // An empty name is worded as symbols and "otra" as other scripts, each with its own singular
    // and plural. Several scripts still give one line, joined by commas with "y" before the last.
    const Case cases[] = {
        {{}, {}},
        {{{"japonesa", 45}}, {"El documento tiene 45 caracteres de escritura japonesa" + tail}},
        {{{"etíope", 1}},
         {"El documento tiene 1 carácter de escritura etíope que ninguna fuente instalada tiene: se muestra como un "
          "recuadro. Instale una fuente que lo tenga."}},
        {{{"china", 3}, {"", 2}, {"otra", 1}},
         {"El documento tiene 3 caracteres de escritura china, 2 símbolos y 1 carácter de otra escritura" + tail}},
        {{{"", 1}, {"otra", 4}}, {"El documento tiene 1 símbolo y 4 caracteres de otras escrituras" + tail}},
    };
    for (const Case& c : cases) EXPECT_EQ(missingLetterWarnings(c.scripts), c.expected);
}

TEST_F(SystemFonts, LettersNoFaceHasAreBoxedWhereTheFaceDrawsThemBlank)
{
    // No font tools/setup.sh installs has Ethiopic. C059's missing glyph is blank (boxed);
    // DejaVu Sans draws its own (kept, as it was).
    for (char32_t c : {U'\u1230', U'\u120B'}) ASSERT_TRUE(noInstalledFaceHas(c)) << "a font with Ethiopic is installed";
    // These preconditions stop the test at once if a font covers the sample letters, because the
    // expected box counts would then be wrong.
    ASSERT_TRUE(noInstalledFaceHas(U'\U0001F3FB')) << "a font with emoji modifiers is installed";
    ASSERT_TRUE(noInstalledFaceHas(U'\U00020000')) << "a font with CJK extension B is installed";
    struct Case {
        const char* family;
        std::u16string text;
        std::u16string without; // the text without its missing letters
        // Zero means that the face's own missing glyph is kept, so no box glyph may appear.
        int boxes;
    };
    const Case cases[] = {
        {"C059", u"Aሰላ B", u"A B", 2},
        {"C059", u"שלום ሰላ", u"שלום ", 2}, // laid out right to left, the Hebrew from DejaVu Sans
        // Emoji modifiers with nothing to modify, in right-to-left text and in left-to-right.
        {"C059", u"שלום \U0001F3FB\U0001F3FB", u"שלום ", 2},
        {"C059", u"\U0001F3FBשלום \U0001F3FC", u"שלום ", 2},
        {"C059", u"A \U0001F3FB\U0001F3FC", u"A ", 2},
        // A missing ideograph's box is an em wide, as ideographs are.
        {"C059", u"1\U000200002", u"12", 1},
        {"DejaVu Sans", u"Aሰላ B", u"A B", 0},
    };
    JuceMeasurer measurer;
    for (const Case& c : cases) {
        FontSpec spec;
        spec.family = c.family;
        spec.sizePx = 20;
        const auto shaped = measurer.shapeUncached(c.text, spec);
        // Baseline for the width check at the end of the loop.
        const auto plain = measurer.shapeUncached(c.without, spec);
        int boxes = 0;
        double boxWidths = 0;
        for (const ShapedGlyph& glyph : shaped->glyphs) {
            const bool wide = glyph.glyphNumber == ShapingTypeface::kMissingWideLetter;
            if (glyph.glyphNumber != ShapingTypeface::kMissingLetter && !wide) continue;
            ++boxes;
            auto* face = dynamic_cast<ShapingTypeface*>(shaped->typeface(glyph).get());
            // Must hold before going on, as the face is dereferenced below.
            ASSERT_NE(face, nullptr) << c.family;
            // Holds in both directions: U+20000 gets the wide box, and no other boxed character
            // does.
            EXPECT_EQ(wide, glyph.getCharacter() == 0x20000) << c.family;
            // missingLetterAdvance is in ems, so it is multiplied by the pixel size; the wide box
            // comes to 20 px here.
            EXPECT_FLOAT_EQ(glyph.advance, static_cast<float>(missingLetterAdvance(*face, glyph.glyphNumber) * spec.sizePx))
                << c.family;
            if (wide) EXPECT_FLOAT_EQ(glyph.advance, static_cast<float>(spec.sizePx)) << "an em wide";
            EXPECT_GT(glyph.advance, 0.25f * spec.sizePx) << c.family;
            EXPECT_FALSE(glyph.whitespace);
            juce::Path box;
            ASSERT_TRUE(face->getOutlineForGlyph(glyph.glyphNumber, box)) << c.family;
            // The outline is in ems too, with y growing downwards from the baseline. The top of
            // the box must therefore lie above -10 px at this size, and its sides must stay
            // between 0 and the advance.
            const auto bounds = box.getBounds() * static_cast<float>(spec.sizePx);
            EXPECT_GE(bounds.getX(), 0.0f);
            EXPECT_LE(bounds.getRight(), glyph.advance);
            EXPECT_LT(bounds.getY(), -0.5f * spec.sizePx) << "about a letter tall";
            boxWidths += glyph.advance;
        }
        EXPECT_EQ(boxes, c.boxes) << c.family;
        // Every character stays in the text the glyphs give back (a PDF's text), once.
        std::u32string given, written = nolvar::core::utf8ToUtf32(nolvar::core::utf16ToUtf8(c.text));
        // Glyphs that report character 0 add no text, so they are left out.
        for (const ShapedGlyph& glyph : shaped->glyphs)
            if (glyph.getCharacter() != 0) given += static_cast<char32_t>(glyph.getCharacter());
        // Right-to-left runs can list glyphs in a different order from the text. Sorting both
        // sides ignores order but still catches a lost or repeated character.
        std::sort(given.begin(), given.end());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(given, written) << c.family;
        // The layout leaves room for the boxes; a face that draws its own missing glyph keeps
        // that glyph's advance.
        if (c.boxes > 0) EXPECT_NEAR(shaped->width, plain->width + boxWidths, 1e-3) << c.family;
        else EXPECT_GT(shaped->width, plain->width) << c.family;
    }
}
