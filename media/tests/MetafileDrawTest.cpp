// Drawing primitives of the playback context, checked on the pixels they paint.
#include "MetafileSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace nolvar::media {
namespace {

using namespace test;

constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kRed = 0xffff0000;

// A canvas with a red brush and a null pen unless a test says otherwise.
struct Painter : CanvasFixture {
    explicit Painter(double pixelScale = 1.0) : CanvasFixture(100, 100, pixelScale)
    {
        canvas->state.brushColour = juce::Colour(kRed);
        canvas->state.penNull = true;
    }
    MetafileCanvas& c() { return *canvas; }
};

TEST(MetafileDraw, NullBrushAndPenPaintNothing)
{
    Painter p;
    p.c().state.brushNull = true;
    p.c().drawPoly({{10, 10}, {90, 10}, {50, 90}}, true, false, false);
    EXPECT_FALSE(p.c().drewSomething);
    EXPECT_EQ(paintedCount(p.image), 0);
}

TEST(MetafileDraw, ClosedShapesFillOpenShapesOnlyStroke)
{
    struct Case {
        const char* name;
        void (*draw)(MetafileCanvas&);
        bool filledCentre; // (50, 60) filled
    };
    const Case cases[] = {
        {"polygon", [](MetafileCanvas& c) { c.drawPoly({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, true, false, false); }, true},
        {"polyline", [](MetafileCanvas& c) { c.drawPoly({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, false, false, false); }, false},
        {"rectangle", [](MetafileCanvas& c) { c.drawRectangle({90, 90, 10, 10}); }, true},
        {"ellipse", [](MetafileCanvas& c) { c.drawEllipse({10, 10, 90, 90}); }, true},
        {"round rectangle", [](MetafileCanvas& c) { c.drawRoundRect({10, 10, 90, 90}, 20, 20); }, true},
        {"pie", [](MetafileCanvas& c) { c.drawArc(ArcKind::Pie, {10, 10, 90, 90}, 90, 50, 50, 10); }, false},
        {"chord", [](MetafileCanvas& c) { c.drawArc(ArcKind::Chord, {10, 10, 90, 90}, 10, 50, 90, 50); }, true},
        {"arc", [](MetafileCanvas& c) { c.drawArc(ArcKind::Arc, {10, 10, 90, 90}, 10, 50, 90, 50); }, false},
    };
    for (const auto& k : cases) {
        Painter p;
        p.c().state.penNull = false;
        p.c().state.penColour = juce::Colour(kBlack);
        k.draw(p.c());
        EXPECT_TRUE(p.c().drewSomething) << k.name;
        EXPECT_EQ(argbAt(p.image, 50, 60) == kRed, k.filledCentre) << k.name;
    }
}

TEST(MetafileDraw, PieCoversItsQuarter)
{
    // Counter-clockwise from the right (90, 50) to the top (50, 10): the top-right quarter.
    Painter p;
    p.c().drawArc(ArcKind::Pie, {10, 10, 90, 90}, 90, 50, 50, 10);
    EXPECT_EQ(argbAt(p.image, 65, 35), kRed);
    EXPECT_EQ(argbAt(p.image, 35, 35), 0u);
    EXPECT_EQ(argbAt(p.image, 65, 65), 0u);
    // Clockwise the same points give the other three quarters.
    Painter q;
    q.c().state.arcDirection = 2;
    q.c().drawArc(ArcKind::Pie, {10, 10, 90, 90}, 90, 50, 50, 10);
    EXPECT_EQ(argbAt(q.image, 65, 35), 0u);
    EXPECT_EQ(argbAt(q.image, 35, 35), kRed);
    EXPECT_EQ(argbAt(q.image, 65, 65), kRed);
}

TEST(MetafileDraw, FillModeDecidesOverlaps)
{
    // One polygon that runs twice around the same square: even-odd leaves it empty, winding fills.
    const std::vector<Point2> twice{{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}, {90, 10}, {90, 90}, {10, 90}};
    Painter alternate;
    alternate.c().drawPoly(twice, true, false, false);
    EXPECT_EQ(argbAt(alternate.image, 50, 50), 0u);
    Painter winding;
    winding.c().state.polyFillMode = 2;
    winding.c().drawPoly(twice, true, false, false);
    EXPECT_EQ(argbAt(winding.image, 50, 50), kRed);
}

TEST(MetafileDraw, PolyPolygonIsOneShapeUnderTheFillMode)
{
    // Outer square and inner square, both clockwise.
    const std::vector<Point2> points{{10, 10}, {90, 10}, {90, 90}, {10, 90}, {30, 30}, {70, 30}, {70, 70}, {30, 70}};
    Painter alternate;
    alternate.c().drawPolyPolygon({4, 4}, points, true);
    EXPECT_EQ(argbAt(alternate.image, 20, 20), kRed);
    EXPECT_EQ(argbAt(alternate.image, 50, 50), 0u) << "the inner polygon cuts a hole";
    Painter winding;
    winding.c().state.polyFillMode = 2;
    winding.c().drawPolyPolygon({4, 4}, points, true);
    EXPECT_EQ(argbAt(winding.image, 50, 50), kRed) << "same orientation: no hole";

    // A count past the points ends the list; empty polygons are skipped.
    Painter cut;
    cut.c().drawPolyPolygon({0, 4, 9}, points, true);
    EXPECT_EQ(argbAt(cut.image, 50, 50), kRed);
}

TEST(MetafileDraw, BezierGroupsAndCurrentPosition)
{
    Painter p;
    p.c().state.penNull = false;
    const std::uint64_t before = p.c().workBudget;
    // Five points: one cubic segment; the fifth point is ignored.
    p.c().drawPoly({{10, 50}, {30, 10}, {70, 10}, {90, 50}, {90, 90}}, false, true, false);
    EXPECT_EQ(before - p.c().workBudget, 6u);
    EXPECT_LT(paintedBounds(p.image).getBottom(), 60);

    // Two points from the current position: no complete group, but the position moves.
    Painter q;
    q.c().state.penNull = false;
    q.c().moveTo(5, 5);
    q.c().drawPoly({{10, 10}, {20, 20}}, false, true, true);
    EXPECT_EQ(paintedCount(q.image), 0);
    EXPECT_EQ(q.c().state.currentPos, (Point2{20, 20}));
}

TEST(MetafileDraw, LinesMoveTheCurrentPosition)
{
    Painter p;
    p.c().state.penNull = false;
    // Half-pixel coordinates: the one-pixel pen covers whole pixels.
    p.c().moveTo(10.5, 20.5);
    p.c().lineTo(90.5, 20.5);
    p.c().drawPoly({{90.5, 80.5}, {10.5, 80.5}}, false, false, true);
    EXPECT_EQ(p.c().state.currentPos, (Point2{10.5, 80.5}));
    EXPECT_EQ(argbAt(p.image, 50, 20), kBlack);
    EXPECT_EQ(argbAt(p.image, 90, 50), kBlack);
    EXPECT_EQ(argbAt(p.image, 50, 80), kBlack);
    EXPECT_EQ(argbAt(p.image, 10, 50), 0u);
}

TEST(MetafileDraw, StrokeWidths)
{
    struct Case {
        const char* name;
        double pixelScale;
        double penWidth;
        std::int32_t style;
        float worldScale;
        int rows; // painted rows of a horizontal line
    };
    const Case cases[] = {
        {"cosmetic pen at pixel scale 1", 1, 0, 0, 1, 1},
        {"cosmetic pen at pixel scale 2", 2, 0, 0, 1, 2},
        {"width 1 is cosmetic", 3, 1, 0, 1, 3},
        {"width 4 in logical units", 1, 4, 0, 1, 4},
        {"width scales with the transform", 1, 4, 0, 2, 8},
        {"geometric width 1 scales too", 1, 1, kPsGeometric, 6, 6},
    };
    for (const auto& k : cases) {
        Painter p(k.pixelScale);
        DcState& s = p.c().state;
        s.penNull = false;
        s.penWidth = k.penWidth;
        s.penStyle = k.style | 0x200; // flat caps: the line ends where it ends
        s.worldTransform = juce::AffineTransform::scale(k.worldScale);
        // Centred so that both edges fall on pixel boundaries.
        const double y = (40.0 + 0.5 * (k.rows % 2)) / k.worldScale;
        p.c().moveTo(10 / k.worldScale, y);
        p.c().lineTo(90 / k.worldScale, y);
        EXPECT_EQ(paintedBounds(p.image).getHeight(), k.rows) << k.name;
    }
}

TEST(MetafileDraw, DashPatterns)
{
    struct Case {
        const char* name;
        std::int32_t style;
        double width;
        double pixelScale;
        std::vector<double> userDashes;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"solid", kPsSolid, 2, 1, {}, {}},
        {"dash", kPsDash, 2, 1, {}, {6, 2}},
        {"dot", kPsDot, 2, 1, {}, {2, 2}},
        {"alternate", kPsAlternate, 2, 1, {}, {2, 2}},
        {"dash dot at width 2", kPsDashDot, 2, 1, {}, {6, 2, 2, 2}},
        {"dash dot dot", kPsDashDotDot, 1, 1, {}, {3, 1, 1, 1, 1, 1}},
        {"thin pens use the pixel scale", kPsDash, 1, 3, {}, {9, 3}},
        {"odd user list is doubled", kPsUserStyle, 1, 1, {1, 2, 3}, {1, 2, 3, 1, 2, 3}},
        {"user entries floored at 0.5", kPsUserStyle, 1, 1, {0, 4}, {0.5f, 4}},
        {"user entries scale with the pixel scale", kPsUserStyle, 1, 2, {1, 2}, {2, 4}},
        {"inside frame is solid", 6, 2, 1, {}, {}},
    };
    for (const auto& k : cases) {
        Painter p(k.pixelScale);
        p.c().state.penStyle = k.style;
        p.c().state.penDashes = k.userDashes;
        EXPECT_EQ(p.c().dashPattern(k.width), k.expected) << k.name;
    }
}

TEST(MetafileDraw, DashedLinesLeaveGaps)
{
    Painter p;
    DcState& s = p.c().state;
    s.penNull = false;
    s.penWidth = 4;
    s.penStyle = kPsDash | 0x200;
    p.c().moveTo(0, 50);
    p.c().lineTo(100, 50);
    // Dashes of 12 and gaps of 4 from x = 0.
    EXPECT_EQ(argbAt(p.image, 6, 50), kBlack);
    EXPECT_EQ(argbAt(p.image, 14, 50), 0u);
    EXPECT_EQ(argbAt(p.image, 22, 50), kBlack);

    // The pattern keeps its phase over parts of a line off the image: 2000 units (125 whole
    // periods of 16) before x = 0 in the first line, so a dash starts there; 1570 units in the
    // second (98 periods and 2), so x = 0 is 2 units into a dash that ends at x = 10.
    Painter q;
    q.c().state.penNull = false;
    q.c().state.penWidth = 4;
    q.c().state.penStyle = kPsDash | 0x200;
    q.c().drawPoly({{-2000, 30}, {-1000, 30}, {100, 30}}, false, false, false);
    q.c().drawPoly({{-500, -1000}, {-500, 70}, {-3, 70}, {100, 70}}, false, false, false);
    EXPECT_EQ(argbAt(q.image, 6, 30), kBlack);
    EXPECT_EQ(argbAt(q.image, 14, 30), 0u);
    EXPECT_EQ(argbAt(q.image, 20, 30), kBlack);
    EXPECT_EQ(argbAt(q.image, 0, 70), kBlack);
    EXPECT_EQ(argbAt(q.image, 8, 70), kBlack);
    EXPECT_EQ(argbAt(q.image, 12, 70), 0u);
    EXPECT_EQ(argbAt(q.image, 16, 70), kBlack);
}

TEST(MetafileDraw, ArcsAreFlattenedByTheirSweep)
{
    struct Case {
        const char* name;
        Point2 start, end;
        std::int32_t direction;
        std::uint64_t cost; // segments + 3
    };
    const Case cases[] = {
        {"quarter arc", {90, 50}, {50, 10}, 1, 27},
        {"three quarters clockwise", {90, 50}, {50, 10}, 2, 75},
        {"full ellipse when start equals end", {90, 50}, {90, 50}, 1, 99},
        {"full ellipse clockwise", {90, 50}, {90, 50}, 2, 99},
        {"tiny arc", {90, 50}, {90, 49.9}, 1, 5},
    };
    for (const auto& k : cases) {
        Painter p;
        p.c().state.penNull = false;
        p.c().state.arcDirection = k.direction;
        const std::uint64_t before = p.c().workBudget;
        p.c().drawArc(ArcKind::Arc, {10, 10, 90, 90}, k.start.x, k.start.y, k.end.x, k.end.y);
        EXPECT_EQ(before - p.c().workBudget, k.cost) << k.name;
    }

    // A full ellipse outline reaches all four sides.
    Painter full;
    full.c().state.penNull = false;
    full.c().drawArc(ArcKind::Arc, {10, 10, 90, 90}, 90, 50, 90, 50);
    EXPECT_EQ(paintedBounds(full.image), juce::Rectangle<int>(9, 9, 82, 82));

    // A flat rectangle draws nothing.
    Painter flat;
    flat.c().state.penNull = false;
    flat.c().drawArc(ArcKind::Arc, {10, 10, 90, 10}, 90, 10, 10, 10);
    EXPECT_FALSE(flat.c().drewSomething);
}

TEST(MetafileDraw, ArcToAndAngleArcMoveTheCurrentPosition)
{
    Painter p;
    p.c().state.penNull = false;
    p.c().moveTo(10, 90);
    p.c().drawArc(ArcKind::ArcTo, {10, 10, 90, 90}, 90, 50, 50, 10);
    EXPECT_NEAR(p.c().state.currentPos.x, 50, 1e-9);
    EXPECT_NEAR(p.c().state.currentPos.y, 10, 1e-9);
    EXPECT_GT(juce::Colour(argbAt(p.image, 30, 80)).getAlpha(), 40) << "the line from the old position to the arc";
    EXPECT_EQ(argbAt(p.image, 30, 60), 0u);

    Painter a;
    a.c().state.penNull = false;
    a.c().angleArc(50, 50, 30, 0, 720); // the sweep is clamped to one turn
    EXPECT_NEAR(a.c().state.currentPos.x, 80, 1e-9);
    EXPECT_NEAR(a.c().state.currentPos.y, 50, 1e-9);
    const std::uint64_t before = a.c().workBudget;
    a.c().angleArc(50, 50, 0, 0, 90);
    a.c().angleArc(50, 50, 30, std::nan(""), 90);
    EXPECT_EQ(a.c().workBudget, before);
}

TEST(MetafileDraw, PathBracket)
{
    // LineTo on an empty path starts the figure at the current position.
    Painter p;
    p.c().moveTo(10, 10);
    p.c().beginPath();
    p.c().lineTo(90, 10);
    EXPECT_EQ(p.c().path.getBounds(), juce::Rectangle<float>(10, 10, 80, 0));
    p.c().lineTo(90, 90);
    p.c().closeFigure();
    p.c().endPath();
    EXPECT_EQ(paintedCount(p.image), 0) << "nothing is painted inside the bracket";
    p.c().fillPath();
    EXPECT_EQ(argbAt(p.image, 70, 30), kRed);
    EXPECT_EQ(argbAt(p.image, 30, 70), 0u);
    EXPECT_TRUE(p.c().path.isEmpty());

    // AbortPath drops the figure.
    Painter q;
    q.c().beginPath();
    q.c().drawRectangle({10, 10, 90, 90});
    q.c().abortPath();
    q.c().fillPath();
    EXPECT_EQ(paintedCount(q.image), 0);
}

TEST(MetafileDraw, FigureContinuesAcrossRecords)
{
    // MoveTo, LineTo, PolyBezierTo (a straight cubic), PolylineTo, CloseFigure: one closed
    // triangle, as exporters write filled outlines. Split into separate figures it would fill
    // only slivers.
    Painter p;
    p.c().beginPath();
    p.c().moveTo(10, 90);
    p.c().lineTo(90, 90);
    p.c().drawPoly({{90, 60}, {90, 30}, {90, 10}}, false, true, true);
    p.c().drawPoly({{50, 10}}, false, false, true);
    p.c().closeFigure();
    p.c().endPath();
    p.c().fillPath();
    EXPECT_EQ(argbAt(p.image, 70, 70), kRed);
    EXPECT_EQ(argbAt(p.image, 60, 30), kRed);
    EXPECT_EQ(argbAt(p.image, 20, 20), 0u);
}

TEST(MetafileDraw, StrokeAndFillPath)
{
    Painter p;
    p.c().state.penNull = false;
    p.c().state.penWidth = 6;
    p.c().beginPath();
    p.c().drawRectangle({20, 20, 80, 80});
    p.c().endPath();
    p.c().strokeAndFillPath();
    EXPECT_EQ(argbAt(p.image, 50, 50), kRed);
    EXPECT_EQ(argbAt(p.image, 20, 50), kBlack);
}

TEST(MetafileDraw, FillRectAndSetPixel)
{
    Painter p;
    p.c().fillRect({10, 10, 20, 20}, {});
    p.c().fillRect({30, 10, 40, 20}, {juce::Colour(0xff0000ffu), true});
    p.c().fillRect({50, 10, 60, 20}, {juce::Colour(0x000000ffu), true}); // transparent: nothing
    p.c().setPixel(70, 70, juce::Colour(0xff00ff00u));
    EXPECT_EQ(argbAt(p.image, 15, 15), kRed);
    EXPECT_EQ(argbAt(p.image, 35, 15), 0xff0000ffu);
    EXPECT_EQ(argbAt(p.image, 55, 15), 0u);
    EXPECT_EQ(argbAt(p.image, 70, 70), 0xff00ff00u);
    EXPECT_EQ(paintedCount(p.image), 201);

    // Under a scale of 4 a pixel covers 4 x 4.
    Painter s;
    s.c().state.worldTransform = juce::AffineTransform::scale(4.0f);
    s.c().setPixel(5, 5, juce::Colour(0xff00ff00u));
    EXPECT_EQ(paintedBounds(s.image), juce::Rectangle<int>(20, 20, 4, 4));
}

RecordBytes gradientRecord(ByteWriter& w, std::uint32_t mode, const std::vector<std::array<std::int32_t, 5>>& vertices,
                           const std::vector<std::uint32_t>& indices, std::uint32_t entries)
{
    w.u32(118).u32(0).i32(0).i32(0).i32(0).i32(0);
    w.u32(static_cast<std::uint32_t>(vertices.size())).u32(entries).u32(mode);
    for (const auto& v : vertices)
        w.i32(v[0]).i32(v[1]).u16(static_cast<std::uint32_t>(v[2]) << 8).u16(static_cast<std::uint32_t>(v[3]) << 8).u16(static_cast<std::uint32_t>(v[4]) << 8).u16(0);
    for (std::uint32_t i : indices)
        w.u32(i);
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    return {w.bytes.data(), w.bytes.size()};
}

TEST(MetafileDraw, GradientFill)
{
    // Triangle mode: the average of red, green and blue.
    Painter t;
    ByteWriter w1;
    t.c().gradientFill(gradientRecord(w1, 2, {{0, 0, 255, 0, 0}, {100, 0, 0, 255, 0}, {0, 100, 0, 0, 255}}, {0, 1, 2}, 1));
    EXPECT_EQ(argbAt(t.image, 20, 20), 0xff555555u);

    // Horizontal rectangle: black on the left to white on the right.
    Painter h;
    ByteWriter w2;
    h.c().gradientFill(gradientRecord(w2, 0, {{0, 0, 0, 0, 0}, {100, 100, 255, 255, 255}}, {0, 1}, 1));
    const auto left = juce::Colour(argbAt(h.image, 5, 50));
    const auto right = juce::Colour(argbAt(h.image, 95, 50));
    EXPECT_LT(left.getRed(), 30);
    EXPECT_GT(right.getRed(), 225);
    EXPECT_EQ(argbAt(h.image, 50, 5), argbAt(h.image, 50, 95));

    // Vertical rectangle.
    Painter v;
    ByteWriter w3;
    v.c().gradientFill(gradientRecord(w3, 1, {{0, 0, 0, 0, 0}, {100, 100, 255, 255, 255}}, {0, 1}, 1));
    EXPECT_LT(juce::Colour(argbAt(v.image, 50, 5)).getRed(), 30);
    EXPECT_EQ(argbAt(v.image, 5, 50), argbAt(v.image, 95, 50));

    // Entries with an index past the vertices are skipped; counts past the record draw nothing.
    Painter bad;
    ByteWriter w4;
    bad.c().gradientFill(gradientRecord(w4, 2, {{0, 0, 255, 0, 0}, {100, 0, 0, 255, 0}, {0, 100, 0, 0, 255}}, {0, 1, 3}, 1));
    ByteWriter w5;
    bad.c().gradientFill(gradientRecord(w5, 2, {{0, 0, 255, 0, 0}}, {0, 0, 0}, 0x40000000));
    EXPECT_EQ(paintedCount(bad.image), 0);
}

TEST(MetafileDraw, ExhaustedBudgetsSilenceDrawing)
{
    Painter p;
    p.c().workBudget = 3;
    p.c().drawRectangle({10, 10, 90, 90}); // costs 4
    EXPECT_EQ(paintedCount(p.image), 0);
    EXPECT_EQ(p.c().workBudget, 0u);
    p.c().moveTo(1, 2); // state records still play
    EXPECT_EQ(p.c().state.currentPos, (Point2{1, 2}));

    Painter q;
    q.c().pixelBudget = 100;
    q.c().drawRectangle({10, 10, 90, 90});
    EXPECT_EQ(paintedCount(q.image), 0);
    EXPECT_TRUE(q.c().stopped);
}

TEST(MetafileDraw, ShapesTooComplexToScanConvertAreSkipped)
{
    // A zigzag on a 1000-row image whose every segment crosses all rows: n segments need about
    // 1000 x 2n cells of the scan converter, past its limit of 64 Mi cells from n = 33600.
    const auto zigzag = [](int n) {
        std::vector<Point2> points;
        for (int i = 0; i <= n; ++i)
            points.push_back({50 + (i % 2) * 0.001, i % 2 == 0 ? 0.0 : 1000.0});
        return points;
    };
    CanvasFixture small(100, 1000);
    small.canvas->drawPoly(zigzag(1000), true, false, false);
    EXPECT_TRUE(small.canvas->drewSomething);

    CanvasFixture huge(100, 1000);
    huge.canvas->state.penNull = true;
    huge.canvas->drawPoly(zigzag(40000), true, false, false);
    EXPECT_FALSE(huge.canvas->drewSomething);
    EXPECT_LT(huge.canvas->workBudget, kWorkBudget) << "the points were paid for";

    juce::Path p;
    p.startNewSubPath(0, 0);
    for (int i = 0; i < 40000; ++i)
        p.lineTo(50, i % 2 == 0 ? 1000.0f : 0.0f);
    EXPECT_FALSE(huge.canvas->isScanConvertible(p));
    huge.canvas->addClipPath(p, false);
    EXPECT_TRUE(huge.canvas->state.clipPaths.empty()) << "nor is it used as a clip";
}

TEST(MetafileDraw, HugeShapesAreSkipped)
{
    Painter p;
    p.c().state.penNull = false;
    p.c().drawEllipse({-3e6, -3e6, 3e6, 3e6}); // 6e6 wide: not sane
    p.c().drawPoly({{0, 0}, {5e6, 0}, {5e6, 5e6}}, true, false, false); // clamped to 1e6: sane
    EXPECT_EQ(argbAt(p.image, 90, 50), kRed);
    EXPECT_EQ(argbAt(p.image, 10, 50), 0u);
}

} // namespace
} // namespace nolvar::media
