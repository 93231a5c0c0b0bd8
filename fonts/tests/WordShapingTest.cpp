// A line put together from its words gives the glyphs and pen positions of the line shaped
// whole, in the faces a document draws with; and the cuts it is put together at are the ones the
// face's own lookups allow.
#include <gtest/gtest.h>

#include <hb.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontSystem.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/SpaceSeams.h"
#include "fonts/TypefaceCache.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;
using nolvar::test::SystemFonts;

namespace {

const hb_feature_t kFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

struct Face {
    const char* family;
    bool bold = false;
    bool italic = false;
};

const std::vector<Face> kFaces = {
    {"Carlito"},          {"Carlito", true},         {"Carlito", false, true}, {"Caladea"},
    {"Caladea", true, true}, {"Liberation Sans"},    {"Liberation Serif"},     {"DejaVu Sans"},
    {"DejaVu Serif", false, true},
};

// Lines with what could tie a word to the space before it: capitals and punctuation that kern
// with a space, quotes, digits and fractions, composed and combining accents, marks and
// invisible characters after a space, runs of spaces, and Greek and Cyrillic.
std::vector<std::u32string> trickyLines()
{
    return {
        U"La casa de Tomás. Ya es tarde, ¿verdad?",
        U"A T V W Y 1 11 L' P. F, \"Hola\" “adiós” «bien» ‘sí’ ‚no‘ „ja“",
        U"  dos  espacios   y tres    al final   ",
        U"1/2 y 3⁄4 de 10 000 km² — 25 % ; : … !",
        U"e\u0301 a \u0301b c\u0300 \u200Bd \u00ADe \u2060f \uFEFFg",
        U"Ελληνικά κείμενα και Русский текст вместе",
        U"To Ty Te Va Wa Ya AVATAR AWAY LT-TAV",
        U"x  \u00A0y \u202Fz final.",
        U" ",
        U"palabra",
    };
}

// Lines of a Spanish text with punctuation, capitals and quotes: what a book's lines look like.
std::vector<std::u32string> bookLines()
{
    const std::vector<std::u32string> words = {
        U"el", U"la", U"de", U"que", U"Tomás", U"Ávila", U"año", U"corazón", U"“dijo”", U"«quizás»", U"(véase",
        U"p. 12)", U"Yo", U"Ya", U"Vamos,", U"T.", U"años;", U"fin.", U"¿qué?", U"¡ay!", U"1997", U"50 %", U"—y",
        U"pingüino", U"niño", U"Web", U"AVE", U"L’Hospital", U"‘ajá’", U"ﬁn", U"off", U"efficient",
    };
    std::vector<std::u32string> lines;
    std::uint32_t state = 7;
    for (int line = 0; line < 400; ++line) {
        std::u32string text;
        const int count = 4 + static_cast<int>(state % 11);
        for (int w = 0; w < count; ++w) {
            state = state * 1664525u + 1013904223u;
            text += words[(state >> 8) % words.size()];
            text += (state >> 20) % 9 == 0 ? U"  " : U" ";
        }
        lines.push_back(text);
    }
    return lines;
}

void expectSameShape(const ShapingTypeface& typeface, const std::u32string& text)
{
    std::vector<int> glyphs, wholeGlyphs;
    std::vector<double> offsets, wholeOffsets;
    typeface.shapeOnce(text, glyphs, offsets);
    typeface.shapeWhole(text, wholeGlyphs, wholeOffsets);
    ASSERT_EQ(glyphs, wholeGlyphs);
    ASSERT_EQ(offsets.size(), wholeOffsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(offsets[i]), std::bit_cast<std::uint64_t>(wholeOffsets[i])) << i;
}

// A face of the test data folder.
ShapingTypeface::Ptr openTestFace(const char* file, const char* family)
{
    InstalledFace face;
    face.families = {family};
    face.style = "Regular";
    face.file = std::string(NOLVAR_SOURCE_DIR) + "/fonts/tests/data/" + file;
    return ShapingTypeface::open(face, family, false, false);
}

// The cut rules of a face, read from its own file as the typeface reads it.
struct SeamsOf {
    explicit SeamsOf(const ShapingTypeface& typeface)
        : blob(hb_blob_create_from_file_or_fail(typeface.face().file.c_str())),
          face(hb_face_create(blob, static_cast<unsigned>(typeface.face().index))), font(hb_font_create(face)),
          seams(font, HB_SCRIPT_LATIN, kFeatures, 3)
    {
    }
    ~SeamsOf()
    {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    hb_blob_t* blob;
    hb_face_t* face;
    hb_font_t* font;
    SpaceSeams seams;
};

} // namespace

TEST_F(SystemFonts, LinesPutTogetherFromWordsShapeAsWhole)
{
    std::vector<std::u32string> lines = trickyLines();
    const std::vector<std::u32string> book = bookLines();
    lines.insert(lines.end(), book.begin(), book.end());
    for (const Face& face : kFaces) {
        const ShapingTypeface::Ptr typeface = TypefaceCache::get(face.family, face.bold, face.italic);
        ASSERT_NE(typeface, nullptr) << face.family;
        for (const std::u32string& line : lines) {
            SCOPED_TRACE(std::string(face.family) + (face.bold ? " bold" : "") + (face.italic ? " italic" : ""));
            expectSameShape(*typeface, line);
            expectSameShape(*typeface, line); // the second time from the words kept
        }
    }
}

TEST(WordShaping, AnOldKerningTableBesideTheLookupsKeepsLinesWhole)
{
    // Its space kerns with capitals through the old table, which no lookup lists.
    const ShapingTypeface::Ptr typeface = openTestFace("OldKernSans.ttf", "Nolvar Old Kern Sans");
    ASSERT_NE(typeface, nullptr);
    for (const std::u32string& line : {std::u32string(U"a To Yo AVA Wa"), std::u32string(U"La Torre Vieja y Aldea")})
        expectSameShape(*typeface, line);
}

TEST(WordShaping, PairLookupsAreReadPairByPair)
{
    // Its kerning lookups name the space beside nearly every letter, each in its own way (see
    // the script that makes it).
    const ShapingTypeface::Ptr typeface = openTestFace("PairKernSans.ttf", "Nolvar Pair Kern Sans");
    ASSERT_NE(typeface, nullptr);
    for (const std::u32string& line : {std::u32string(U"a ab Tb ba co xo zo yo T a"), std::u32string(U"co co  co zo x z b")})
        expectSameShape(*typeface, line);

    struct Case {
        char32_t after;
        bool safe;
    };
    const std::vector<Case> cases = {
        {U'a', true},  // the first subtable's zero pair wins over the second's kerning
        {U'T', false}, // kerned by the first subtable
        {U'b', false}, // not in the first subtable, kerned by the second
        {U'c', false}, // a zero pair that consumes its second glyph
        {U'o', true},  // named only as the second of another pair
        {U'x', false}, // kerned by class
        {U'z', true},  // of class 0, whose values are zero
    };
    SeamsOf of(*typeface);
    for (const Case& c : cases) EXPECT_EQ(of.seams.safeBefore(c.after), c.safe) << static_cast<char>(c.after);
}

TEST_F(SystemFonts, SpaceSeamsFollowTheFacesOwnLookups)
{
    struct Case {
        const char* family;
        char32_t after;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"Caladea", U'a', true},          // its space pairs only with another space, moving nothing
        {"Caladea", U'“', true},
        {"Caladea", U'.', true},
        {"Liberation Sans", U'T', false}, // the space kerns with T, A and Y
        {"Liberation Sans", U'A', false},
        {"Liberation Sans", U'b', true},
        {"Liberation Sans", U's', true},  // a letter its kerning lookup pairs with others only
        {"DejaVu Sans", U'T', true},      // no lookup takes its space
        {"DejaVu Sans", U'\u0301', false}, // never before a mark,
        {"DejaVu Sans", U'\u200B', false}, // an invisible character
        {"DejaVu Sans", U' ', false},      // or another space
    };
    for (const Case& c : cases) {
        const ShapingTypeface::Ptr typeface = TypefaceCache::get(c.family, false, false);
        ASSERT_NE(typeface, nullptr) << c.family;
        SeamsOf of(*typeface);
        EXPECT_EQ(of.seams.safeBefore(c.after), c.safe)
            << c.family << " U+" << std::hex << static_cast<std::uint32_t>(c.after);
    }
}
