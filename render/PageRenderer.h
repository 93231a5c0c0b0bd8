// The page renderer: one laid-out page of a document painted on a Canvas, the same code for
// page images and PDF pages. renderPage decides what is painted, in which order, in which
// layers and under which clips, and hands each element to its painter (text runs, diagrams and
// shadows, paragraph decoration and tables, watermark, page border, squiggles, equations).
//
// Paint order: page colour (clip to the page) · watermark · header/footer images behind text ·
// body band (clipped to it, optionally dimmed: behind images, column rules, tables, diagrams,
// lines, front images) · header and footer text · footnote separator and footnotes · endnotes ·
// page border · squiggles when not printing. Horizontal layout positions are from the left
// margin; the renderer adds it. Every save has its restore and every layer its end.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/JuceMeasurer.h"
#include "layout/Page.h"
#include "model/Document.h"
#include "render/Borders.h"
#include "render/Canvas.h"
#include "render/LabelWraps.h"
#include "render/PaintOptions.h"

namespace nolvar::render::detail {

void renderPage(Canvas& canvas, const model::Document& document, const layout::Page& page,
                const PaintOptions& options, fonts::JuceMeasurer& measurer, const ImageResolver& imageResolver);

enum class LinePass { Behind = 0, Text = 1, Front = 2 };

// A CSS text-shadow entry; without its own colour it takes the run's fill colour.
struct TextShadow {
    float dx = 0;
    float dy = 0;
    float blur = 0;
    juce::Colour colour;
    bool hasColour = false;
};

// A blurred shadow costs W x H x (2R + 1) x 2 multiply-adds; past these it is drawn unblurred
// at half alpha, as is a mask over the pixel cap.
inline constexpr double kShadowMaskPixelCap = 16'000'000.0;
inline constexpr double kShadowBlurWorkCap = 2.0e9;
inline constexpr double kPageBlurWorkCap = 1.0e10;
// Shapes drawn of one diagram; the rest are left out. The layout gives a shape per item, and a
// diagram of hundreds of thousands of items shows nothing a reader could tell apart on a page.
inline constexpr std::size_t kMaxDiagramShapesDrawn = 10000;

class PageRenderer {
public:
    PageRenderer(Canvas& canvas, const model::Document& document, const layout::Page& page,
                 const PaintOptions& options, fonts::JuceMeasurer& measurer, const ImageResolver& imageResolver);

    void paint();

    void paintFloatsBehind();
    void paintBody();
    void paintBlocks(const layout::PageArea& area, bool withBehind);
    void paintLine(const layout::LayoutLine& line, LinePass pass);
    void paintImage(const std::string& mediaId, const juce::Rectangle<float>& rect);
    const model::MediaItem* findMedia(const std::string& mediaId) const;

    // Text runs (TextRuns.cpp). A drop cap passes its ascent: its baseline then hangs that far
    // below the line's top instead of sitting on the line's baseline. A piece of a line at a
    // right-to-left level passes `rightToLeft`; a fragment its context (LineFragment::context).
    void paintTextRun(double x, std::u16string_view text, const model::CharFormat& format, double justifyExtra,
                      bool centred, const layout::LayoutLine& line, double dropCapAscent = 0,
                      bool rightToLeft = false, const layout::TextContext* context = nullptr);
    void drawTextLine(float x1, float x2, float y, float thickness, const std::string& style, juce::Colour colour);
    void paintTabMark(const layout::LineFragment& tab, const layout::LayoutLine& line);
    void paintParagraphMark(const layout::LayoutLine& line);

    // Diagrams and shadows (Diagrams.cpp).
    void paintDiagram(const layout::PlacedDiagram& diagram);
    void paintShape(const layout::DiagramShape& shape, const juce::Rectangle<float>& rect);
    // A box label's lines within maxWidth, wrapped afresh; paintShape asks labelWraps first.
    std::vector<std::u16string> wrapShapeText(const std::u16string& text, const fonts::FontSpec& spec, double maxWidth);
    void paintShadow(const juce::Path& path, float dx, float dy, float blur, juce::Colour colour);

