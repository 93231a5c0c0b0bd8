// The laid-out page model: what a layout produces and the painters, the PDF and PNG export and
// the pages report read. Every record is a plain value; equation boxes and diagram shapes are
// shared and immutable.
//
// Lines are copied from the measure cache onto pages, so a fragment stays small: its text is a
// stretch of its run's text shared with the paragraph's other fragments (`SharedText`), and its
// format is shared by every fragment of its run (`SharedFormat`).
//
// Lengths are px (96 per inch). Vertical positions are from the page's top edge, growing
// downwards; horizontal positions of lines, fragments, labels, decorations, hyphens, cells and
// diagrams are from the page's left margin, column offsets included. Until a line is placed
// (inside a paragraph layout or a measure cache entry) its x values are from the left edge of
// the width it was laid out at and its y from the paragraph's top. A floating image's y is
// from the top of the line that carries it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Diagram.h"
#include "layout/EquationLayout.h"
#include "layout/SectionGeometry.h"
#include "layout/SharedFormat.h"
#include "layout/SharedText.h"
#include "layout/WordContext.h"
#include "model/BoxedOptional.h"
#include "model/Props.h"

namespace nolvar::layout {

enum class FragmentKind : std::int32_t { Text = 0, Tab = 1, Image = 2, Field = 3, Equation = 4, DropCap = 5 };

// How a picture in a line stands: in the text, or alone on its line (wrapped top and bottom).
enum class ImageWrap : std::uint8_t { Inline = 0, TopAndBottom = 1 };

struct LineFragment {
    FragmentKind kind = FragmentKind::Text;
    int run = 0;   // index in Block::runs (0 for a drop cap)
    int start = 0; // paragraph positions, end exclusive
    int end = 0;
    SharedText text; // the units [start, end) as the run holds them; a field's whole text
    double x = 0.0;
    double width = 0.0; // a tab's is the gap to its stop; justified text includes its spacing
    SharedFormat format;
    double spaceExtra = 0.0; // added after every U+0020 and U+00A0 when drawn
    double height = 0.0;     // Image: stands on the baseline
    std::string mediaId;
    std::u16string alt;
    std::shared_ptr<const MathBox> box;
    double ascent = 0.0; // Equation
    double descent = 0.0;
    double dropCapAscent = 0.0;
    // Text: a piece of a bidirectional line at a right-to-left level, drawn right to left even
    // when it holds no right-to-left letter (the punctuation of a Hebrew sentence in a run of
    // its own).
    bool rightToLeft = false;
    ImageWrap wrap = ImageWrap::Inline; // Image
    // Text: what the words at its ends continue into in the runs beside it, where a script
    // reaches across runs (Arabic letters join); it was measured in it and is drawn in it. Null
    // for nearly all text, Latin always.
    std::shared_ptr<const WordContext> context;
};

// Paragraph borders and shading drawn with a line.
struct LineDecoration {
    double decorationX = 0.0;
    double decorationWidth = 0.0;
    std::string shading; // empty or "auto": no fill
    model::BorderSet borders;
    std::array<double, 4> borderWidths{}; // top, left, bottom, right
    bool firstLine = false;
    bool lastLine = false;
};

struct LineHyphen {
    double hyphenX = 0.0; // right edge of the line's last fragment
    double hyphenWidth = 0.0;
    SharedFormat hyphenFormat;
};

struct LineLabel {
    std::u16string text;
    model::CharFormat format;
    double x = 0.0;
    double width = 0.0;
};

struct LineDropCap {
    std::string mode; // "in-text" or "in-margin"
    int lines = 0;    // 2..10
};

// A floating image, carried by the first line of its paragraph.
struct AnchoredObject {
    std::string wrap; // never "inline" or "topAndBottom"
    std::string alignH;
    double x = 0.0;
    double y = 0.0; // from the carrying line's top
    double width = 0.0;
    double height = 0.0;
    std::string relH;
    std::string relV;
    std::string alignV;
    double dx = 0.0;
    double dy = 0.0;
    std::string mediaId;
    std::u16string alt;
    int run = 0;
    int start = 0;
    int end = 0;
};

struct LayoutLine {
    std::string blockId;
    int start = 0;
    int end = 0;
    double y = 0.0;
    double height = 0.0;
    double baseline = 0.0; // from y
    std::vector<LineFragment> fragments; // never empty
    bool paragraphEnd = false;
    bool startsPage = false;
    bool startsColumn = false;
    int column = 0;
    // Few lines carry a decoration or a label: boxed, an absent one costs a pointer.
    model::BoxedOptional<LineDecoration> decoration;
    std::optional<LineHyphen> hyphen;
    model::BoxedOptional<LineLabel> label;
    std::vector<AnchoredObject> objects;
    std::optional<LineDropCap> dropCap;

