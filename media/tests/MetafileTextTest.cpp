// Metafile text: string and LOGFONT decoding, fonts, alignment, backgrounds and text records.
#include "MetafileSupport.h"

#include "media/MetafileText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nolvar::media {
namespace {

using namespace test;

// The bytes are read as Windows-1252: 0x80 gives the euro sign and 0x96 an en dash, while 0x81,
// which has no character there, keeps its value. A NUL becomes a space.
TEST(MetafileText, DecodeAnsi)
{
    const Bytes bytes{'A', 0x00, 0x80, 0x81, 0x9F, 0xE9, 0x96};
    const RecordBytes r(bytes.data(), bytes.size());
    EXPECT_EQ(decodeAnsi(r, 0, 7), std::u16string(u"A \u20AC\u0081\u0178\u00E9\u2013"));
    // Offset 5 leaves two of the seven bytes, yet the result still has the four characters asked
    // for.
    EXPECT_EQ(decodeAnsi(r, 5, 4), std::u16string(u"\u00E9\u2013  ")) << "past the record: spaces";
}

// The result has one unit for each unit asked for. A valid pair is kept as two units, while a lone
// surrogate, a NUL or a unit beyond the record becomes one space, so positions in the string still
// match those in the record.
TEST(MetafileText, DecodeUtf16)
{
    struct Case {
        const char* name;
        std::vector<std::uint16_t> units;
        std::uint64_t count;
        std::u16string expected;
    };
    const Case cases[] = {
        {"plain", {'H', 'i'}, 2, u"Hi"},
        {"NUL is a space", {'a', 0, 'b'}, 3, u"a b"},
        {"surrogate pair", {0xD83D, 0xDE00}, 2, u"\U0001F600"},
        {"unpaired high", {0xD83D, 'x'}, 2, u" x"},
        {"unpaired low", {'x', 0xDE00}, 2, u"x "},
        {"high at the end", {'x', 0xD83D}, 2, u"x "},
        {"past the record", {'x'}, 3, u"x  "},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        for (auto u : c.units)
            w.u16(u);
        const RecordBytes r(w.bytes.data(), w.bytes.size());
        EXPECT_EQ(decodeUtf16(r, 0, c.count), c.expected) << c.name;
    }
}

TEST(MetafileText, FontFromLogFont)
{
    ByteWriter wide;
    wide.i32(-24).i32(0).i32(900).i32(0).i32(700).u8(1).u8(0).u8(1).u8(0).u32(0);
    // Spaces around the face are trimmed, and the X must not show up: the name ends at the first
    // NUL even though the field goes on.
    wide.utf16(u"  Liberation Serif ").u16(0).u16('X');
    // The wide form has 28 bytes of numbers and flags, then 32 UTF-16 units for the face: 28 + 64
    // = 92.
    while (wide.size() < 92)
        wide.u16(0);
    const MetafileFont w = fontFromLogFont({wide.bytes.data(), wide.bytes.size()}, true);
    EXPECT_EQ(w.height, -24);
    // LOGFONT stores tenths of a degree, so 900 becomes 90; the narrow font below shows that the
    // sign survives.
    EXPECT_EQ(w.escapement, 90);
    EXPECT_EQ(w.weight, 700);
    EXPECT_TRUE(w.italic);
    EXPECT_FALSE(w.underline);
    EXPECT_TRUE(w.strikeOut);
    EXPECT_EQ(w.face, "Liberation Serif");

    ByteWriter narrow;
    narrow.i16(30).i16(0).i16(-450).i16(0).i16(300).u8(0).u8(1).u8(0);
    // Five 16-bit numbers and eight single bytes come before the narrow face, which therefore
    // starts at offset 18. Three of those bytes are written above and the loop fills in the other
    // five.
    while (narrow.size() < 18)
        narrow.u8(0);
    narrow.u8('C').u8(0xE9).u8(0);
    const MetafileFont n = fontFromLogFont({narrow.bytes.data(), narrow.bytes.size()}, false);
    EXPECT_EQ(n.height, 30);
    EXPECT_EQ(n.escapement, -45);
    EXPECT_EQ(n.weight, 300);
    EXPECT_TRUE(n.underline);
    EXPECT_EQ(n.face, juce::String(juce::CharPointer_UTF8("C\xc3\xa9")));

    // A LOGFONT cut after its height: the weight was never read and stays 400.
    const Bytes cut{0x10, 0x00};
    const MetafileFont c = fontFromLogFont({cut.data(), cut.size()}, false);
    EXPECT_EQ(c.height, 16);
    EXPECT_EQ(c.weight, 400);
    EXPECT_TRUE(c.face.isEmpty());
}

TEST(MetafileText, FontHeights)
{
    struct Case {
        const char* name;
        double height;
        double scale;
        double pixelScale;
        double expectEm;   // 0: not checked
        double expectCell; // ascent + descent, 0: not checked
    };
    // The sign selects what the height measures, and the transform scales it: -20 * 2.5 is an em
    // of 50. Height 0 ignores the transform scale of 3 and uses only the pixel scale: 12 * 2 gives
    // 24, not 72.
    const Case cases[] = {
        {"negative height is the em size", -20, 1, 1, 20, 0},
        {"positive height is the cell height", 20, 1, 1, 0, 20},
        {"height scales with the transform", -20, 2.5, 1, 50, 0},
        {"height 0 is 12 pixels times the pixel scale", 0, 3, 2, 0, 24},
        {"tiny heights are clamped to 1", -0.01, 1, 1, 1, 0},
        {"huge heights are clamped to 2048", -1e9, 1, 1, 2048, 0},
    };
    for (const auto& c : cases) {
        CanvasFixture f(10, 10, c.pixelScale);
        f.canvas->state.fontHeight = c.height;
        f.canvas->state.fontFace = "Liberation Sans";
        const TextFont font = f.canvas->makeFont(c.scale);
        if (c.expectEm > 0) {
            EXPECT_NEAR(font.emPx, c.expectEm, 1e-6) << c.name;
        }
        if (c.expectCell > 0) {
            EXPECT_NEAR(font.ascent + font.descent, c.expectCell, 1e-6) << c.name;
        }
        EXPECT_GT(font.ascent, 0) << c.name;
    }
}

TEST(MetafileText, FacesResolveToInstalledFamilies)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.state.fontFace = "Liberation Serif";
    // This needs Liberation Serif on the test machine; a fallback family would fail the
    // comparison.
    EXPECT_EQ(c.makeFont(1).family, "Liberation Serif");
    c.state.fontWeight = 600;
    EXPECT_TRUE(c.makeFont(1).bold);
    c.state.fontWeight = 599;
    EXPECT_FALSE(c.makeFont(1).bold);

