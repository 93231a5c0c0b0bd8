// Texts of right-to-left letters, marks and neutrals resolve to level 1 throughout: the runs and
// levels known without the algorithm are the ones it gives, and every other text is left to it.
#include <gtest/gtest.h>

#include <string>

#include "core/Unicode.h"
#include "fonts/Bidi.h"
#include "fonts/WhollyRightToLeft.h"

namespace nolvar::fonts {
namespace {

std::u32string points(const std::string& utf8) { return core::utf16ToUtf32(core::utf8ToUtf16(utf8)); }

TEST(WhollyRightToLeft, RunsAndLevelsAreTheAlgorithms)
{
    struct Case {
        const char* name;
        std::string text;
        bool plain; // known without the algorithm, with a right-to-left paragraph or without
    };
    // A text with no right-to-left letter, such as " . ", must be refused too, even when the
    // paragraph is asked for as right to left.
    const Case cases[] = {
        {"Arabic words", "في المدينة الكتاب", true},
        {"vocalised, with punctuation", "بِسْمِ اللَّهِ، الرَّحْمَٰنِ الرَّحِيمِ.", true},
        {"a mark first", "\u064Eكتاب", true},
        {"pointed Hebrew", "בְּרֵאשִׁית בָּרָא", true},
        {"Hebrew and Arabic, two scripts", "שלום سلام", true},
        {"a tab and an object", "كتاب\t\uFFFCقلم", true},
        {"brackets and quotes", "«كتاب» (قلم)", true},
        {"a percent and a dash without digits", "كتاب % - قلم", true},
        {"a Latin word", "كتاب book", false},
        {"European digits", "كتاب 12", false},
        {"Arabic-Indic digits", "كتاب ١٢", false},
        {"an embedding", "كتاب \u202Aقلم\u202C", false},
        {"an isolate", "كتاب \u2066قلم\u2069", false},
        {"a paragraph separator", "كتاب\u2029قلم", false},
        {"spaces alone", " . ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u32string text = points(c.text);
        EXPECT_EQ(resolvesWhollyRightToLeft(text), c.plain);
        if (c.plain) {
            // No direction is passed here, so paragraph level 1 has to come from the text itself.
            const ResolvedLevels resolved = resolveLevels(text);
            EXPECT_EQ(resolved.paragraph, 1);
            EXPECT_EQ(resolved.levels, std::vector<std::uint8_t>(text.size(), 1));
        }
        // The direction asked for must not change whether runs are given, only the flag in the
        // failure message tells the two passes apart.
        for (const bool rightToLeft : {false, true}) {
            const auto runs = whollyRightToLeftRuns(text, rightToLeft);
            EXPECT_EQ(runs.has_value(), c.plain) << "right to left " << rightToLeft;
            // A refused text has nothing to compare, and the empty optional must not be
            // dereferenced below.
            if (!runs) continue;
            const std::vector<DirectionalRun> expected = directionalRuns(text, rightToLeft);
            // The loop indexes both lists by the expected count, so a mismatch has to end the test
            // here.
            ASSERT_EQ(runs->size(), expected.size()) << "right to left " << rightToLeft;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ((*runs)[i].start, expected[i].start);
                EXPECT_EQ((*runs)[i].end, expected[i].end);
                EXPECT_EQ((*runs)[i].level, expected[i].level);
                // Equal levels say nothing of script, which matters for the text mixing Hebrew and
                // Arabic.
                EXPECT_EQ((*runs)[i].script, expected[i].script);
            }
        }
    }
}

} // namespace
} // namespace nolvar::fonts
