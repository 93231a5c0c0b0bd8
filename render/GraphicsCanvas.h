// GraphicsCanvas: the Canvas on a juce::Graphics, for page images. Each operation is one JUCE
// call; any scale to device pixels is a transform the owner put on the context beforehand.
//
// Document values reach it unchecked (a 1e300 pt underline, a 10^8 px missing image), and JUCE
// turns float coordinates into ints without looking, so every call holding a number that is not
// a finite float within ±10^7 px is skipped, and a dash pattern is used only when every dash is
// finite and at least 0.01 and the path is at most 10^6 shortest dashes long; otherwise the
// stroke is solid.
#pragma once

#include <cmath>

#include "render/Canvas.h"

namespace nolvar::render::detail {

inline constexpr float kCanvasCoordinateLimit = 1.0e7f;

class GraphicsCanvas final : public Canvas {
public:
    // `minPixelScale` is the least value pixelScale() answers: the owner's painting scale.
    GraphicsCanvas(juce::Graphics& graphics, float minPixelScale) : graphics(graphics), minPixelScale(minPixelScale) {}

    void save() override;
    void restore() override;
    void concatTransform(const juce::AffineTransform& transform) override;
    void clipRect(const juce::Rectangle<float>& rect) override;
    void clipPath(const juce::Path& path) override;
    void beginLayer(float opacity) override;
    void endLayer() override;
    void fillRect(const juce::Rectangle<float>& rect, juce::Colour colour) override;
    void fillPath(const juce::Path& path, juce::Colour colour) override;
    void fillPathGradient(const juce::Path& path, const juce::ColourGradient& gradient) override;
    void strokePath(const juce::Path& path, float width, juce::Colour colour, const std::vector<float>& dashes,
                    bool roundCap) override;
    void drawGlyphs(const fonts::ShapedText& text, float x, float y, juce::Colour colour, bool visible) override;
    void drawImage(const juce::Image& image, const juce::Rectangle<float>& dest, float opacity,
                   const model::MediaItem* source) override;
    float pixelScale() override;

    juce::Graphics& graphics;
    float minPixelScale;
};

// Whether a number is a finite float within ±kCanvasCoordinateLimit. Both canvases skip what
// holds any other: the raster one because JUCE turns floats into ints without looking, the PDF
// one because a viewer's integer and real ranges end long before a float's.
inline bool coordinateInRange(float value) { return std::isfinite(value) && std::fabs(value) <= kCanvasCoordinateLimit; }
// Whether the rectangle's corners and sides are all within the limit.
bool rectInRange(const juce::Rectangle<float>& rect);
// Whether every coordinate of the path is a finite float within the canvas limit.
bool pathIsDrawable(const juce::Path& path);
// Whether the dash pattern can be laid along a path of that length in bounded work.
bool dashesAreUsable(const std::vector<float>& dashes, float pathLength);

} // namespace nolvar::render::detail
