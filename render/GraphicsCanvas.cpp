/*
 * Carries out the renderer's canvas calls on a juce::Graphics. Drawing calls first test their
 * geometry with the range helpers and draw nothing when it fails, so one bad value in a document
 * costs a shape and not the page. Clip, transform and layers live in the Graphics state, which is
 * why save and restore must stay paired. Colour, gradient and opacity live there too, so each
 * drawing call sets what it needs before it paints.
 */
#include "render/GraphicsCanvas.h"

#include <algorithm>
#include <cmath>

namespace nolvar::render::detail {

namespace {

bool inRange(float v) { return coordinateInRange(v); }

bool transformIsFinite(const juce::AffineTransform& t)
{
    // Transforms accumulate until the next restore, so a single NaN or infinity let in here would
    // spoil everything drawn after it.
    for (float v : {t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12})
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

bool rectInRange(const juce::Rectangle<float>& r)
{
    // The right and bottom edges are tested as well because a position and a size can each be in
    // range while their sum is not.
    return inRange(r.getX()) && inRange(r.getY()) && inRange(r.getWidth()) && inRange(r.getHeight()) &&
           inRange(r.getRight()) && inRange(r.getBottom());
}

// One bad coordinate rejects the whole path. An empty path passes, so the fills and strokes test
// for that themselves.
bool pathIsDrawable(const juce::Path& path)
{
    juce::Path::Iterator it(path);
    while (it.next()) {
        for (float v : {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3})
            if (!inRange(v)) return false;
    }
    return true;
}

bool dashesAreUsable(const std::vector<float>& dashes, float pathLength)
{
    if (dashes.size() < 2) return false;
    float shortest = dashes.front();
    for (float d : dashes) {
        // This lower bound also keeps the division below away from zero.
        if (!std::isfinite(d) || d < 0.01f) return false;
        shortest = std::min(shortest, d);
    }
    // Bounds how many dashes a stroke can be cut into: a 1,000 px path with 0.01 px dashes gives
    // 100,000 and passes, a 20,000 px path gives 2,000,000 and is refused.
    return std::isfinite(pathLength) && pathLength / shortest <= 1.0e6f;
}

void GraphicsCanvas::save() { graphics.saveState(); }

void GraphicsCanvas::restore() { graphics.restoreState(); }

void GraphicsCanvas::concatTransform(const juce::AffineTransform& transform)
{
    if (transformIsFinite(transform)) graphics.addTransform(transform);
}

void GraphicsCanvas::clipRect(const juce::Rectangle<float>& rect)
{
    if (!rectInRange(rect)) return;
    // The clip goes in as a path because the rectangle form of reduceClipRegion takes whole pixels
    // and would lose fractional edges.
    juce::Path path;
    path.addRectangle(rect);
    graphics.reduceClipRegion(path, {});
}

void GraphicsCanvas::clipPath(const juce::Path& path)
{
    if (pathIsDrawable(path)) graphics.reduceClipRegion(path, {});
}

void GraphicsCanvas::beginLayer(float opacity) { graphics.beginTransparencyLayer(opacity); }

void GraphicsCanvas::endLayer() { graphics.endTransparencyLayer(); }

void GraphicsCanvas::fillRect(const juce::Rectangle<float>& rect, juce::Colour colour)
{
    if (colour.isTransparent() || !(rect.getWidth() > 0) || !(rect.getHeight() > 0) || !rectInRange(rect)) return;
    graphics.setColour(colour);
    graphics.fillRect(rect);
}

void GraphicsCanvas::fillPath(const juce::Path& path, juce::Colour colour)
{
    if (colour.isTransparent() || path.isEmpty() || !pathIsDrawable(path)) return;
    graphics.setColour(colour);
    graphics.fillPath(path);
}

void GraphicsCanvas::fillPathGradient(const juce::Path& path, const juce::ColourGradient& gradient)
{
    if (path.isEmpty() || !pathIsDrawable(path)) return;
    // The path test does not cover the gradient's end points, which may lie far outside the shape.
    if (!inRange(gradient.point1.x) || !inRange(gradient.point1.y) || !inRange(gradient.point2.x) ||
        !inRange(gradient.point2.y))
        return;
    graphics.setGradientFill(gradient);
    graphics.fillPath(path);
}

void GraphicsCanvas::strokePath(const juce::Path& path, float width, juce::Colour colour,
                                const std::vector<float>& dashes, bool roundCap)
{
    if (colour.isTransparent() || path.isEmpty() || !(width > 0) || !inRange(width) || !pathIsDrawable(path)) return;
    graphics.setColour(colour);
    const juce::PathStrokeType stroke(width, juce::PathStrokeType::mitered,
                                      roundCap ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);
    // Unusable dashes fall back to a solid line, so the stroke still shows. The size is tested
    // first to avoid measuring the length of a path that has no dashes.
    if (dashes.size() < 2 || !dashesAreUsable(dashes, path.getLength())) {
        graphics.strokePath(path, stroke, {});
        return;
    }
    juce::Path dashed;
    // The result is the outline of the dashes, already at the stroke's width, so it is filled and
    // not stroked again.
    stroke.createDashedStroke(dashed, path, dashes.data(), static_cast<int>(dashes.size()), {}, 1.0f);
    graphics.fillPath(dashed);
}

void GraphicsCanvas::drawGlyphs(const fonts::ShapedText& text, float x, float y, juce::Colour colour, bool visible)
{
    if (!visible || colour.isTransparent() || text.glyphs.empty()) return;
    if (!inRange(x) || !inRange(y) || !inRange(x + static_cast<float>(text.width))) return;
    juce::GlyphArrangement arrangement;
    for (const fonts::ShapedGlyph& shaped : text.glyphs) {
        juce::PositionedGlyph glyph = text.positioned(shaped);
        glyph.moveBy(x, y);
        // Only the glyph that is out of range is left out; the rest of the run is still drawn.
        if (!inRange(glyph.getLeft()) || !inRange(glyph.getBaselineY())) continue;
        arrangement.addGlyph(glyph);
    }
    graphics.setColour(colour);
    arrangement.draw(graphics, {});
}

void GraphicsCanvas::drawImage(const juce::Image& image, const juce::Rectangle<float>& dest, float opacity,
                               const model::MediaItem*)
{
    if (!image.isValid() || !(dest.getWidth() > 0) || !(dest.getHeight() > 0) || !(opacity > 0) || !rectInRange(dest))
        return;
    // Scale first, then move: a 200 px wide image for a 50 px dest at x = 10 is scaled by 0.25 and
    // ends at 60. The other order would scale the position too.
    const auto transform = juce::AffineTransform::scale(dest.getWidth() / static_cast<float>(image.getWidth()),
                                                        dest.getHeight() / static_cast<float>(image.getHeight()))
                               .translated(dest.getX(), dest.getY());
    graphics.setOpacity(std::min(opacity, 1.0f));
    graphics.drawImageTransformed(image, transform, false);
    // Opacity stays set on the Graphics after the call, so it is put back to full for whatever is
    // drawn next.
    graphics.setOpacity(1.0f);
}

float GraphicsCanvas::pixelScale()
{
    float f = graphics.getInternalContext().getPhysicalPixelScaleFactor();
    // Must come before the max below, which would hand a NaN straight back.
    if (!std::isfinite(f) || !(f > 0)) f = 1.0f;
    return std::max(f, minPixelScale);
}

} // namespace nolvar::render::detail
