#include <gtest/gtest.h>

#include "testing/HermeticFonts.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/ShapingTypeface.h"
#include "render/PdfOperands.h"
#include "render/PdfResources.h"

namespace nolvar::render {
namespace {

fonts::FontSpec spec(const char* family, double sizePx, bool bold = false)
{
    fonts::FontSpec s;
    s.family = family;
    s.sizePx = sizePx;
    s.bold = bold;
    return s;
}

// A text of one glyph as the shaper would hand it over, with a chosen glyph id and character.
fonts::ShapedText glyphOf(const juce::Font& font, std::uint32_t character, int glyphNumber, float advance = 8.0f)
{
    fonts::ShapedText text;
    const std::uint16_t index = text.fontIndex(font);
    text.add(index, index, font.getHeight(), static_cast<juce::juce_wchar>(character), glyphNumber, 0.0f, 0.0f,
             advance, character == ' ')
        .advance = advance;
    return text;
}

GlyphRef codeOf(PdfResources& resources, const fonts::ShapedText& text)
{
    return resources.glyphCode(text, text.glyphs.front());
}

// The font dictionary written for fonts()[index] (its object comes after its procedures and map).
struct WrittenFonts {
    PdfWriter writer{false};
    PdfResources resources{&writer};
    int resourcesNumber = 0;