    // Faces that are not installed take the program's fallback, never an empty family.
    for (const char* face : {"", "No Such Face 1234", "Arial", "Times New Roman"}) {
        c.state.fontFace = face;
        EXPECT_FALSE(c.makeFont(1).family.empty()) << face;
    }
}

TEST(MetafileText, MissingFacesStillDraw)
{
    for (const char* face : {"No Such Face 1234", "Wingdings", ""}) {
        CanvasFixture f(200, 100);
        // Mode 1 paints no background box, so the pixels counted below come from the glyphs alone.
        f.canvas->state.backgroundMode = 1;
        f.canvas->state.fontHeight = -20;
        f.canvas->state.fontFace = face;
        MetafileText t;
        t.text = u"Hola";
        t.x = 10;
        t.y = 10;
        f.canvas->drawText(t);
        EXPECT_GT(paintedCount(f.image), 50) << face;
    }
}

// A canvas for text: 200 x 100, transparent background mode, black text, a 20 px em font.
struct TextCanvas : CanvasFixture {
    TextCanvas() : CanvasFixture(200, 100)
    {
        // With a background box, paintedBounds would measure the box and not the glyphs, so tests
        // that want one set mode 2 themselves.
        canvas->state.backgroundMode = 1;
        canvas->state.fontHeight = -20;
        canvas->state.fontFace = "Liberation Sans";
    }
    // Without dx the font's own advances apply; otherwise dx[i] is the distance from character i
    // to the next, in logical units that the world transform scales.
    void draw(const std::u16string& text, double x, double y, std::vector<double> dx = {})
    {
        MetafileText t;
        t.text = text;
        t.x = x;
        t.y = y;
        t.dx = std::move(dx);
        canvas->drawText(t);
    }
};

