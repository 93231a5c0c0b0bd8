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

TEST(SectionGeometry, LayoutKeepsAMinimumBody)
{
    struct Case {
        int width, height;                  // twips
        int top, bottom, left, right;       // twips
        double marginTop, marginLeft;       // px, after
        double contentWidth, bodyBottom;    // px
    };
    const Case cases[] = {
        // Ordinary margins are kept as they are.
        {11906, 16838, 1440, 1440, 1440, 1440, 96, 96, 601.73, 1026.53},
        // Margins wider than the page leave one inch, narrowed in proportion (1:3 here).
        {6000, 6000, 9000, 9000, 3000, 9000, 152, 76, 96, 248},
        // A page smaller than an inch: no margins and a body of one inch.
        {100, 100, 2000, 2000, 2000, 2000, 0, 0, 96, 96},
    };
    for (const auto& c : cases) {
        Section s = a4();
        s.page.w = c.width;
        s.page.h = c.height;
        s.page.marginTop = c.top;
        s.page.marginBottom = c.bottom;
        s.page.marginLeft = c.left;
        s.page.marginRight = c.right;
        const auto g = layoutGeometry(s, {});
        EXPECT_NEAR(g.marginTop, c.marginTop, 0.01) << c.width;
        EXPECT_NEAR(g.marginLeft, c.marginLeft, 0.01) << c.width;
        EXPECT_NEAR(g.contentWidth, c.contentWidth, 0.01) << c.width;
        EXPECT_NEAR(g.firstColumnWidth, c.contentWidth, 0.01) << c.width;
        EXPECT_NEAR(g.bodyBottom, c.bodyBottom, 0.01) << c.width;
    }
}
