#include <gtest/gtest.h>

#include "cli/Reports.h"

using namespace nolvar::cli;

namespace {

TEST(PluralCount, Table)
{
    EXPECT_EQ(pluralCount(0, "word", "words"), "0 words");
    EXPECT_EQ(pluralCount(1, "word", "words"), "1 word");
    EXPECT_EQ(pluralCount(-1, "word", "words"), "-1 words");
    EXPECT_EQ(pluralCount(2147483647, "page", "pages"), "2147483647 pages");
}

TEST(FormatDecimal, Table)
{
    EXPECT_EQ(formatDecimal(25.4, 1), "25.4");
    EXPECT_EQ(formatDecimal(210.0, 1), "210");
    EXPECT_EQ(formatDecimal(-0.04, 1), "0");
    EXPECT_EQ(formatDecimal(793.733, 1), "793.7");
    EXPECT_EQ(formatDecimal(100.0, 0), "100"); // no "." means no zero is dropped
    EXPECT_EQ(formatDecimal(-2.50, 2), "-2.5");
}

TEST(RoundDecimals, HalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(roundDecimals(793.7333, 2), 793.73);
    EXPECT_DOUBLE_EQ(roundDecimals(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(roundDecimals(-2.5, 0), -3.0);
    EXPECT_DOUBLE_EQ(roundDecimals(25.4, 1), 25.4);
}

TEST(Utf8, LengthAndRepair)
{
    EXPECT_EQ(utf8Length("abc"), 3u);
    EXPECT_EQ(utf8Length("Gar\xc3\xa7on \xf0\x9f\x98\x80"), 8u);
    EXPECT_EQ(validUtf8("ok \xc3\xa9"), "ok \xc3\xa9");
    EXPECT_EQ(validUtf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(validUtf8("\xc3"), "\xEF\xBF\xBD");
    EXPECT_EQ(withPathPrefix("dir/x\xfe.txt", "no"), "dir/x\xEF\xBF\xBD.txt: no");
}

} // namespace