TEST(MetafileText, Alignment)
{
    struct Case {
        const char* name;
        std::int32_t align;
        // Expected painted bounds of "HH" drawn at (100, 50), within 2 pixels where given.
        int left, right, top, bottom; // -1: not checked
    };
    // "HH" in Liberation Sans at 20 px: about 29 px wide, capitals about 14.3 px tall, ascent 18.1.
    const Case cases[] = {
        {"left top", 0, 101, -1, 54, -1},
        {"left baseline", kTaBaseline, 101, -1, -1, 50},
        {"centre baseline", kTaCenter | kTaBaseline, 86, 114, -1, 50},
        {"right bottom", kTaRight | kTaBottom, -1, 99, -1, 46},
    };
    // The expected values follow from the metrics above. Top alignment puts the baseline at 50 +
    // 18.1 and the tops of the capitals 14.3 higher, near 54. Centring takes half of 29 off 100,
    // giving about 86 to 114. Bottom alignment leaves the descent below the capitals, so they end
    // near 46 and not at 50.
    for (const auto& c : cases) {
        TextCanvas t;
        t.canvas->state.textAlign = c.align;
        t.draw(u"HH", 100, 50);
        const auto b = paintedBounds(t.image);
        ASSERT_FALSE(b.isEmpty()) << c.name;
        if (c.left >= 0) {
            EXPECT_NEAR(b.getX(), c.left, 2) << c.name;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(b.getRight(), c.right, 2) << c.name;
        }
        if (c.top >= 0) {
            EXPECT_NEAR(b.getY(), c.top, 2) << c.name;
        }
        if (c.bottom >= 0) {
            // getBottom is one past the last painted row, so capitals standing on a baseline at 50
            // give 50. This edge is held to 1 pixel, tighter than the others.
            EXPECT_NEAR(b.getBottom(), c.bottom, 1) << c.name;
        }
    }
}

TEST(MetafileText, EscapementRotatesUpwards)
{
    TextCanvas t;
    // The state holds degrees, not the tenths of a LOGFONT. Starting at y 90 leaves room for four
    // capitals, about 58 px, to run up the 100 px image.
    t.canvas->state.fontEscapement = 90;
    t.canvas->state.textAlign = kTaBaseline;
    t.draw(u"HHHH", 100, 90);
    const auto b = paintedBounds(t.image);
    EXPECT_GT(b.getHeight(), 2 * b.getWidth());
    EXPECT_LE(b.getBottom(), 91) << "the text runs up from the reference point";
    EXPECT_LE(b.getRight(), 101) << "the glyphs stand to the left of the baseline";
}

TEST(MetafileText, BackgroundBoxAndOpaqueRectangle)
{
    const auto count = [](const juce::Image& image, std::uint32_t argb) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += argbAt(image, x, y) == argb ? 1 : 0;
        return n;
    };
    constexpr std::uint32_t kYellow = 0xffffff00;

    TextCanvas transparent;
    transparent.canvas->state.backgroundColour = juce::Colour(kYellow);
    transparent.draw(u"HH", 10, 10);
    EXPECT_EQ(count(transparent.image, kYellow), 0);

    TextCanvas opaque;
    opaque.canvas->state.backgroundMode = 2;
    opaque.canvas->state.backgroundColour = juce::Colour(kYellow);
    opaque.draw(u"HH", 10, 10);
    const auto box = paintedBounds(opaque.image);
    EXPECT_NEAR(box.getHeight(), 23, 1) << "ascent + descent";
    // One pixel in from the corner is still above the capitals, so only the background can colour
    // it.
    EXPECT_EQ(argbAt(opaque.image, box.getX() + 1, box.getY() + 1), kYellow);

    // ETO_OPAQUE fills the record's rectangle instead of the box.
    TextCanvas rect;
    rect.canvas->state.backgroundMode = 2;
    rect.canvas->state.backgroundColour = juce::Colour(kYellow);
    MetafileText m;
    m.text = u"HH";
    m.x = 10;
    m.y = 10;
    m.hasRect = true;
    m.options = kEtoOpaque;
    m.rect = {0, 0, 150, 60};
    rect.canvas->drawText(m);
    EXPECT_EQ(paintedBounds(rect.image), juce::Rectangle<int>(0, 0, 150, 60));
    // The text ends near x 39, so yellow this far out comes from the rectangle and not from a box
    // behind the glyphs.
    EXPECT_EQ(argbAt(rect.image, 140, 50), kYellow);

    // ETO_CLIPPED keeps the glyphs inside the rectangle.
    TextCanvas clipped;
    // m keeps its text, position and hasRect. Replacing the options drops the opaque fill, and
    // this canvas is in mode 1, so only glyphs are painted. Unclipped they would reach about x 39,
    // past the limit of 20.
    m.options = kEtoClipped;
    m.rect = {0, 0, 20, 60};
    clipped.canvas->drawText(m);
    EXPECT_LE(paintedBounds(clipped.image).getRight(), 20);
    EXPECT_GT(paintedCount(clipped.image), 0);
}

