// A Canvas that draws nothing and writes every call as one line of text, so renderer tests can
// compare what was painted, in which order, against a table.
//
// Formats (numbers to two decimals, trailing zeros dropped; colours as #AARRGGBB):
//   save · restore · transform a b c d e f · clipRect x y w h · clipPath x y w h (bounds) ·
//   layer 0.4 · endLayer · fillRect x y w h #c · fillPath x y w h #c (bounds) ·
//   gradient x y w h #first@0 … #last@1 (bounds, stops) · stroke x y w h width #c dashes=a,b ·
//   glyphs "text" x y #c visible|hidden · image x y w h opacity media|none
#pragma once

#include <string>
#include <vector>

#include "render/Canvas.h"

namespace nolvar::test {

class RecordingCanvas final : public render::detail::Canvas {
public:
    explicit RecordingCanvas(float scale = 1.0f) : scale(scale) {}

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
    float pixelScale() override { return scale; }

    // The recorded lines whose first word is `kind` (all lines when empty).
    std::vector<std::string> calls(const std::string& kind = {}) const;
    // Depth of save/restore and of layers now; both 0 after a balanced painting.
    int saveDepth = 0;
    int layerDepth = 0;
    bool wentNegative = false;

    std::vector<std::string> lines;
    // Glyph x positions (run origin included) of every drawGlyphs call, in order.
    std::vector<std::vector<float>> glyphX;
    // Glyph ids (in the face that drew each glyph) of every drawGlyphs call, in order.
    std::vector<std::vector<int>> glyphIds;
    float scale;
};

// A number as the recording writes it.
std::string num(double value);
std::string hex(juce::Colour colour);

} // namespace nolvar::test
