// Canvas: the drawing surface the page renderer paints on, without knowing whether the result
// becomes a page image (GraphicsCanvas) or a PDF content stream (PdfCanvas).
//
// Coordinates are CSS pixels of the page (96 per inch), origin at the top-left corner, y down.
// What every implementation promises the renderer:
// - save/restore push and pop the clip, the transform and any drawing state; the renderer
//   always balances them, and every beginLayer with its endLayer, within one page.
// - concatTransform makes the transform act on coordinates before the one already in force.
// - clipRect/clipPath intersect the clip until the matching restore.
// - beginLayer/endLayer show what is drawn between them at that opacity (nested layers
//   multiply).
// - fills paint nothing for a transparent colour, an empty rectangle or path; fillPath follows
//   the path's winding rule; fillPathGradient gets a linear gradient of at least two stops.
// - strokePath: mitred joins, rounded ends only when roundCap; `dashes` alternate dash and gap
//   starting with a dash, fewer than two entries is solid; nothing for a transparent colour, an
//   empty path or a width that is not above 0.
// - drawGlyphs draws a shaped run with its left end at x and its baseline at y, each glyph at
//   its own place in the run; with `visible` false the text is placed but not seen (a raster
//   draws nothing; a PDF keeps it selectable).
// - drawImage stretches the whole image into `dest` at an opacity clamped to 0..1; `source` is
//   the document's media item it was decoded from, null for pictures made while painting.
// - pixelScale: device pixels per CSS pixel, at least 1 on a raster; sizes offscreen shadows.
// - drawMadeImage draws a picture made while painting (a blurred shadow) as drawImage does at
//   full opacity. `key` describes it fully (its pixel size, blur, colour and the shape it was
//   made from, relative to `dest`), so a canvas that keeps pictures as objects (a PDF) may
//   draw the one it made for the same key again without calling `make`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "fonts/ShapedText.h"
#include "model/Document.h"

namespace nolvar::render::detail {

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void concatTransform(const juce::AffineTransform& transform) = 0;
    virtual void clipRect(const juce::Rectangle<float>& rect) = 0;
    virtual void clipPath(const juce::Path& path) = 0;
    virtual void beginLayer(float opacity) = 0;
    virtual void endLayer() = 0;
    virtual void fillRect(const juce::Rectangle<float>& rect, juce::Colour colour) = 0;
    virtual void fillPath(const juce::Path& path, juce::Colour colour) = 0;
    virtual void fillPathGradient(const juce::Path& path, const juce::ColourGradient& gradient) = 0;
    virtual void strokePath(const juce::Path& path, float width, juce::Colour colour,
                            const std::vector<float>& dashes, bool roundCap) = 0;
    virtual void drawGlyphs(const fonts::ShapedText& text, float x, float y, juce::Colour colour, bool visible) = 0;
    virtual void drawImage(const juce::Image& image, const juce::Rectangle<float>& dest, float opacity,
                           const model::MediaItem* source) = 0;
    virtual float pixelScale() = 0;
    // By default the picture is made every time.
    virtual void drawMadeImage(const std::string& key, const std::function<juce::Image()>& make,
                               const juce::Rectangle<float>& dest)
    {
        (void)key;
        drawImage(make(), dest, 1.0f, nullptr);
    }

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};

} // namespace nolvar::render::detail