TEST(MetafileText, AdvancesPlaceEachCharacter)
{
    TextCanvas plain;
    plain.draw(u"II", 10, 10);
    TextCanvas spread;
    spread.draw(u"II", 10, 10, {60, 0});
    // Both pictures start and end with the same letter, so the side bearings cancel and the widths
    // differ only by the change in the first advance. The last advance moves nothing visible.
    const int gap = paintedBounds(spread.image).getWidth() - paintedBounds(plain.image).getWidth();
    // The second I moves from about 5.6 px (its own advance) to 60 px.
    EXPECT_NEAR(gap, 60 - 5.6, 1.5);

    // Under a world scale of 2 the advances scale too.
    TextCanvas scaled;
    // Scale 2 turns height -10 into a 20 px em, the point (5, 5) into (10, 10) and the advance 30
    // into 60, so the width should match the spread text.
    scaled.canvas->state.worldTransform = juce::AffineTransform::scale(2.0f);
    scaled.canvas->state.fontHeight = -10;
    scaled.draw(u"II", 5, 5, {30, 0});
    EXPECT_NEAR(paintedBounds(scaled.image).getWidth(), paintedBounds(spread.image).getWidth(), 1.5);
}

TEST(MetafileText, UpdateCpContinuesTheLine)
{
    TextCanvas one;
    one.draw(u"HHHH", 10, 10);
    TextCanvas two;
    // With kTaUpdateCp text starts at the current position and moves it to the end of what was
    // drawn. moveTo must come first, and the two draws then join up into the same picture as one
    // HHHH.
    two.canvas->state.textAlign = kTaUpdateCp;
    two.canvas->moveTo(10, 10);
    two.draw(u"HH", 500, 500); // the reference point is ignored
    two.draw(u"HH", 500, 500);
    EXPECT_EQ(paintedBounds(two.image), paintedBounds(one.image));
    EXPECT_GT(two.canvas->state.currentPos.x, 10 + 50);
}

TEST(MetafileText, UnderlineThickness)
{
    // Spaces draw no glyph: only the underline is painted. Cell height 28: 2 pixels thick.
    TextCanvas t;
    t.canvas->state.fontHeight = 28;
    t.canvas->state.fontUnderline = true;
    t.draw(u"      ", 10, 10);
    const auto b = paintedBounds(t.image);
    ASSERT_FALSE(b.isEmpty());
    // Summing alpha down one column measures the thickness even when the line falls between pixel
    // rows: 0.5 + 1 + 0.5 is still 2. The middle column stays clear of the line's ends.
    double alpha = 0;
    for (int y = b.getY(); y < b.getBottom(); ++y)
        alpha += juce::Colour(argbAt(t.image, b.getCentreX(), y)).getFloatAlpha();
    EXPECT_NEAR(alpha, 2.0, 0.05);

    TextCanvas s;
    s.canvas->state.fontHeight = 28;
    s.canvas->state.fontStrikeOut = true;
    s.draw(u"      ", 10, 10);
    EXPECT_LT(paintedBounds(s.image).getY(), b.getY() - 5) << "strike-out runs above the underline";
}

TEST(MetafileText, ExtTextOutRecords)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::uint32_t count;
        std::uint32_t options;
        bool drawn;
    };
    // The length limit is checked on both sides. A count of 3 with two characters needs 82 bytes
    // of an 80-byte record, and the record is then dropped whole, not filled up with spaces as
    // decodeUtf16 would do.
    const Case cases[] = {
        {"plain", u"Hi", 2, 0, true},
        {"no characters", u"Hi", 0, 0, false},
        {"4097 characters", std::u16string(4097, u'x'), 4097, 0, false},
        {"4096 characters", std::u16string(4096, u'x'), 4096, 0, true},
        {"count past the record", u"Hi", 3, 0, false},
        {"glyph indices", u"Hi", 2, kEtoGlyphIndex, false},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        // The fixed part is 76 bytes: 36 up to the scales, 8 for the reference point, 12 for
        // count, string offset and options, 16 for the rectangle and 4 for the advance offset. The
        // text follows at 76.
        w.u32(84).u32(0).i32(0).i32(0).i32(0).i32(0).u32(1).f32(1).f32(1);
        w.i32(5).i32(5).u32(c.count).u32(76).u32(c.options).i32(0).i32(0).i32(0).i32(0).u32(0);
        w.utf16(c.text).padTo(4);
        w.put32At(4, static_cast<std::uint32_t>(w.size()));
        CanvasFixture f(200, 100);
        f.canvas->state.backgroundMode = 1;
        playExtTextOut(*f.canvas, {w.bytes.data(), w.bytes.size()}, true);
        EXPECT_EQ(f.canvas->drewSomething, c.drawn) << c.name;
    }
}

