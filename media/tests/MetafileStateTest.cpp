// The playback state: coordinate mapping, world transforms, saved states, the object table,
// budgets and clipping.
#include "MetafileSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace nolvar::media {
namespace {

using namespace test;

RecordBytes xformRecord(ByteWriter& w, std::initializer_list<float> m)
{
    for (float v : m)
        w.f32(v);
    return {w.bytes.data(), w.bytes.size()};
}

struct MappingCase {
    const char* name;
    std::int32_t mapMode;
    Point2 windowOrg, windowExt, viewportOrg, viewportExt;
    double textModeScale;
    Point2 in;
    Point2 expected;
};

TEST(MetafileState, PageTransformFollowsTheMapMode)
{
    const double mm = 3.7795275590551185; // device units per millimetre of the fixture
    const MappingCase cases[] = {
        {"text mode uses the text scale", kMmText, {10, 20}, {1, 1}, {5, 5}, {1, 1}, 2.0, {30, 40}, {45, 45}},
        {"unknown mode is text mode", 99, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0.5, {8, 8}, {4, 4}},
        {"lometric: y grows upwards", kMmLoMetric, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 1, {100, 100}, {10 * mm, -10 * mm}},
        {"himetric", kMmHiMetric, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 1, {1000, 500}, {10 * mm, -5 * mm}},
        {"loenglish", kMmLoEnglish, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 1, {100, 0}, {25.4 * mm, 0}},
        {"hienglish", kMmHiEnglish, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 1, {1000, 0}, {25.4 * mm, 0}},
        {"twips", kMmTwips, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 1, {1440, 1440}, {25.4 * mm, -25.4 * mm}},
        {"anisotropic", kMmAnisotropic, {100, 100}, {200, 400}, {10, 10}, {100, 100}, 1, {300, 500}, {110, 110}},
        {"anisotropic window extent 0 counts as 1", kMmAnisotropic, {0, 0}, {0, 0}, {0, 0}, {3, 4}, 1, {1, 1}, {3, 4}},
        {"viewport extent 0 makes both factors 1", kMmAnisotropic, {0, 0}, {10, 10}, {0, 0}, {0, 5}, 1, {7, 9}, {7, 9}},
        {"isotropic keeps each sign", kMmIsotropic, {0, 0}, {100, -100}, {0, 0}, {50, 200}, 1, {10, 10}, {5, -5}},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        DcState& s = f.canvas->state;
        s.mapMode = c.mapMode;
        s.windowOrg = c.windowOrg;
        s.windowExt = c.windowExt;
        s.viewportOrg = c.viewportOrg;
        s.viewportExt = c.viewportExt;
        f.canvas->textModeScale = c.textModeScale;
        const auto p = MetafileCanvas::mapPoint(c.in.x, c.in.y, f.canvas->pageTransform());
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.name;
    }
}

TEST(MetafileState, MapPointClampsAndZeroesNonFiniteCoordinates)
{
    const auto big = MetafileCanvas::mapPoint(5e6, -5e6, juce::AffineTransform());
    EXPECT_EQ(big.x, 1e6f);
    EXPECT_EQ(big.y, -1e6f);
    const auto nan = MetafileCanvas::mapPoint(std::nan(""), INFINITY, juce::AffineTransform());
    EXPECT_EQ(nan.x, 0.0f);
    EXPECT_EQ(nan.y, 0.0f);
}

TEST(MetafileState, WorldTransformRecords)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::initializer_list<float> xform;
        Point2 expected; // where x = 1, y = 1 lands, starting from a world scaling by 2
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"left multiply: the new transform first", 2, {1, 0, 0, 1, 10, 0}, {22, 2}},
        {"right multiply: the new transform last", 3, {1, 0, 0, 1, 10, 0}, {12, 2}},
        {"set", 4, {0, 1, -1, 0, 0, 0}, {-1, 1}},
        {"identity ignores the xform", 1, {nan, 0, 0, 0, 0, 0}, {1, 1}},
        {"unknown mode changes nothing", 5, {1, 0, 0, 1, 10, 0}, {2, 2}},
        {"not finite changes nothing", 4, {nan, 0, 0, 1, 0, 0}, {2, 2}},
        {"huge changes nothing", 4, {2e9f, 0, 0, 1, 0, 0}, {2, 2}},
        {"singular changes nothing", 4, {1, 2, 2, 4, 0, 0}, {2, 2}},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        f.canvas->state.worldTransform = juce::AffineTransform::scale(2.0f);
        ByteWriter w;
        const RecordBytes r = xformRecord(w, c.xform);
        f.canvas->modifyWorldTransform(r, 0, c.mode);
        const auto p = MetafileCanvas::mapPoint(1, 1, f.canvas->state.worldTransform);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.name;
    }

    CanvasFixture f;
    ByteWriter w;
    w.f32(1).f32(0).f32(0).f32(1).f32(3); // five floats: too short
    f.canvas->setWorldTransform({w.bytes.data(), w.bytes.size()}, 0);
    EXPECT_TRUE(f.canvas->state.worldTransform.isIdentity());
    w.f32(4);
    f.canvas->setWorldTransform({w.bytes.data(), w.bytes.size()}, 0);
    EXPECT_EQ(MetafileCanvas::mapPoint(0, 0, f.canvas->state.worldTransform), juce::Point<float>(3, 4));
}