    void write()
    {
        resourcesNumber = writer.newObject();
        resources.writeFonts(resourcesNumber);
    }
    // The body of the first object written after `from` that starts with `prefix`.
    std::string find(const std::string& prefix, int from = 1) const
    {
        for (int n = from; n <= writer.objectCount(); ++n)
            if (writer.body(n).rfind(prefix, 0) == 0) return writer.body(n);
        return {};
    }
    std::string font(const std::string& name) const { return find("<< /Type /Font /Subtype /Type3 /Name /" + name + " "); }
    std::string toUnicode(int nth) const
    {
        int seen = 0;
        for (int n = 1; n <= writer.objectCount(); ++n)
            if (writer.body(n).find("/CIDInit /ProcSet findresource") != std::string::npos && seen++ == nth)
                return writer.body(n);
        return {};
    }
};

class PdfType3Font : public nolvar::test::SystemFonts {
protected:
    fonts::JuceMeasurer measurer;
    WrittenFonts out;
};

TEST_F(PdfType3Font, OneCodeForAGlyphAtEverySize)
{
    const auto small = measurer.shapeWithSpec(u"a", spec("Liberation Sans", 11 / 0.75));
    const auto large = measurer.shapeWithSpec(u"a", spec("Liberation Sans", 24 / 0.75));
    const GlyphRef a = out.resources.glyphCode(*small, small->glyphs.at(0));
    const GlyphRef b = out.resources.glyphCode(*large, large->glyphs.at(0));
    EXPECT_EQ(a.fontName, "F1");
    EXPECT_EQ(b.fontName, "F1");
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_NEAR(a.advance, 556, 1); // Liberation Sans "a": 1139 of 2048 units
    ASSERT_EQ(out.resources.fonts().size(), 1u);
    EXPECT_EQ(out.resources.fonts()[0].glyphs.size(), 1u);
}

TEST_F(PdfType3Font, AGlyphFirstDrawnKernedGetsItsOwnAdvance)
{
    // Registered from "AV", whose A is drawn narrower by the pair's kerning, the width of A in
    // its font is still A's own: a narrower one would leave a gap after every later A that text
    // extraction reads as a space.
    const auto kerned = measurer.shapeWithSpec(u"AV", spec("Liberation Sans", 20));
    const auto alone = measurer.shapeWithSpec(u"A.", spec("Liberation Sans", 20));
    ASSERT_LT(kerned->glyphs.at(0).advance, alone->glyphs.at(0).advance) << "the pair is kerned";
    const GlyphRef a = out.resources.glyphCode(*kerned, kerned->glyphs.at(0));
    EXPECT_NEAR(a.advance, 667, 1); // Liberation Sans "A": 1366 of 2048 units
    EXPECT_EQ(out.resources.glyphCode(*alone, alone->glyphs.at(0)).advance, a.advance);
}

// Glyph space is y up: an ascender reaches far above the baseline, a descender below it.
TEST_F(PdfType3Font, OutlinesInUprightGlyphSpace)
{
    const auto shaped = measurer.shapeWithSpec(u"lp", spec("Liberation Sans", 20));
    out.resources.glyphCode(*shaped, shaped->glyphs.at(0));
    out.resources.glyphCode(*shaped, shaped->glyphs.at(1));
    const auto& glyphs = out.resources.fonts().at(0).glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    const juce::Rectangle<float> l = glyphs[0].box, p = glyphs[1].box;
    EXPECT_GT(l.getBottom(), 650); // the top of "l", in y-up units
    EXPECT_GT(l.getY(), -5);
    EXPECT_LT(p.getY(), -150); // the descender of "p"
    EXPECT_LT(p.getBottom(), 600);

    const std::string& proc = glyphs[0].proc;
    const std::string head = pdfNumber(glyphs[0].advance) + " 0 " + pdfNumber(std::floor(l.getX())) + " "
                           + pdfNumber(std::floor(l.getY())) + " " + pdfNumber(std::ceil(l.getRight())) + " "
                           + pdfNumber(std::ceil(l.getBottom())) + " d1\n";
    EXPECT_EQ(proc.substr(0, head.size()), head);
    EXPECT_NE(proc.find(" m\n"), std::string::npos);
    EXPECT_EQ(proc.substr(proc.size() - 2), "f\n");
}

TEST_F(PdfType3Font, SpaceAndMergedMarkAreEmptyProceduresThatStillMap)
{
    const auto shaped = measurer.shapeWithSpec(u" ", spec("Liberation Sans", 20));
    const GlyphRef space = out.resources.glyphCode(*shaped, shaped->glyphs.at(0));
    const juce::Font font = measurer.fontFor(spec("Liberation Sans", 20));
    const GlyphRef mark = codeOf(out.resources, glyphOf(font, 0x301, fonts::ShapingTypeface::kNoGlyph, 0.0f));
    EXPECT_EQ(space.code, 0);
    EXPECT_EQ(mark.code, 1);
    const auto& glyphs = out.resources.fonts().at(0).glyphs;
    EXPECT_EQ(glyphs[0].proc, pdfNumber(space.advance) + " 0 0 0 0 0 d1\n");
    EXPECT_NEAR(space.advance, 278, 1);
    EXPECT_EQ(glyphs[1].proc, "0 0 0 0 0 0 d1\n");

    out.write();
    EXPECT_NE(out.toUnicode(0).find("2 beginbfchar\n<00> <0020>\n<01> <0301>\nendbfchar\n"), std::string::npos);
    EXPECT_NE(out.font("F1").find("/FontBBox [0 0 1000 1000]"), std::string::npos);
}

TEST_F(PdfType3Font, FontDictionaryOfTwoGlyphs)
{
    const auto shaped = measurer.shapeWithSpec(u"Hi", spec("Liberation Sans", 16));
    const GlyphRef h = out.resources.glyphCode(*shaped, shaped->glyphs.at(0));
    const GlyphRef i = out.resources.glyphCode(*shaped, shaped->glyphs.at(1));
    out.write();
    // Objects: the reserved dictionary, the two procedures, the map, the font.
    EXPECT_EQ(out.writer.objectCount(), 5);
    EXPECT_EQ(out.writer.body(2), "<< /Length " + std::to_string(out.resources.fonts()[0].glyphs[0].proc.size())
                                      + " >>\nstream\n" + out.resources.fonts()[0].glyphs[0].proc + "\nendstream");
    const std::string map = out.writer.body(4);
    EXPECT_NE(map.find("\nendcodespacerange\n2 beginbfchar\n<00> <0048>\n<01> <0069>\nendbfchar\nendcmap\n"),
              std::string::npos)
        << map;
    const std::string dictionary = out.writer.body(5);
    const std::string expectedTail = "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /g0 2 0 R /g1 3 0 R >> "
                                     "/Encoding << /Type /Encoding /Differences [0 /g0 /g1] >> /FirstChar 0 /LastChar 1 "
                                     "/Widths ["
                                   + pdfNumber(h.advance) + " " + pdfNumber(i.advance)
                                   + " ] /ToUnicode 4 0 R /Resources << >> >>";
    EXPECT_EQ(dictionary.rfind("<< /Type /Font /Subtype /Type3 /Name /F1 /FontBBox [", 0), 0u);
    EXPECT_EQ(dictionary.substr(dictionary.size() - expectedTail.size()), expectedTail) << dictionary;
    EXPECT_EQ(out.writer.body(1), "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << /F1 5 0 R >> >>");
}

TEST_F(PdfType3Font, OneGlyphFontHasLastCharZero)
{
    const auto shaped = measurer.shapeWithSpec(u"x", spec("Liberation Sans", 16));
    out.resources.glyphCode(*shaped, shaped->glyphs.at(0));
    out.write();
    EXPECT_NE(out.font("F1").find("/LastChar 0 /Widths [" + pdfNumber(out.resources.fonts()[0].glyphs[0].advance)
                                  + " ]"),
              std::string::npos);
}

// Fonts hold 256 codes; the 257th glyph opens a new font, numbered after any other typeface's.
TEST_F(PdfType3Font, FullFontOpensTheNextNumber)
{
    const juce::Font sans = measurer.fontFor(spec("Liberation Sans", 16));
    const juce::Font serif = measurer.fontFor(spec("Liberation Serif", 16));
    ASSERT_NE(sans.getTypefacePtr().get(), serif.getTypefacePtr().get());
    for (int id = 1; id <= 256; ++id) {
        const GlyphRef ref = codeOf(out.resources, glyphOf(sans, 0x4E00 + static_cast<std::uint32_t>(id), id));
        ASSERT_EQ(ref.fontName, "F1");
        ASSERT_EQ(ref.code, id - 1);
    }
    // The same glyph id and character in another face is another glyph.
    const GlyphRef other = codeOf(out.resources, glyphOf(serif, 0x4E01, 1));
    EXPECT_EQ(other.fontName, "F2");
    EXPECT_EQ(other.code, 0);
    const GlyphRef next = codeOf(out.resources, glyphOf(sans, 0x4E00 + 257, 257));
    EXPECT_EQ(next.fontName, "F3");
    EXPECT_EQ(next.code, 0);
    const GlyphRef again = codeOf(out.resources, glyphOf(sans, 0x4E01, 1));
    EXPECT_EQ(again.fontName, "F1");
    EXPECT_EQ(again.code, 0);

    out.write();
    const std::string f1 = out.font("F1");
    EXPECT_NE(f1.find("/LastChar 255 "), std::string::npos);
    EXPECT_NE(f1.find("/g255 "), std::string::npos);
    const std::string map = out.toUnicode(0);
    EXPECT_NE(map.find("endcodespacerange\n100 beginbfchar\n<00> <4E01>\n"), std::string::npos);
    EXPECT_NE(map.find("endbfchar\n56 beginbfchar\n"), std::string::npos);
    EXPECT_NE(map.find("<FF> <4F00>\nendbfchar\nendcmap\n"), std::string::npos);
    const std::string dictionary = out.writer.body(out.resourcesNumber);
    const std::string fonts = dictionary.substr(dictionary.find(" /Font << "));
    EXPECT_EQ(fonts.rfind(" /Font << /F1 ", 0), 0u);
    EXPECT_NE(fonts.find(" 0 R /F2 "), std::string::npos);
    EXPECT_NE(fonts.find(" 0 R /F3 "), std::string::npos);
    EXPECT_EQ(fonts.substr(fonts.size() - 9), "0 R >> >>");
}

// 101 mapped codes make a block of 100 and a block of 1; characters that map to nothing keep
// their codes but get no entry.
TEST_F(PdfType3Font, ToUnicodeBlocksAndCharacters)
{
    const juce::Font font = measurer.fontFor(spec("Liberation Sans", 16));
    for (int id = 1; id <= 98; ++id) codeOf(out.resources, glyphOf(font, 'A' + static_cast<std::uint32_t>(id % 26), id));
    codeOf(out.resources, glyphOf(font, 0x1F600, 200));
    codeOf(out.resources, glyphOf(font, 0xE9, 201));
    EXPECT_EQ(codeOf(out.resources, glyphOf(font, 0, 202)).code, 100);      // no character
    EXPECT_EQ(codeOf(out.resources, glyphOf(font, 0xD800, 203)).code, 101); // lone surrogate
    codeOf(out.resources, glyphOf(font, 0x10FFFF, 204));
    out.write();
    const std::string map = out.toUnicode(0);
    EXPECT_NE(map.find("endcodespacerange\n100 beginbfchar\n<00> <0042>\n"), std::string::npos) << map;
    EXPECT_NE(map.find("<61> <0055>\n<62> <D83DDE00>\n<63> <00E9>\nendbfchar\n1 beginbfchar\n<66> <DBFFDFFF>\n"
                       "endbfchar\nendcmap\n"),
              std::string::npos)
        << map;
    EXPECT_NE(out.font("F1").find("/LastChar 102 "), std::string::npos);
}

// The colour test draws candidates through a painter; the default draws outlines in black, so
// only a painter that colours proves a glyph colourful.
TEST_F(PdfType3Font, ColourGlyphBecomesAPicture)
{
    const juce::Font font = measurer.fontFor(spec("DejaVu Sans", 20));
    const auto shaped = measurer.shapeWithSpec(u"\u2014\u2605a", spec("DejaVu Sans", 20));
    // Default painter: a dash and a black star stay outlines.
    EXPECT_EQ(out.resources.glyphCode(*shaped, shaped->glyphs.at(0)).code, 0);
    EXPECT_EQ(out.resources.glyphCode(*shaped, shaped->glyphs.at(1)).code, 1);

    out.resources.setGlyphPainter([](juce::Graphics& g, const juce::PositionedGlyph& glyph, const juce::AffineTransform& t) {
        g.setColour(juce::Colour(0xFFE03020));
        juce::Path outline;
        glyph.createPath(outline);
        g.fillPath(outline, t);
    });
    // "a" is no candidate, however it would be drawn.
    const GlyphRef a = out.resources.glyphCode(*shaped, shaped->glyphs.at(2));
    EXPECT_EQ(a.code, 2);
    EXPECT_EQ(out.writer.objectCount(), 0);

    const auto smiley = glyphOf(font, 0x263A, shaped->glyphs.at(1).glyphNumber + 1, 20.0f);
    const GlyphRef colour = codeOf(out.resources, smiley);
    EXPECT_EQ(colour.code, 3);
    // The picture (and its mask) are written at once.
    EXPECT_EQ(out.writer.objectCount(), 2);
    EXPECT_NE(out.writer.body(2).find("/SMask 1 0 R"), std::string::npos);

    const Type3Font& f1 = out.resources.fonts().at(0);
    for (int code = 0; code < 3; ++code) EXPECT_NE(f1.glyphs[static_cast<std::size_t>(code)].proc.find(" d1\n"), std::string::npos);
    const std::string& proc = f1.glyphs[3].proc;
    // Box: 0, -1.05 em, as wide as the face's own advance of the glyph, 1.35 em high, widened
    // by the outline.
    const auto* face = dynamic_cast<const fonts::ShapingTypeface*>(font.getTypefacePtr().get());
    ASSERT_NE(face, nullptr);
    const std::string width = pdfNumber(face->advancePerEm(smiley.glyphs[0].glyphNumber) * 1000);
    EXPECT_EQ(proc.rfind(width + " 0 d0\nq ", 0), 0u) << proc;
    EXPECT_NE(proc.find(" cm /Cg1 Do\nQ\n"), std::string::npos) << proc;
    ASSERT_EQ(f1.images.size(), 1u);
    EXPECT_EQ(f1.images[0].name, "Cg1");
    EXPECT_EQ(f1.images[0].objectNumber, 2);

    out.write();
    const std::string dictionary = out.font("F1");
    EXPECT_NE(dictionary.find("/Resources << /XObject << /Cg1 2 0 R >> >> >>"), std::string::npos) << dictionary;
    // Colour-glyph pictures belong to their font, not to the page resources.
    EXPECT_EQ(out.writer.body(out.resourcesNumber).find("/XObject"), std::string::npos);
}

} // namespace
} // namespace nolvar::render
