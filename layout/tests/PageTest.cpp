#include "layout/Page.h"

#include <gtest/gtest.h>

#include "testing/PageDump.h"

using namespace nolvar::layout;

TEST(LayoutLine, ShiftMovesEverythingHorizontal)
{
    LayoutLine line;
    line.blockId = "p";
    line.end = 2;
    line.height = 16;
    line.baseline = 12;
    LineFragment f;
    f.text = u"ab";
    f.end = 2;
    f.x = 4;
    f.width = 16;
    line.fragments = {f, f};
    line.label = LineLabel{u"1.", {}, -20, 12};
    line.decoration = LineDecoration{};
    line.decoration->decorationX = 1;
    line.hyphen = LineHyphen{36, 4, {}};
    AnchoredObject object;
    object.x = 50;
    line.objects.push_back(object);

    LayoutLine same = line;
    same.shiftX(0);
    EXPECT_EQ(nolvar::test::dumpLine(same), nolvar::test::dumpLine(line));

    line.shiftX(10.5);
    EXPECT_EQ(nolvar::test::dumpLine(line),
              "line 0-2 y=0 h=16 base=12\n"
              "  text run=0 0-2 x=14.5 w=16 \"ab\"\n"
              "  text run=0 0-2 x=14.5 w=16 \"ab\"\n"
              "  hyphen x=46.5 w=4\n"
              "  label \"1.\" x=-9.5 w=12\n"
              "  decoration x=11.5 w=0 borders=0,0,0,0\n"
              "  object   x=60.5 y=0 w=0 h=0 run=0\n");
}

TEST(PageDump, Numbers)
{
    EXPECT_EQ(nolvar::test::dumpNumber(0), "0");
    EXPECT_EQ(nolvar::test::dumpNumber(-0.0001), "0");
    EXPECT_EQ(nolvar::test::dumpNumber(12.5), "12.5");
    EXPECT_EQ(nolvar::test::dumpNumber(1.0 / 3), "0.333");
    EXPECT_EQ(nolvar::test::dumpNumber(793.7333), "793.733");
}