TEST(MetafileState, FullTransformIsWorldThenPageThenDevice)
{
    juce::Image image(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    MetafileCanvas canvas(image, juce::AffineTransform::scale(10.0f), 3.78, 3.78, 1.0, 1.0, 1);
    canvas.state.worldTransform = juce::AffineTransform::translation(1.0f, 0.0f);
    canvas.state.windowOrg = {-1, 0};
    EXPECT_EQ(canvas.mapLogical(1, 1), juce::Point<float>(30, 10));
}

TEST(MetafileState, ScaleExtentIgnoresZeroDenominators)
{
    Point2 e{100, 50};
    MetafileCanvas::scaleExtent(e, 3, 2, 1, 5);
    EXPECT_EQ(e, (Point2{150, 10}));
    MetafileCanvas::scaleExtent(e, 3, 0, 1, 5);
    MetafileCanvas::scaleExtent(e, 3, 2, 1, 0);
    EXPECT_EQ(e, (Point2{150, 10}));
}

// Saves n states whose text colours are 1..n, then sets colour 99.
void saveNumbered(MetafileCanvas& c, int n)
{
    for (int i = 1; i <= n; ++i) {
        c.state.textColour = juce::Colour(static_cast<std::uint32_t>(i));
        c.saveDc();
    }
    c.state.textColour = juce::Colour(99u);
}

TEST(MetafileState, RestoreDcPicksTheSavedState)
{
    struct Case {
        const char* name;
        int saves;
        std::int32_t n;
        std::uint32_t colour; // text colour afterwards
        std::size_t left;
    };
    const Case cases[] = {
        {"-1 restores the top", 3, -1, 3, 2},
        {"-2 restores the one below the top", 3, -2, 2, 1},
        {"1 restores the first", 3, 1, 1, 0},
        {"3 restores the third", 3, 3, 3, 2},
        {"0 changes nothing", 3, 0, 99, 3},
        {"4 is past the stack", 3, 4, 99, 3},
        {"-4 is past the stack", 3, -4, 99, 3},
        {"most negative int", 3, INT_MIN, 99, 3},
        {"most positive int", 3, INT_MAX, 99, 3},
        {"the 65th save is ignored", 65, -1, 64, 63},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        saveNumbered(*f.canvas, c.saves);
        f.canvas->restoreDc(c.n);
        EXPECT_EQ(f.canvas->state.textColour.getARGB(), c.colour) << c.name;
        EXPECT_EQ(f.canvas->savedStates.size(), c.left) << c.name;
    }
}

TEST(MetafileState, RestoreDcBringsBackPositionAndClipping)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.state.currentPos = {5, 6};
    c.saveDc();
    c.state.currentPos = {50, 60};
    c.intersectClipRect({0, 0, 10, 10});
    c.excludeClipRect({2, 2, 4, 4});
    c.restoreDc(-1);
    EXPECT_EQ(c.state.currentPos, (Point2{5, 6}));
    EXPECT_FALSE(c.state.hasClipRect);
    EXPECT_TRUE(c.state.clipPaths.empty());
}

