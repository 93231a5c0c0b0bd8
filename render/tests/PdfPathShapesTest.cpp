// A path taken apart into where it stands and what it is: the numbers it writes must come back
// exactly, shapes must be shared only when their text would be, and the convex outline must
// never hold what the shape does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/PdfOperands.h"
#include "render/PdfPathShapes.h"

namespace nolvar::render {
namespace {

juce::Path roundedBox(float x, float y, float w = 118, float h = 42, float corner = 10)
{
    juce::Path p;
    p.addRoundedRectangle(x, y, w, h, corner, corner);
    return p;
}

juce::Path polygon(const std::vector<juce::Point<float>>& points, bool close = true)
{
    juce::Path p;
    p.startNewSubPath(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) p.lineTo(points[i]);
    if (close) p.closeSubPath();
    return p;
}

PathShape shapeOf(const juce::Path& path)
{
    PathShape shape;
    EXPECT_TRUE(pathShapeOf(path, shape));
    return shape;
}

// Placed at its origin, a shape writes the path's own text, whatever its numbers: float noise,
// a quadratic turned into a cubic, a coordinate that is an exact tie of the fifth decimal
// (1/32 = 0.03125 goes to 0.0312, as printf rounds it), negative places.
TEST(PdfPathShapes, ShapeAtItsOriginWritesThePathsText)
{
    juce::Path quadratic;
    quadratic.startNewSubPath(10.03125f, 3.3f);
    quadratic.quadraticTo(13.1f, 7.7f, 16.2f, 3.3f);
    quadratic.closeSubPath();
    juce::Path evenOdd = roundedBox(-20.5f, -7.25f);
    evenOdd.setUsingNonZeroWinding(false);
    juce::Path arrow;
    arrow.addRoundedRectangle(-7.56f, -1.44f, 9, 2.88f, 1.44f);
    arrow.addTriangle(0.36f, -5.4f, 7.92f, 0, 0.36f, 5.4f);
    arrow.applyTransform(juce::AffineTransform::rotation(0.7330383f).translated(412.3333f, 619.0667f));
    for (const juce::Path& path : {roundedBox(337.8667f, 108), roundedBox(339.3361f, 108.0024f), quadratic, evenOdd, arrow}) {
        const PathShape shape = shapeOf(path);
        std::string text;
        appendShapePath(text, shape.key, shape.originX, shape.originY);
        EXPECT_EQ(text, pdfPath(path));
        EXPECT_EQ(shapeIsNonZero(shape.key), path.isUsingNonZeroWinding());
    }
    // Its own coordinates start at its bounds' top-left corner.
    std::string local;
    appendShapePath(local, shapeOf(polygon({{3, 4}, {13, 4}, {13, 9}})).key, 0, 0);
    EXPECT_EQ(local, "0 0 m\n10 0 l\n10 5 l\nh\n");
    const ShapeBounds bounds = shapeBounds(shapeOf(roundedBox(30, 40, 118, 42)).key);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 1180000);
    EXPECT_EQ(bounds.bottom, 420000);
}

TEST(PdfPathShapes, ShapesAreSharedOnlyWhenTheirTextIs)
{
    juce::Path evenOdd = roundedBox(0, 0);
    evenOdd.setUsingNonZeroWinding(false);
    juce::Path extraPoint = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const struct {
        const char* name;
        juce::Path a, b;
        bool shared;
    } cases[] = {
        {"moved by whole and half pixels", roundedBox(10, 20), roundedBox(250.5f, 700.25f), true},
        {"other winding rule", roundedBox(0, 0), evenOdd, false},
        {"a pixel wider", roundedBox(0, 0), roundedBox(0, 0, 119), false},
        {"other corners", roundedBox(0, 0), roundedBox(0, 0, 118, 42, 9), false},
        {"a point more", polygon({{0, 0}, {10, 0}, {10, 10}}), extraPoint, false},
        {"closed or not", polygon({{0, 0}, {10, 0}, {10, 10}}), polygon({{0, 0}, {10, 0}, {10, 10}}, false), false},
    };
    for (const auto& c : cases) {
        const PathShape a = shapeOf(c.a), b = shapeOf(c.b);
        EXPECT_EQ(a.key == b.key, c.shared) << c.name;
    }
}

TEST(PdfPathShapes, LongOrWidePathsAreNotTakenApart)
{
    std::vector<juce::Point<float>> points;
    for (std::size_t i = 0; i + 1 < kMaxShapeOperators; ++i) points.push_back({static_cast<float>(i), static_cast<float>(i % 2)});
    PathShape shape;
    EXPECT_TRUE(pathShapeOf(polygon(points), shape)); // the operators with the close: the most allowed
    points.push_back({100, 100});
    EXPECT_FALSE(pathShapeOf(polygon(points), shape));
    // Ten-thousandths of 214748 px fit an int32, of 214749 px they do not.
    EXPECT_TRUE(pathShapeOf(polygon({{0, 0}, {214748, 0}, {0, 1}}), shape));
    EXPECT_FALSE(pathShapeOf(polygon({{0, 0}, {214749, 0}, {0, 1}}), shape));
    EXPECT_TRUE(pathShapeOf(polygon({{9000000, 0}, {9000010, 0}, {9000000, 1}}), shape)); // far, but small
}

TEST(PdfPathShapes, ConvexOutlines)
{
    juce::Path ellipse;
    ellipse.addEllipse(5, 5, 40, 20);
    juce::Path twoBoxes = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    twoBoxes.addRectangle(20, 0, 10, 10);
    juce::Path star;
    for (int i = 0; i < 5; ++i) {
        const float angle = static_cast<float>(i * 2) * juce::MathConstants<float>::twoPi / 5;
        const juce::Point<float> point{50 + 40 * std::sin(angle), 50 - 40 * std::cos(angle)};
        if (i == 0) star.startNewSubPath(point);
        else star.lineTo(point);
    }
    star.closeSubPath();
    const struct {
        const char* name;
        juce::Path path;
        bool convex;
    } cases[] = {
        {"rounded box", roundedBox(0, 0), true},
        {"ellipse", ellipse, true},
        {"triangle one way", polygon({{0, 0}, {10, 0}, {10, 10}}), true},
        {"triangle the other way", polygon({{0, 0}, {10, 10}, {10, 0}}), true},
        {"trapezoid with a point on a side", polygon({{20, 0}, {50, 0}, {70, 40}, {35, 40}, {0, 40}}), true},
        {"L", polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}), false},
        {"two boxes", twoBoxes, false},
        {"star in one stroke", star, false},
        {"open", polygon({{0, 0}, {10, 0}, {10, 10}}, false), false},
    };
    for (const auto& c : cases) EXPECT_EQ(!convexOutline(shapeOf(c.path).key).empty(), c.convex) << c.name;

    // A box of 118 x 42 with corners of 10: what lies inside it and what does not.
    const std::vector<OutlineEdge> box = convexOutline(shapeOf(roundedBox(300, 100)).key);
    const struct {
        const char* name;
        juce::Rectangle<double> rect;
        bool held;
    } rects[] = {
        {"a label in the middle", {30, 14, 60, 14}, true},
        {"across the left side", {-1, 14, 60, 14}, false},
        {"under the bottom", {30, 30, 60, 13}, false},
        {"in the rounded corner's square but outside the arc", {0.5, 0.5, 2, 2}, false},
        {"along the top, inside by a tenth", {20, 0.1, 78, 5}, true},
        {"along the top, inside by a hundredth", {20, 0.01, 78, 5}, false}, // within the margin
        {"the whole box", {0, 0, 118, 42}, false},
    };
    for (const auto& r : rects) EXPECT_EQ(convexOutlineHolds(box, r.rect, 0.02), r.held) << r.name;
    EXPECT_FALSE(convexOutlineHolds({}, {1, 1, 1, 1}, 0.02));
}

} // namespace
} // namespace nolvar::render
