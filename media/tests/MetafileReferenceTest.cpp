// Metafiles written by an independent producer (Inkscape, see data/metafile/make-fixtures.sh)
// rendered by the players and compared, feature by feature, with that producer's own rendering
// of the same files. The drawing (data/metafile/drawing.svg, 400 x 300 units) holds a thick
// polyline, a filled and outlined polygon, a filled rectangle with a wide pen, an ellipse, a
// dashed line, a circle clipped to a square, an 8 x 8 bitmap scaled up and a line of text.
//
// Thresholds: the mean absolute channel difference inside a feature's box (0..255, our image
// composited over white) and the share of pixels off by more than 64 in some channel. Edges are
// anti-aliased differently by the two renderers, so a feature matches when only its edge pixels
// differ: a misplaced, missing or wrongly coloured feature exceeds both limits many times over.
#include "MetafileSupport.h"

#include "media/EmfPlayer.h"
#include "media/ImageDecode.h"
#include "media/WmfPlayer.h"

#include <gtest/gtest.h>

namespace nolvar::media {
namespace {

using namespace test;

struct Feature {
    const char* name;
    juce::Rectangle<double> box; // drawing units
    double maxMean;
    double maxFarShare;
};

// Where each feature of drawing.svg lies.
const Feature kLines{"thick polyline", {14, 14, 112, 72}, 2, 0.01};
const Feature kPolygon{"polygon fill and outline", {144, 14, 92, 82}, 2, 0.01};
const Feature kRectangle{"rectangle fill and wide pen", {244, 14, 132, 72}, 2, 0.01};
const Feature kEllipse{"ellipse", {16, 116, 108, 68}, 2, 0.01};
const Feature kDashes{"dashed pen", {146, 124, 238, 12}, 2, 0.01};
const Feature kClip{"clipped circle", {140, 140, 100, 90}, 2, 0.01};
// The producer smooths the enlarged bitmap, the players keep its pixels sharp (as strong
// enlargements are drawn): the colour blocks must match, their blurred borders differ.
const Feature kBitmap{"scaled bitmap", {256, 146, 104, 104}, 12, 0.13};
const Feature kText{"text", {14, 236, 240, 54}, 3, 0.01};

struct Case {
    const char* file;
    const char* reference;
    std::vector<Feature> features;
};

void expectClose(const Case& c)
{
    SCOPED_TRACE(c.file);
    const Bytes bytes = readBytes(fixture(c.file));
    ASSERT_FALSE(bytes.empty());
    const juce::Image ours = decodeMediaImage(bytes);
    const juce::Image reference = loadPng(fixture(c.reference));
    ASSERT_TRUE(ours.isValid());
    ASSERT_TRUE(reference.isValid());
    ASSERT_EQ(ours.getWidth(), reference.getWidth());
    ASSERT_EQ(ours.getHeight(), reference.getHeight());
    for (const Feature& f : c.features) {
        const RegionDifference d = compareRegion(ours, reference, f.box, 400, 300);
        EXPECT_LE(d.meanAbs, f.maxMean) << f.name;
        EXPECT_LE(d.farShare, f.maxFarShare) << f.name;
    }
}

TEST(MetafileReference, EmfMatchesTheProducersRendering)
{
    const std::vector<Feature> all{kLines, kPolygon, kRectangle, kEllipse, kDashes, kClip, kBitmap, kText};
    expectClose({"drawing-paths.emf", "drawing-paths.emf.png", all});
    expectClose({"drawing-text.emf", "drawing-text.emf.png", all});
}

TEST(MetafileReference, WmfMatchesTheProducersRendering)
{
    // The producer's WMF export drops the clip path (its own rendering shows the whole circle,
    // as ours does). WMF pens know only the stock dash styles, so the file says PS_DASH, and the
    // producer's reader draws that style with dashes of its own fixed length where the players
    // draw the platform's pattern (3 : 1 of the pen width): the dashed line is left out here.
    const std::vector<Feature> most{kLines, kPolygon, kRectangle, kEllipse, kClip, kBitmap, kText};
    expectClose({"drawing-paths.wmf", "drawing-paths.wmf.png", most});
    expectClose({"drawing-text.wmf", "drawing-text.wmf.png", most});
}

} // namespace
} // namespace nolvar::media