TEST(MetafileState, ObjectTableSlots)
{
    // EMF: the record names the slot; an index at or past the table size is dropped.
    CanvasFixture emf(10, 10, 1.0, 3);
    emf.canvas->createObjectAt(3, MetafileBrush{false, juce::Colour(0xff112233)});
    emf.canvas->selectObject(3);
    EXPECT_EQ(emf.canvas->state.brushColour.getARGB(), 0xffffffffu);
    emf.canvas->createObjectAt(2, MetafileBrush{false, juce::Colour(0xff112233)});
    emf.canvas->selectObject(2);
    EXPECT_EQ(emf.canvas->state.brushColour.getARGB(), 0xff112233u);

    // WMF: the lowest free slot, appended when none is free.
    CanvasFixture wmf(10, 10, 1.0, 1);
    for (int i = 0; i < 5; ++i)
        wmf.canvas->createObject(PlaceholderObject{});
    EXPECT_EQ(wmf.canvas->objects.size(), 5u);
    wmf.canvas->deleteObject(1);
    wmf.canvas->deleteObject(77); // out of range: ignored
    wmf.canvas->createObject(MetafilePen{false, juce::Colour(0xff00ff00), 3, kPsDash, {}});
    EXPECT_EQ(wmf.canvas->objects.size(), 5u);
    EXPECT_EQ(wmf.canvas->objects[1].index(), 1u);

    // A placeholder or an empty slot selects nothing.
    wmf.canvas->selectObject(0);
    wmf.canvas->deleteObject(2);
    wmf.canvas->selectObject(2);
    EXPECT_EQ(wmf.canvas->state.penColour.getARGB(), 0xff000000u);
    wmf.canvas->selectObject(1);
    EXPECT_EQ(wmf.canvas->state.penColour.getARGB(), 0xff00ff00u);
    EXPECT_EQ(wmf.canvas->state.penWidth, 3);
    EXPECT_EQ(wmf.canvas->state.penStyle, kPsDash);
}

TEST(MetafileState, ObjectTableStopsAt16384Entries)
{
    CanvasFixture f(4, 4, 1.0, 100000);
    EXPECT_EQ(f.canvas->objects.size(), kMaxObjects);
    f.canvas->createObject(PlaceholderObject{}); // slot 0
    EXPECT_EQ(f.canvas->objects[0].index(), 4u);

    // WMF growth: the table fills up to 16384 entries, later objects are dropped, and a slot
    // freed at any point is found again.
    CanvasFixture w(4, 4, 1.0, 1);
    for (std::size_t i = 0; i < kMaxObjects + 100; ++i)
        w.canvas->createObject(PlaceholderObject{});
    EXPECT_EQ(w.canvas->objects.size(), kMaxObjects);
    w.canvas->deleteObject(9000);
    w.canvas->deleteObject(5);
    w.canvas->createObject(MetafileBrush{});
    w.canvas->createObject(MetafilePen{});
    w.canvas->createObject(MetafileFont{}); // full again: dropped
    EXPECT_EQ(w.canvas->objects[5].index(), 2u);
    EXPECT_EQ(w.canvas->objects[9000].index(), 1u);
    EXPECT_EQ(w.canvas->objects.size(), kMaxObjects);
}

TEST(MetafileState, SelectObjectCopiesWholeObjects)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.createObjectAt(0, MetafilePen{true, juce::Colour(0xff010203), 7, kPsUserStyle | kPsGeometric, {1, 2, 3}});
    MetafileFont font;
    font.height = -20;
    font.weight = 700;
    font.italic = font.underline = font.strikeOut = true;
    font.escapement = 90;
    font.face = "Serif";
    c.createObjectAt(1, font);
    c.selectObject(0);
    c.selectObject(1);
    EXPECT_TRUE(c.state.penNull);
    EXPECT_EQ(c.state.penDashes, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(c.state.penStyle, kPsUserStyle | kPsGeometric);
    EXPECT_EQ(c.state.fontHeight, -20);
    EXPECT_EQ(c.state.fontWeight, 700);
    EXPECT_TRUE(c.state.fontItalic && c.state.fontUnderline && c.state.fontStrikeOut);
    EXPECT_EQ(c.state.fontEscapement, 90);
    EXPECT_EQ(c.state.fontFace, "Serif");
}