    // Moves everything horizontal by dx: fragments, label, floating images, decoration, hyphen.
    void shiftX(double dx);
    // Positions the floating images that name a reference box ("page" or the margin box) in it,
    // once the line has its place on a page; the others keep their paragraph position.
    void placeAnchoredObjects(const SectionGeometry& geometry);
    // Puts a line of a table cell, measured from its row's top and its table's left, on a page of
    // `geometry`: the row's top at `rowY`, the table's left at `columnX` in the page's first
    // column, its floating images placed there.
    void placeInRow(double rowY, double columnX, const SectionGeometry& geometry);
};

// The text the painters draw for a text fragment of `line`: all of it, except a soft hyphen
// that ends a line showing a hyphen, which that hyphen stands for (a reader of the page then
// finds "inter-", as after any hyphenation break).
std::u16string_view drawnText(const LayoutLine& line, const LineFragment& fragment);

struct PageBlock {
    std::string blockId;
    std::vector<LayoutLine> lines;
    bool repeated = false; // a table header row repeated on a continuation page or column
};

struct PageArea {
    std::vector<PageBlock> blocks;
    double top = 0.0;
};

// The rule between two columns of a stretch of a page that a continuous section start ended:
// the page's own column fields describe only its last stretch.
struct ColumnRule {
    double x = 0.0; // content-relative, the middle of the gap
    double top = 0.0;
    double bottom = 0.0;
};

struct PlacedCell {
    double x = 0.0;
    double width = 0.0;
    std::string fill;
    int column = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    model::BorderSet borders;
};

// One row of a table on one page.
struct PlacedTable {
    std::string tableId;
    int row = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    std::vector<PlacedCell> cells;
    std::string borders;
    std::string borderColor;
    std::vector<double> columnX;
    int rowCount = 0;
};

struct PlacedDiagram {
    std::string blockId;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    DiagramShapes shapes;
};

struct Page {
    int pageNumber = 0;
    std::string sectionId;
    double width = 0.0;
    double height = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    double marginLeft = 0.0;
    double bodyTop = 0.0;
    double bodyBottom = 0.0;
    std::vector<PageBlock> body;
    int columnCount = 1;
    double columnSpacing = 0.0;
    std::vector<double> columnWidths;
    std::vector<double> columnX;
    bool columnSeparator = false;
    // Where the columns start: the body's top, or below what a continuous section start left
    // above them (the rule between columns begins there).
    double columnTop = 0.0;
    std::vector<ColumnRule> earlierColumnRules; // top to bottom
    std::vector<PlacedTable> tables;
    std::vector<PlacedDiagram> diagrams;
    std::optional<PageArea> header;
    std::optional<PageArea> footer;
    std::optional<PageArea> footnotes;
    std::optional<PageArea> endnotes; // the pages after the body's end that endnotes fill
    double footnotesHeight = 0.0;
};

// The gap between the body and a page's footnote band.
inline constexpr double kFootnoteGap = 14.0;
// How far a line, row or diagram may pass the room left and still fit.
inline constexpr double kPageFitTolerance = 0.01;

// The body's bottom less the footnotes reserved on the page and their gap.
double pageAvailableBottom(const Page& page);
// Whether anything takes room in the page's body: a body block, a table row or a diagram. A
// row without cell paragraphs or a diagram fills no body block, yet the page is not empty.
bool pageHasContent(const Page& page);
// The lowest bottom of the body's lines, table rows and diagrams; `bodyTop` when there is none.
double pageContentBottom(const Page& page);

// Engine-internal, one per page.
struct PageFurniture {
    std::string headerKey;
    std::string footerKey;
    double headerTop = 0.0;
    double footerTop = 0.0;
    std::vector<std::size_t> noteIndices;
    // A footnote longer than the room under the body continues on the next page: the first
    // note of the list starts at this line of it, and the last one ends before `lastNoteEnd`
    // (-1: at its end). Lines count through the note's paragraphs.
    int firstNoteFrom = 0;
    int lastNoteEnd = -1;
};

// Engine-internal: one entry per laid-out line.
struct BlockLocation {
    int page = 0;
    int area = 0; // 0 body, 1 notes, 2 header, 3 footer
    const LayoutLine* line = nullptr;
};

} // namespace nolvar::layout
