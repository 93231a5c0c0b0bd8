#include "layout/SectionGeometry.h"

#include <gtest/gtest.h>

using namespace nolvar::layout;
using nolvar::model::Section;

namespace {

constexpr double kTol = 0.005;

Section a4(int columns = 1)
{
    Section s;
    s.page.columns.count = columns;
    return s;
}

} // namespace

TEST(SectionGeometry, A4WithColumns)
{
    Section blank = a4();
    blank.page.w = 0;
    blank.page.h = 0;
    const auto zero = sectionGeometry(blank, {});
    EXPECT_NEAR(zero.pageWidth, 793.73, kTol);
    EXPECT_NEAR(zero.pageHeight, 1122.53, kTol);

    const auto one = sectionGeometry(a4(), {});
    EXPECT_NEAR(one.marginLeft, 96, 1e-9);
    EXPECT_NEAR(one.contentWidth, 601.73, kTol);
    EXPECT_NEAR(one.firstColumnWidth, 601.73, kTol);
    EXPECT_NEAR(one.bodyBottom, 1122.53 - 96, kTol);
    EXPECT_EQ(one.columnCount, 1);

    const auto two = sectionGeometry(a4(2), {});
    ASSERT_EQ(two.columnWidths.size(), 2u);
    EXPECT_NEAR(two.columnSpacing, 47.2, 1e-9);
    EXPECT_NEAR(two.columnWidths[0], 277.27, kTol);
    EXPECT_NEAR(two.columnWidths[1], 277.27, kTol);
    EXPECT_EQ(two.columnX[0], 0);
    EXPECT_NEAR(two.columnX[1], 324.47, kTol);
}

TEST(SectionGeometry, ColumnCountsAndWidths)
{
    struct Case {
        int count;
        int expected;
    };
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{12, 12}, Case{13, 12}, Case{1000, 12}})
        EXPECT_EQ(sectionGeometry(a4(c.count), {}).columnCount, c.expected) << c.count;

    Section listed = a4(2);
    listed.page.columns.widths = {3000, 1500, 1500};
    const auto ignored = sectionGeometry(listed, {});
    EXPECT_NEAR(ignored.columnWidths[0], ignored.columnWidths[1], 1e-9);

    listed.page.columns.widths = {3000, -20};
    const auto own = sectionGeometry(listed, {});
    EXPECT_NEAR(own.columnWidths[0], 200, 1e-9);
    EXPECT_EQ(own.columnWidths[1], 1);
    EXPECT_NEAR(own.columnX[1], 247.2, 1e-9);

    listed.page.columns.sep = true;
    EXPECT_TRUE(sectionGeometry(listed, {}).columnSeparator);
    EXPECT_FALSE(sectionGeometry(a4(), {}).columnSeparator);
}

TEST(SectionGeometry, MarginsWiderThanThePage)
{
    Section s = a4();
    s.page.marginLeft = 9000;
    s.page.marginRight = 9000;
    const auto g = sectionGeometry(s, {});
    EXPECT_EQ(g.contentWidth, 1);
    EXPECT_EQ(g.columnWidths.at(0), 1);
    EXPECT_NEAR(g.marginLeft, 600, 1e-9);
}

TEST(SectionGeometry, WebView)
{
    struct Case {
        double viewportWidth, viewportHeight;
        double width, height, side;
    };
    const Case cases[] = {
        {900, 1200, 900, 1200, 45},
        {2000, 1200, 2000, 1200, 96},
        {320, 100, 320, 400, 24},
        {100, 0, 320, 1200, 24},
        {0, 1200, 793.73, 1200, 40},
    };
    for (const auto& c : cases) {
        const auto g = sectionGeometry(a4(), {true, c.viewportWidth, c.viewportHeight});
        EXPECT_NEAR(g.pageWidth, c.width, kTol) << c.viewportWidth;
        EXPECT_NEAR(g.pageHeight, c.height, kTol) << c.viewportWidth;
        EXPECT_EQ(g.marginLeft, c.side) << c.viewportWidth;
        EXPECT_EQ(g.marginRight, c.side) << c.viewportWidth;
        EXPECT_EQ(g.marginTop, 24);
        EXPECT_EQ(g.marginBottom, 24);
    }
}