TEST(MetafileText, ExtTextOutAdvancesAndAnsi)
{
    // EXTTEXTOUTA with ETO_PDY: advances every 8 bytes.
    ByteWriter w;
    w.u32(83).u32(0).i32(0).i32(0).i32(0).i32(0).u32(1).f32(1).f32(1);
    // The two characters at offset 76 are padded to 80, which is where the advances start.
    w.i32(10).i32(10).u32(2).u32(76).u32(kEtoPdy).i32(0).i32(0).i32(0).i32(0).u32(80);
    w.u8('I').u8('I').padTo(4);
    w.i32(60).i32(0).i32(0).i32(0);
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    CanvasFixture f(200, 100);
    f.canvas->state.backgroundMode = 1;
    f.canvas->state.fontHeight = -20;
    playExtTextOut(*f.canvas, {w.bytes.data(), w.bytes.size()}, false);
    EXPECT_GT(paintedBounds(f.image).getWidth(), 60);
}

TEST(MetafileText, SmallTextOut)
{
    struct Case {
        const char* name;
        std::uint32_t options;
        bool drawn;
    };
    const Case cases[] = {
        {"8-bit without rectangle", kEtoNoRect | kEtoSmallChars, true},
        {"UTF-16 after a rectangle", 0, true},
        {"glyph indices", kEtoNoRect | kEtoGlyphIndex, false},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        w.u32(108).u32(0).i32(10).i32(10).u32(2).u32(c.options).u32(1).f32(1).f32(1);
        // The 36 fixed bytes are followed by a rectangle only when kEtoNoRect is absent, so the
        // text starts at 36 or 52. kEtoSmallChars then chooses between one and two bytes a
        // character.
        if (!(c.options & kEtoNoRect))
            w.i32(0).i32(0).i32(100).i32(100);
        if (c.options & kEtoSmallChars)
            w.u8('H').u8('i');
        else
            w.utf16(u"Hi");
        w.padTo(4);
        w.put32At(4, static_cast<std::uint32_t>(w.size()));
        CanvasFixture f(200, 100);
        f.canvas->state.backgroundMode = 1;
        playSmallTextOut(*f.canvas, {w.bytes.data(), w.bytes.size()});
        EXPECT_EQ(f.canvas->drewSomething, c.drawn) << c.name;
    }
}

TEST(MetafileText, CreateFontRecord)
{
    ByteWriter w;
    w.u32(82).u32(0).u32(2).i32(-30).i32(0).i32(0).i32(0).i32(700).u8(0).u8(1).u8(0).u8(0).u32(0);
    w.utf16(u"Liberation Mono");
    // The LOGFONT starts at 12, after type, size and object index, and its wide form takes 92
    // bytes, which gives the minimum of 104. The rest is filler.
    while (w.size() < 332)
        w.u8(0);
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    CanvasFixture f;
    playCreateFont(*f.canvas, {w.bytes.data(), w.bytes.size()});
    // Creating a font only stores it under its index; the state takes its values when the object
    // is selected.
    f.canvas->selectObject(2);
    EXPECT_EQ(f.canvas->state.fontHeight, -30);
    EXPECT_EQ(f.canvas->state.fontWeight, 700);
    EXPECT_TRUE(f.canvas->state.fontUnderline);
    EXPECT_EQ(f.canvas->state.fontFace, "Liberation Mono");

    // Shorter than 104 bytes: ignored.
    CanvasFixture g;
    playCreateFont(*g.canvas, {w.bytes.data(), 100});
    // Alternative 0 means the slot was left as it was in a new canvas.
    EXPECT_EQ(g.canvas->objects[2].index(), 0u);
}

} // namespace
} // namespace nolvar::media
