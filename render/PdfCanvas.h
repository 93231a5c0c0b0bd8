// PdfCanvas: the Canvas that writes one page's PDF content stream instead of pixels. The export
// makes one per page, lets the page renderer paint on it, then takes `content`.
//
// Coordinates are written as the renderer gives them (CSS pixels, y down): the stream opens
// with one matrix that maps them onto points with y up. Graphics states, glyphs, images and
// shadings are named through the export's PdfResources; the canvas never touches the writer.
//
// Opacity: layers keep a stack of opacities, each already multiplied by the one below, and every
// painting operation multiplies its own alpha by the top one. No transparency group is written,
// so overlapping shapes inside one layer each get the layer's opacity. An alpha at or below
// 0.0005 paints nothing; one below 0.9995 is written under an opacity graphics state.
//
// Every operation that opens its own "q" closes it before it returns (a form's placement
// too), so the operators nest exactly as the renderer's save/restore calls do; the one "q"
// ever moved is a save's, which a fill merged with its clip (below) takes ahead of the fill,
// still closed by the save's restore. Text stays text: glyphs become Type3 codes in
// TJ arrays (one hex string per stretch of glyphs at their own advances, an adjustment where the
// shaper placed a glyph elsewhere), and invisible text (drawn after a gradient fill of its
// outlines) is still written under an opacity of 0, so it can be searched and copied. The
// glyphs of one character that the face draws as several, and a right-to-left letter with the
// marks drawn before it, stand in a span whose ActualText is their text (PdfTextSpans.h), so
// readers do not cut the word there.
//
// A filled path whose shape (PdfPathShapes.h: its numbers relative to its top-left corner, and
// its winding rule) the export filled before is not written again: the second fill makes the
// shape a form object, and every fill of it from then on places that form at the path's corner
// ("q 1 0 0 1 x y cm /Fm1 Do Q") in the colour set just before it. The first fill is written
// inline, so a path filled once costs no object, and a form whose every placement was undone
// (below) is never written.
//
// A fill followed at once by a save and a clip to the same path (a diagram box that clips its
// text to its own outline) holds the clip back. Text drawn next whose every glyph's ink lies
// inside the outline (a convex one; any other never does) needs no clip, and a restore before
// anything else comes drops the clip unwritten. Anything else first (a glyph crossing the
// edge, a fill, a stroke, an image, a transform, a save, another clip) writes it: fill and
// clip become one path that fills and then clips ("q ... W f"), the fill's form placement
// undone, with the text drawn since moved behind it, so a box that needs its clip is written
// as it would have been without the holding back.
//
// A clip written for a text that crosses the box's edge moves the origin to the box's corner
// ("q 1 0 0 1 x y cm"), so the outline is written in the shape's own numbers and the text in
// numbers relative to the corner: boxes of one shape then write the same clip, and their labels
// short, repeating numbers, which compress to little. Anything but text drawn before the box's
// restore first moves the origin back ("1 0 0 1 -x -y cm"); the restore does that by itself.
//
// A text drawn right after another of the same colour, with nothing between, goes on in the
// other's text object (a shape's wrapped lines). Within a text object, the first line sets a
// text matrix and each later line moves from the line before ("dx dy Td").
#pragma once

#include <cstddef>
#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "render/Canvas.h"
#include "render/PdfResources.h"

namespace nolvar::render::detail {

class PdfCanvas final : public Canvas {
public:
    // Starts the stream with "0.75 0 0 -0.75 0 <pageHeightPx x 0.75> cm", in `buffer` emptied:
    // the export hands each page the memory of the page before, since a page of shapes takes
    // megabytes and fresh memory costs more to touch than to fill.
    PdfCanvas(PdfResources* resources, double pageHeightPx, float scale, std::string buffer = {});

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
    // One image object per key for the whole export: the picture is made the first time only.
    void drawMadeImage(const std::string& key, const std::function<juce::Image()>& make,
                       const juce::Rectangle<float>& dest) override;

