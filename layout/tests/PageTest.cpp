/*
 * Checks the geometry of single lines without running an engine. shiftX has to move each part of a
 * line by the same amount, and placeAnchoredObjects has to turn alignment words into positions.
 * Lines are compared through their text dump, so a part left behind shows its old x.
 */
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
    // Two fragments, and below them a label, decoration, hyphen and object, so that a shift which
    // skips one of them fails.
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

    // The x values go from 4 to 14.5, 36 to 46.5 and -20 to -9.5; widths and y stay.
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
    // Rounds to zero at three decimals and must not print as "-0".
    EXPECT_EQ(nolvar::test::dumpNumber(-0.0001), "0");
    EXPECT_EQ(nolvar::test::dumpNumber(12.5), "12.5");
    EXPECT_EQ(nolvar::test::dumpNumber(1.0 / 3), "0.333");
    EXPECT_EQ(nolvar::test::dumpNumber(793.7333), "793.733");
}

TEST(LayoutLine, PlaceAnchoredObjects)
{
    const SectionGeometry g = sectionGeometry(nolvar::model::Section{}, {});
    LayoutLine line;
    line.y = 200;
    auto object = [](std::string relH, std::string alignH, std::string relV, std::string alignV) {
        AnchoredObject o;
        o.relH = std::move(relH);
        o.alignH = std::move(alignH);
        o.relV = std::move(relV);
        o.alignV = std::move(alignV);
        o.width = 100;
        o.height = 50;
        o.dx = 5;
        o.dy = 7;
        // Start values that no alignment below yields, so an untouched position can be recognized.
        o.x = -1;
        o.y = -2;
        return o;
    };
    line.objects = {object("page", "right", "page", "bottom"), object("margin", "center", "margin", "center"),
                    object("", "right", "", "bottom"), object("other", "left", "other", "top")};
    line.placeAnchoredObjects(g);
    const auto& o = line.objects;
    // x counts from the left margin and y from the line's top: 793.733 - 100 + 5 - 96 = 602.733,
    // and 1122.533 - 50 + 7 - 200 = 879.533.
    EXPECT_NEAR(o[0].x, 793.7333 - 100 + 5 - 96, 1e-3);
    EXPECT_NEAR(o[0].y, 1122.5333 - 50 + 7 - 200, 1e-3);
    // Centering halves the free width of the margin box, then adds dx: 501.733 / 2 + 5 = 255.867.
    EXPECT_NEAR(o[1].x, (601.7333 - 100) * 0.5 + 5, 1e-3);
    EXPECT_NEAR(o[1].y, (1122.5333 - 192 - 50) * 0.5 + 96 + 7 - 200, 1e-3);
    EXPECT_EQ(o[2].x, -1); // no reference box: the paragraph's position stays
    EXPECT_EQ(o[2].y, -2);
    EXPECT_NEAR(o[3].x, 5, 1e-9); // any other word takes the margin box
    EXPECT_NEAR(o[3].y, 96 + 7 - 200, 1e-9);
}
