// The pair lookups read from a positioning table, and the same table cut short at every length:
// what cannot be read is an adjustment, never a read past the table.
#include <gtest/gtest.h>

#include <hb.h>

#include <string>

#include "fonts/PairAdjustments.h"

using nolvar::fonts::PairAdjustments;

namespace {

struct Font {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(
        (std::string(NOLVAR_SOURCE_DIR) + "/fonts/tests/data/PairKernSans.ttf").c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    ~Font()
    {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    hb_codepoint_t glyph(char32_t c) const
    {
        hb_codepoint_t g = 0;
        hb_font_get_nominal_glyph(font, c, &g);
        return g;
    }
};

} // namespace

TEST(PairAdjustments, ReadsEachLookupsOwnPairs)
{
    const Font font;
    ASSERT_NE(font.blob, nullptr);
    const PairAdjustments pairs(font.face);
    const hb_codepoint_t space = font.glyph(U' ');
    for (unsigned lookup = 0; lookup < 3; ++lookup) EXPECT_TRUE(pairs.isPairLookup(lookup)) << lookup;
    EXPECT_FALSE(pairs.isPairLookup(3)); // past the last lookup

    struct Case {
        unsigned lookup;
        char32_t second;
        bool alone;
    };
    const Case cases[] = {
        {0, U'a', true}, {0, U'T', false}, {0, U'b', false}, {0, U'z', true},
        {1, U'c', false}, {1, U'a', true},
        {2, U'x', false}, {2, U'y', false}, {2, U'z', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pairs.leavesAlone(c.lookup, space, font.glyph(c.second)), c.alone)
            << c.lookup << ' ' << static_cast<char>(c.second);
    EXPECT_TRUE(pairs.leavesAlone(0, font.glyph(U'z'), font.glyph(U'a'))); // a first glyph no pair covers
}

TEST(PairAdjustments, ATableCutShortIsNeverReadPastAndAdjustsWhatItCannotRead)
{
    const Font font;
    hb_blob_t* whole = hb_face_reference_table(font.face, HB_TAG('G', 'P', 'O', 'S'));
    const unsigned length = hb_blob_get_length(whole);
    ASSERT_GT(length, 0u);
    const hb_codepoint_t space = font.glyph(U' ');
    const PairAdjustments complete(font.face);
    for (unsigned cut = 0; cut < length; ++cut) {
        // A copy of exactly `cut` bytes, so that the sanitizer sees any read past them.
        hb_blob_t* sub = hb_blob_create_sub_blob(whole, 0, cut);
        hb_blob_t* part = hb_blob_copy_writable_or_fail(sub);
        hb_face_t* face = hb_face_builder_create();
        if (part) hb_face_builder_add_table(face, HB_TAG('G', 'P', 'O', 'S'), part);
        const PairAdjustments pairs(face);
        for (unsigned lookup = 0; lookup < 3; ++lookup) {
            pairs.isPairLookup(lookup);
            for (const char32_t c : {U'a', U'b', U'c', U'T', U'x', U'z'}) {
                const hb_codepoint_t second = font.glyph(c);
                // A pair the whole table adjusts is never let alone by a part of it.
                if (!complete.leavesAlone(lookup, space, second))
                    EXPECT_FALSE(pairs.leavesAlone(lookup, space, second)) << cut << ' ' << static_cast<char>(c);
                else
                    pairs.leavesAlone(lookup, space, second);
            }
        }
        hb_face_destroy(face);
        hb_blob_destroy(part);
        hb_blob_destroy(sub);
    }
    hb_blob_destroy(whole);
}