    PdfResources* resources;
    float scale;
    std::string content;
    std::vector<float> opacityStack{1.0f};

private:
    float currentOpacity() const { return opacityStack.back(); }
    // Writes "q /GAk gs" and answers true when alpha needs a graphics state; the caller then
    // owes a "Q".
    bool pushOpacity(float alpha);
    void appendPath(const juce::Path& path);
    // The image `name` stretched over dest, under an opacity state when alpha needs one.
    void placeImage(const std::string& name, const juce::Rectangle<float>& dest, float alpha);
    void appendWindingClip(const juce::Path& path);
    // Turns "rg path f q" just written into "q rg path W f" when `path` writes the same text as
    // the fill's, and answers whether it did.
    bool clipToLastFill(const juce::Path& path);
    // Holds back a clip to the shape of the fill written just before the save just written,
    // and answers whether it did.
    bool deferClip(const juce::Path& path);
    // Writes the clip held back, if any, as the fill and clip in one path ahead of what was
    // drawn since its save.
    void writePendingClip();
    // For a text about to be drawn: writes the clip held back, if any, at the box's corner as the
    // origin of what follows, when nothing was drawn since its save; else as writePendingClip.
    void writePendingClipForText();
    // Moves the origin back to the page's, if a clip for text moved it.
    void leaveTextOrigin();
    // What every operation but text does before it writes: the origin back, the held clip written.
    void beforeOtherDrawing();
    // Writes the clip held back unless every glyph of the text, drawn as drawGlyphs draws it,
    // has its ink inside the clip's outline.
    void keepClipFor(const fonts::ShapedText& text, float x, float y);

    // The fill colour operator of the last text drawn: a page's runs are mostly one colour.
    juce::Colour textColour_;
    std::string textColourOperator_;

    // Where the last text that held more than spaces ended, and whether its last such glyph was
    // left-to-right: a line's pieces are drawn from the left, and a right-to-left word drawn
    // next on that baseline follows left-to-right text in a reader's eyes (PdfTextSpans.h).
    // Forgotten when the coordinates change.
    struct LastText {
        bool known = false;
        float baseline = 0;
        float right = 0;
        bool leftToRight = false;
    };
    LastText lastText_;
    bool followsLeftToRight(float x, float baseline) const;
    void noteText(const fonts::ShapedText& text, float x, float baseline);

    // Where the last opaque fillPath wrote its colour, its path (or its form's placement) and
    // its end in `content`, and its shape's entry with the origin it stood at.
    struct WrittenFill {
        std::size_t start = 0, pathStart = 0, pathEnd = 0, end = 0;
        bool nonZero = true;
        PathForm* form = nullptr; // null when the path is not taken apart or the registry is full
        std::int64_t originX = 0, originY = 0;
        bool placed = false; // drawn by placing the form
    };
    std::optional<WrittenFill> lastFill_;
    // A clip to the outline of that fill, held back, and where its save's "q" ends.
    struct PendingClip {
        WrittenFill fill;
        std::size_t saveEnd = 0;
    };
    std::optional<PendingClip> pendingClip_;
    // The origin a clip for text moved to, in ten-thousandths of a pixel, until it moves back.
    struct Origin {
        std::int64_t x = 0, y = 0;
    };
    std::optional<Origin> textOrigin_;
    // Memory kept between operations: the shape of the path at hand, the merged fill and clip.
    PathShape shape_;
    std::string scratch_;
    // The origin of the text line last set, as a reader computes it from the numbers written.
    struct LineOrigin {
        double x = 0, y = 0;
    };
    // Where the last text object written without an opacity state ends ("ET\n"), and the font,
    // size and line origin in force at its end. Moving the origin writes a "cm", which no text
    // object holds, so a text that goes on in the last one stands at the same origin.
    struct WrittenText {
        std::size_t end = 0;
        int font = -1;
        double size = -1;
        std::optional<LineOrigin> line;
    };
    std::optional<WrittenText> lastTextObject_;
};

} // namespace nolvar::render::detail