    // Paragraph shading and borders (ParagraphDecor.cpp); drawBorderLine is Borders.h's.
    void drawBorderLine(const juce::Rectangle<float>& rect, bool horizontal, BorderKind kind, juce::Colour colour);
    void paintParagraphDecor(const layout::LayoutLine& line);

    // Table rows (Tables.cpp): the fills of every row of the page, then each row's grid lines
    // and borders in page order. Sides are 0 top, 1 left, 2 bottom, 3 right.
    void paintTables();
    void paintTableFills(const layout::PlacedTable& row);
    void paintTableLines(const layout::PlacedTable& row);
    // The page's row of the same table `delta` rows away that touches `row`, or null.
    const layout::PlacedTable* adjacentRow(const layout::PlacedTable& row, int delta);
    // The drawn border of the neighbouring cell facing that side of the cell; above and below,
    // the widest among the overlapping cells.
    std::optional<model::Border> neighbourBorder(const layout::PlacedTable& row, std::size_t cellIndex, int side);
    // The row's height plus those of the rows a spanning cell covers on this page.
    double cellHeight(const layout::PlacedTable& row, const layout::PlacedCell& cell);

    // Page-level decoration (Watermark.cpp, PageBorder.cpp, Squiggles.cpp) and equations
    // (Equations.cpp).
    void paintWatermark();
    void paintPageBorder();
    void paintSquiggles();
    void paintMath(const layout::LineFragment& fragment, const layout::LayoutLine& line);

    struct IndexedRow {
        const layout::PlacedTable* row = nullptr;
        bool cellsInOrder = false; // cells stand left to right: overlaps are found by bisection
    };

    Canvas& canvas;
    const model::Document& document;
    const layout::Page& page;
    const PaintOptions& options;
    fonts::JuceMeasurer& measurer;
    const ImageResolver& imageResolver;
    bool showRevisions = true;
    float contentLeft = 0;
    double blurWork = 0; // multiply-adds spent on shadows of this page
    double blurWorkCap = kPageBlurWorkCap;
    LabelWraps ownLabelWraps;
    LabelWraps& labelWraps; // options.labelWraps, else ownLabelWraps

private:
    // The font of diagram box labels at one size, found once a page.
    struct BoxFont {
        bool valid = false;
        fonts::FontSpec spec;
        layout::FontMetrics metrics;
    };
    const BoxFont& boxFont(double sizePx);
    BoxFont boxFont_;

    void indexTableRows();
    const IndexedRow* adjacentIndexed(const layout::PlacedTable& row, int delta);

    // The page's table rows by (table id, row), in page order; built on first use. The keys
    // borrow the page's strings.
    std::map<std::pair<std::string_view, int>, std::vector<IndexedRow>> tableRows;
    bool tableRowsIndexed = false;
};

// The outlines of a shaped run's glyphs with the run's origin at (x, y).
juce::Path glyphsToPath(const fonts::ShapedText& text, float x, float y);
// One of seven colours, chosen by a hash of the UTF-16 name.
juce::Colour authorColour(std::string_view author);
// A CSS text-shadow list; invalid pieces and pieces without two or three lengths are dropped.
std::vector<TextShadow> parseTextShadow(std::string_view text);
// A number with an optional "px"; only finite values.
std::optional<float> parsePixelLength(std::string_view text);

// Alpha of `mask` blurred with a Gaussian of `sigma`, as `colour`.
juce::Image gaussianBlur(const juce::Image& mask, float sigma, juce::Colour colour);
// 2R + 1 normalised weights, R = max(1, ceil(3 sigma)).
std::vector<float> gaussianKernel(float sigma);
inline int gaussianRadius(double sigma) { return sigma * 3.0 >= 1.0 ? static_cast<int>(std::ceil(sigma * 3.0)) : 1; }

} // namespace nolvar::render::detail