TEST(MetafileState, StockObjects)
{
    struct Case {
        std::uint32_t index;
        bool brushNull;
        std::uint32_t brush;
        bool penNull;
        std::uint32_t pen;
        std::int32_t penStyle;
    };
    // Starting state of each case: a red brush, a green pen of width 5 with style dash.
    const Case cases[] = {
        {0x80000000, false, 0xffffffff, false, 0xff00ff00, kPsDash},
        {0x80000001, false, 0xffc0c0c0, false, 0xff00ff00, kPsDash},
        {0x80000002, false, 0xff808080, false, 0xff00ff00, kPsDash},
        {0x80000003, false, 0xff404040, false, 0xff00ff00, kPsDash},
        {0x80000004, false, 0xff000000, false, 0xff00ff00, kPsDash},
        {0x80000005, true, 0x00000000, false, 0xff00ff00, kPsDash},
        {0x80000006, false, 0xffff0000, false, 0xffffffff, 0},
        {0x80000007, false, 0xffff0000, false, 0xff000000, 0},
        {0x80000008, false, 0xffff0000, true, 0x00000000, kPsNull},
        {0x80000009, false, 0xffff0000, false, 0xff00ff00, kPsDash},
        {0x80000012, false, 0xffffffff, false, 0xff00ff00, kPsDash},
        {0x80000013, false, 0xffff0000, false, 0xff000000, 0},
        {0x80000020, false, 0xffff0000, false, 0xff00ff00, kPsDash},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        DcState& s = f.canvas->state;
        s.brushColour = juce::Colour(0xffff0000);
        s.penColour = juce::Colour(0xff00ff00);
        s.penWidth = 5;
        s.penStyle = kPsDash;
        f.canvas->selectStockObject(c.index);
        SCOPED_TRACE(c.index & 0x7FFFFFFF);
        EXPECT_EQ(s.brushNull, c.brushNull);
        EXPECT_EQ(s.brushColour.getARGB(), c.brush);
        EXPECT_EQ(s.penNull, c.penNull);
        EXPECT_EQ(s.penColour.getARGB(), c.pen);
        EXPECT_EQ(s.penStyle, c.penStyle);
        if (c.pen != 0xff00ff00u) {
            EXPECT_EQ(s.penWidth, 0);
        }
    }

    CanvasFixture f;
    f.canvas->state.fontHeight = 30;
    f.canvas->state.fontFace = "Serif";
    f.canvas->state.fontWeight = 700;
    f.canvas->selectStockObject(0x8000000D); // SYSTEM_FONT
    EXPECT_EQ(f.canvas->state.fontHeight, 0);
    EXPECT_EQ(f.canvas->state.fontWeight, 400);
    EXPECT_TRUE(f.canvas->state.fontFace.isEmpty());
}

TEST(MetafileState, WorkBudgetSkipsWhatItCannotCover)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.workBudget = 10;
    EXPECT_TRUE(c.chargeWork(4));
    EXPECT_EQ(c.workBudget, 6u);
    EXPECT_FALSE(c.chargeWork(7));
    EXPECT_EQ(c.workBudget, 0u);
    EXPECT_FALSE(c.chargeWork(1));
    EXPECT_TRUE(c.chargeWork(0));
}

TEST(MetafileState, PixelBudgetStopsPlayback)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.pixelBudget = 10000;
    EXPECT_TRUE(c.chargePixels(10)); // at least 4096 is charged
    EXPECT_EQ(c.pixelBudget, 10000u - 4096u);
    EXPECT_TRUE(c.chargeArea({-50, -50, 100, 100}, 1)); // only the 50 x 50 inside the image counts
    EXPECT_FALSE(c.stopped);
    EXPECT_FALSE(c.chargePixels(std::nan(""))); // counts as 1e9
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.pixelBudget, 0u);
    EXPECT_FALSE(c.chargePixels(0));
}

TEST(MetafileState, SaneBounds)
{
    struct Case {
        juce::Rectangle<float> rect;
        bool sane;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, true},
        {{-4000000, 0, 4000000, 1}, true},
        {{-4000001, 0, 1, 1}, false},
        {{0, 0, 4000001, 1}, false},
    };
    for (const auto& c : cases) {
        juce::Path p;
        p.addRectangle(c.rect);
        EXPECT_EQ(MetafileCanvas::isSaneBounds(p), c.sane) << c.rect.toString();
    }
}

