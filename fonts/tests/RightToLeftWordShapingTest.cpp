// A right-to-left run put together from its words gives the glyphs, clusters and positions of the
// run shaped whole, in the faces Arabic and Hebrew are drawn with; and the faces that draw them
// let such runs be cut after their spaces.
#include <gtest/gtest.h>

#include <hb.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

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

// Runs with what could tie a word to a space: letters that join, required ligatures (lam-alef),
// marks on the letters after a space, punctuation, runs of spaces, a run that is one word, one
// that is only spaces, and a run the other face's spaces cut into words.
const std::vector<std::u32string> kArabic = {
    U"في من على إلى أن هذا التي الذي كان عن مع",
    U"لا إله إلا الله، بسم الله الرحمن الرحيم.",
    U"لَا إِلَٰهَ إِلَّا بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ",
    U"  كتاب  جديد   وقلم ",
    U"المعلومات",
    U"   ",
    U"فارسی: این یک متن فارسی است",
};
const std::vector<std::u32string> kHebrew = {
    U"שלום עולם, זהו טקסט עברי בלי ניקוד (בדיקה) ועוד.",
    U"שָׁלוֹם עֲלֵיכֶם בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם",
    U"מַה נִּשְׁתַּנָּה  הַלַּיְלָה הַזֶּה",
    U"ירושלים",
};

void expectSameRun(const ShapingTypeface& typeface, const std::u32string& text, hb_script_t script)
{
    const std::vector<ShapingTypeface::RunGlyph> whole = typeface.shapeRunWhole(text, true, script);
    const std::vector<ShapingTypeface::RunGlyph> words = typeface.shapeRun(text, true, script);
    ASSERT_EQ(words.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(words[i].glyph, whole[i].glyph) << i;
        EXPECT_EQ(words[i].cluster, whole[i].cluster) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(words[i].advance), std::bit_cast<std::uint64_t>(whole[i].advance)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(words[i].xOffset), std::bit_cast<std::uint64_t>(whole[i].xOffset)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(words[i].yOffset), std::bit_cast<std::uint64_t>(whole[i].yOffset)) << i;
    }
}

} // namespace

TEST_F(SystemFonts, RightToLeftRunsPutTogetherFromWordsShapeAsWhole)
{
    const Face arabicFaces[] = {{"DejaVu Sans"}, {"DejaVu Sans", true}, {"DejaVu Sans", false, true}, {"DejaVu Sans Mono"}};
    const Face hebrewFaces[] = {{"DejaVu Sans"}, {"Liberation Sans"}, {"Liberation Serif", true}, {"Liberation Mono"},
                                {"Arimo"},       {"Tinos", false, true}};
    const auto check = [](const Face& face, const std::vector<std::u32string>& runs, hb_script_t script) {
        const ShapingTypeface::Ptr typeface = TypefaceCache::get(face.family, face.bold, face.italic);
        ASSERT_NE(typeface, nullptr) << face.family;
        SCOPED_TRACE(std::string(face.family) + (face.bold ? " bold" : "") + (face.italic ? " italic" : ""));
        for (const std::u32string& run : runs) {
            expectSameRun(*typeface, run, script);
            expectSameRun(*typeface, run, script); // the second time from the words kept
            // Each word alone, as a face draws the words between another face's spaces.
            for (std::size_t start = 0; start < run.size();) {
                const std::size_t end = std::min(run.find(U' ', start), run.size());
                if (end > start) expectSameRun(*typeface, run.substr(start, end - start), script);
                start = end + 1;
            }
        }
    };
    for (const Face& face : arabicFaces) check(face, kArabic, HB_SCRIPT_ARABIC);
    for (const Face& face : hebrewFaces) check(face, kHebrew, HB_SCRIPT_HEBREW);
}

TEST_F(SystemFonts, ArabicAndHebrewFacesLetRunsBeCutAfterTheirSpaces)
{
    // Were no cut allowed, every line would be shaped whole again when drawn.
    struct Case {
        const char* family;
        hb_script_t script;
        char32_t letter;
    };
    const Case cases[] = {{"DejaVu Sans", HB_SCRIPT_ARABIC, U'ا'},
                          {"DejaVu Sans", HB_SCRIPT_ARABIC, U'ل'},
                          {"DejaVu Sans", HB_SCRIPT_HEBREW, U'ש'},
                          {"Liberation Sans", HB_SCRIPT_HEBREW, U'ש'}};
    for (const Case& c : cases) {
        const ShapingTypeface::Ptr typeface = TypefaceCache::get(c.family, false, false);
        ASSERT_NE(typeface, nullptr) << c.family;
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(typeface->face().file.c_str());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(typeface->face().index));
        hb_font_t* font = hb_font_create(face);
        {
            SpaceSeams seams(font, c.script, kFeatures, 3, true);
            EXPECT_TRUE(seams.safeBefore(c.letter)) << c.family;
            EXPECT_FALSE(seams.safeBefore(0x064E)) << "never before a mark";
        }
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
}