TEST(MetafileState, IntersectClipRectsAccumulate)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.intersectClipRect({50, 40, 10, 0}); // corners in any order
    EXPECT_TRUE(c.state.hasClipRect);
    EXPECT_EQ(c.state.clipRect, juce::Rectangle<float>(10, 0, 40, 40));
    c.intersectClipRect({30, 20, 80, 80});
    EXPECT_EQ(c.state.clipRect, juce::Rectangle<float>(30, 20, 20, 20));
    c.intersectClipRect({90, 90, 95, 95});
    EXPECT_EQ(c.state.clipRect, juce::Rectangle<float>());
    EXPECT_TRUE(c.state.clipPaths.empty());

    // Under a rotation the rectangle becomes a clip path.
    CanvasFixture g;
    g.canvas->state.worldTransform = juce::AffineTransform::rotation(0.5f);
    g.canvas->intersectClipRect({0, 0, 10, 10});
    EXPECT_FALSE(g.canvas->state.hasClipRect);
    ASSERT_EQ(g.canvas->state.clipPaths.size(), 1u);
    EXPECT_FALSE(g.canvas->state.clipPaths[0].exclude);
}

TEST(MetafileState, ClipPathsAreLimited)
{
    CanvasFixture f;
    for (int i = 0; i < 70; ++i)
        f.canvas->excludeClipRect({double(i), 0, double(i) + 1, 1});
    EXPECT_EQ(f.canvas->state.clipPaths.size(), kMaxClipPaths);
    f.canvas->resetClip();
    EXPECT_TRUE(f.canvas->state.clipPaths.empty());
    juce::Path huge;
    huge.addRectangle(0.0f, 0.0f, 5e6f, 1.0f);
    f.canvas->addClipPath(huge, false);
    EXPECT_TRUE(f.canvas->state.clipPaths.empty());
}

TEST(MetafileState, SavedStatesShareClipPathsAndClipsCostWork)
{
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.state.penNull = true;
    c.beginPath();
    c.drawPoly({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, true, false, false);
    c.endPath();
    c.selectClipPath(5);
    ASSERT_EQ(c.state.clipPaths.size(), 1u);
    c.saveDc();
    EXPECT_EQ(c.savedStates.back().clipPaths[0].path.get(), c.state.clipPaths[0].path.get());

    // Every painting operation pays the clip path's points (a start, three lines, a close).
    const std::uint64_t before = c.workBudget;
    c.drawRectangle({0, 0, 100, 100});
    EXPECT_EQ(before - c.workBudget, 4u + 5u);
    EXPECT_EQ(argbAt(f.image, 25, 25), 0xffffffffu);
    EXPECT_EQ(argbAt(f.image, 75, 75), 0u);

    // When the work left cannot pay for the clip, nothing is painted.
    c.workBudget = 6;
    c.state.brushColour = juce::Colour(0xff000000);
    c.drawRectangle({0, 0, 100, 100});
    EXPECT_EQ(argbAt(f.image, 25, 25), 0xffffffffu);
}

TEST(MetafileState, ClippingLimitsPainting)
{
    // A 100 x 100 black rectangle drawn through: an intersect rectangle, an excluded square
    // inside it, and a clip path from a path bracket.
    CanvasFixture f;
    MetafileCanvas& c = *f.canvas;
    c.state.penNull = true;
    c.state.brushColour = juce::Colour(0xff000000);
    c.intersectClipRect({10, 10, 60, 60});
    c.excludeClipRect({20, 20, 30, 30});
    c.beginPath();
    c.drawRectangle({0, 0, 40, 100});
    c.endPath();
    c.selectClipPath(1); // RGN_AND
    c.drawRectangle({0, 0, 100, 100});
    EXPECT_EQ(argbAt(f.image, 15, 15), 0xff000000u);
    EXPECT_EQ(argbAt(f.image, 25, 25), 0u) << "excluded";
    EXPECT_EQ(argbAt(f.image, 50, 15), 0u) << "outside the clip path";
    EXPECT_EQ(argbAt(f.image, 5, 5), 0u) << "outside the rectangle";
    EXPECT_EQ(paintedBounds(f.image), juce::Rectangle<int>(10, 10, 30, 50));

    // RGN_COPY replaces every clip with the path.
    c.beginPath();
    c.drawRectangle({80, 80, 90, 90});
    c.endPath();
    c.selectClipPath(5);
    c.state.brushColour = juce::Colour(0xffff0000);
    c.drawRectangle({0, 0, 100, 100});
    EXPECT_EQ(argbAt(f.image, 85, 85), 0xffff0000u);
    EXPECT_EQ(argbAt(f.image, 15, 15), 0xff000000u);
}

} // namespace
} // namespace nolvar::media
