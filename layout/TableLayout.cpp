/*
 * Turns a table block into positioned rows, working out column widths in twips and everything
 * after that in px. collectCellBlocks has to index the document's cell paragraphs first, because
 * autofitColumnWidths and layoutTable both read them through findCellBlocks. layoutTable picks a
 * grid, shrinks it to the available width and lays out each cell's paragraphs at that cell's
 * width. Row heights are settled in two passes, first from cells of one row, then from merged
 * cells, which need the heights of the rows they cover.
 */
#include "layout/TableLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "layout/EngineImpl.h"
#include "layout/ParagraphLayout.h"
#include "layout/TableBytes.h"
#include "model/Tables.h"
#include "model/VerticalMerges.h"

namespace nolvar::layout {

namespace {

constexpr double kDefaultCellMargin = 108.0; // twips

// 96 px and 1440 twips are both one inch, so 1 px is 15 twips.
double pxToTwips(double px) { return px / 96.0 * 1440.0; }

// Half away from zero, saturated: widths measured from huge cells stay within int.
int roundedTwips(double twips)
{
    // NaN is the only value unequal to itself. It and values outside int must be caught before the
    // cast, which is undefined for them.
    if (!(twips == twips)) return 0;
    const double r = std::round(twips);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

// Skips leading white space, then requires the number to use up the text: " 108" gives 108, while
// "108pt", "108 " and "" give nothing. from_chars ignores the locale but accepts "inf" and "nan",
// so the result is also tested for being finite.
std::optional<double> wholeDecimal(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i == text.size()) return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + i, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Row and column follow the last two bars, so different cells get different keys even when the
// table id contains a bar.
std::string cellKey(const std::string& tableId, int row, int column)
{
    return tableId + "|" + std::to_string(row) + "|" + std::to_string(column);
}

} // namespace

double cellMargin(const core::Json& cellMargins, std::string_view key)
{
    const core::Json& v = cellMargins[key];
    std::optional<double> twips;
    // A number that is not finite matches neither branch and so ends at the default margin.
    if (v.isNumber() && std::isfinite(v.number)) twips = v.number;
    else if (v.isString()) twips = wholeDecimal(v.string);
    return twipsToPx(twips ? std::max(*twips, 0.0) : kDefaultCellMargin);
}

bool tableAutofitToContents(const core::Json& props)
{
    const core::Json& autofit = props["autofit"];
    return autofit.isString() && autofit.string == "contents";
}

// Chooses between three cases by the room x. With floors 200 and 200, minimums 400 and 600, and
// preferred widths 1000 and 1400, x = 3000 gives the preferred widths and leaves the rest unused,
// x = 1700 gives 700 and 1000, and x = 700 gives 300 and 400. An x of 0 or less also keeps the
// preferred widths.
std::vector<int> distributeColumnWidths(const std::vector<ColumnWidthRange>& ranges, double x, int minimumWidth)
{
    double sMin = 0, sPref = 0, sFlex = 0, sFloor = 0;
    std::vector<double> minW, prefW;
    for (const auto& r : ranges) {
        // Raising the values here guarantees floor <= minimum <= preferred, so neither
        // interpolation below can run backwards.
        const double mn = std::max(r.minimum, r.floor);
        const double pf = std::max(r.preferred, mn);
        minW.push_back(mn);
        prefW.push_back(pf);
        sMin += mn;
        sPref += pf;
        sFlex += mn - r.floor;
        sFloor += r.floor;
    }
    std::vector<int> widths;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        double w = prefW[i];
        if (x >= sMin) {
            if (x > 0 && sPref > x) w = sPref - sMin > 0 ? minW[i] + (prefW[i] - minW[i]) * (x - sMin) / (sPref - sMin) : minW[i];
        } else if (x > 0) {
            // Below the sum of minimums, what remains above the floors is shared by each column's
            // distance from floor to minimum. With less room than the floors need, f is 0 and the
            // columns stay at their floors, wider together than x.
            const double f = sFlex > 0 ? std::max(x - sFloor, 0.0) / sFlex : 0.0;
            w = ranges[i].floor + (minW[i] - ranges[i].floor) * f;
        }
        // Rounding and the minimum apply to each column alone, so the sum can pass x; layoutTable
        // scales the grid once more.
        widths.push_back(std::max(roundedTwips(w), minimumWidth));
    }
    return widths;
}

// Both maps hold pointers into document->blocks, so they must be rebuilt whenever that list
// changes. Paragraphs are added in document order, which is the order layoutTable stacks them in a
// cell.
void LayoutEngine::Impl::collectCellBlocks()
{
    cellBlocks.clear();
    tableCellBlocks.clear();
    for (const auto& block : document->blocks) {
        if (block.kind != model::BlockKind::Paragraph || !block.cell) continue;
        cellBlocks[cellKey(block.cell->tableId, block.cell->row, block.cell->col)].push_back(&block);
        tableCellBlocks[block.cell->tableId].push_back(&block);
    }
}

const std::vector<const model::Block*>& LayoutEngine::Impl::findCellBlocks(const std::string& tableId, int row,
                                                                           int column) const
{
    // A shared empty list lets a miss return a reference, and looking up with find does not add
    // keys to the map.
    static const std::vector<const model::Block*> none;
    const auto found = cellBlocks.find(cellKey(tableId, row, column));
    return found == cellBlocks.end() ? none : found->second;
}

// Separators keep the label's text and font apart. They also make a present label's signature
// non-empty even when both are empty, so it differs from that of an absent label.
std::u16string LayoutEngine::Impl::labelSignature(const model::Block& paragraph)
{
    const ListLabel label = resolver->listLabel(paragraph);
    if (!label.present) return {};
    return label.text + u'\u001F' + core::utf8ToUtf16(label.format.font) + u'\u001E';
}

// Measures each column twice: its widest line without wrapping becomes the preferred width, its
// widest word or image the minimum. Measuring is in px and the ranges are in twips, so results are
// converted and rounded up before the margins are added.
std::vector<int> LayoutEngine::Impl::autofitColumnWidths(const model::Block& table, double width,
                                                         double horizontalMargins)
{
    const int count = table.table.columnCount();
    const double floor = std::ceil(pxToTwips(horizontalMargins));
    // Starting at the margins gives a column a usable range even if no cell in it is measured.
    std::vector<ColumnWidthRange> ranges(static_cast<std::size_t>(std::max(count, 0)), {floor, floor, floor});
    const model::VerticalMerges merges(table.table);
    for (int i = 0; i < table.table.rowCount(); ++i) {
        for (int j = 0; j < count; ++j) {
            const model::TableCell* cell = table.table.cellAt(i, j);
            // A cell spanning several columns does not show which of them needs its width, so it
            // has no say here.
            if (!cell || merges.covered(i, j) || model::cellColumnSpan(*cell) > 1) continue;
            double widest = 0.0;
            double piece = 0.0;
            for (const model::Block* p : findCellBlocks(table.id, i, j)) {
                const model::ParaFormat para = resolver->paraFormat(*p);
                const double indent = twipsToPx(para.left) + twipsToPx(para.right);
                double line = 0.0;
                for (const auto& run : p->runs) {
                    switch (run.kind) {
                    case model::InlineKind::Tab:
                        line += 48;
                        break;
                    // A break closes the current line; the last line of a paragraph has none and
                    // is counted after the run loop.
                    case model::InlineKind::Break:
                        widest = std::max(widest, line + indent);
                        line = 0;
                        break;
                    case model::InlineKind::Image: {
                        const double w = twipsToPx(run.w);
                        line += w;
                        // An image cannot be wrapped, so it sets a minimum just as a word does.
                        piece = std::max(piece, w + indent);
                        break;
                    }
                    case model::InlineKind::Text:
                    case model::InlineKind::Field:
                    case model::InlineKind::Math: {
                        const SharedFormat shared = resolver->sharedCharFormat(*p, &run);
                        const model::CharFormat& format = shared;
                        line += measurer->textWidth(run.text, format);
                        const std::u16string_view text = run.text;
                        std::size_t from = 0;
                        // Cuts the run at spaces. For "ab  cd" it measures "ab", skips the empty
                        // piece between the two spaces, measures "cd", and stops when from becomes
                        // 7, past the size of 6.
                        while (from <= text.size()) {
                            std::size_t to = text.find(u' ', from);
                            if (to == std::u16string_view::npos) to = text.size();
                            if (to > from)
                                piece = std::max(piece, measurer->textWidth(text.substr(from, to - from), format) + indent);
                            from = to + 1;
                        }
                        break;
                    }
                    default:
                        break;
                    }
                }
                widest = std::max(widest, line + indent);
            }
            auto& range = ranges[static_cast<std::size_t>(j)];
            // With a widest line of 96 px and side margins of 24 px, this gives 1440 + 360 = 1800
            // twips.
            range.preferred = std::max(range.preferred, std::ceil(pxToTwips(widest)) + floor);
            range.minimum = std::max(range.minimum, std::ceil(pxToTwips(piece)) + floor);
        }
    }
    return distributeColumnWidths(ranges, pxToTwips(width), 284);
}

TableLayout LayoutEngine::Impl::layoutTable(const model::Block& block, double width)
{
    TableLayout result;
    const model::Table& table = block.table;
    const core::Json& margins = table.props["cellMargins"];
    const double top = cellMargin(margins, "top");
    const double left = cellMargin(margins, "left");
    const double bottom = cellMargin(margins, "bottom");
    const double right = cellMargin(margins, "right");

    // Fitting to the contents wins over stored columns, and equal shares are the last resort. That
    // last case asks for at least one column even if the table reports none.
    std::vector<int> grid;
    if (tableAutofitToContents(table.props) && table.columnCount() > 0)
        grid = autofitColumnWidths(block, width, left + right);
    else if (!table.cols.empty())
        grid = table.cols;
    else
        grid = model::equalColumnWidths(roundedTwips(pxToTwips(width)), std::max(table.columnCount(), 1));

    std::vector<double> columns;
    double total = 0.0;
    for (const int w : grid) {
        // A stored width of 0 or less still becomes 1 px, so the column boundaries keep rising.
        columns.push_back(std::max(twipsToPx(w), 1.0));
        total += columns.back();
    }
    // The grid only shrinks: 800 px of columns in 600 px are scaled by 0.75, while a narrower
    // table keeps its width and is placed by "align".
    const double scale = (total > width && total > 0) ? width / total : 1.0;
    result.columnX.push_back(0.0);
    for (const double w : columns) result.columnX.push_back(result.columnX.back() + w * scale);
    const double tableWidth = result.columnX.back();
    const std::string align = table.props["align"].isString() ? table.props["align"].string : "left";
    const double free = std::max(width - tableWidth, 0.0);
    result.offsetX = align == "center" ? free * 0.5 : align == "right" ? free : 0.0;
    const int n = static_cast<int>(result.columnX.size()) - 1;

    std::optional<double> emptyHeight;
    // Height of a cell holding one blank paragraph, margins included. It is measured on first use
    // and then reused for the whole table, standing in for merged cells whose real height cannot
    // be given to a single row.
    auto emptyCellHeight = [&]() {
        if (emptyHeight) return *emptyHeight;
        model::CellRef ref;
        ref.tableId = block.id;
        const model::Block blank = model::makeCellParagraph("", block.sec, ref);
        const model::ParaFormat para = resolver->paraFormat(blank);
        double h = spacingPx(para.before) + top + spacingPx(para.after) + bottom;
        for (const auto& line : layoutParagraph(blank, width, *measurer, *resolver, false).lines) h += line.height;
        emptyHeight = h;
        return h;
    };

    const model::VerticalMerges merges(table);
    for (int r = 0; r < table.rowCount(); ++r) {
        const model::TableRow& row = table.rows[static_cast<std::size_t>(r)];
        TableRowLayout rowLayout;
        rowLayout.row = r;
        // A row of many cells would otherwise keep a list nearly twice its size.
        rowLayout.cells.reserve(row.cells.size());
        double h = 0.0;
        for (int i = 0; i < static_cast<int>(row.cells.size()); ++i) {
            const model::TableCell& cell = row.cells[static_cast<std::size_t>(i)];
            // A covered cell gets no CellLayout. If it continues a merge from above, it still
            // holds its row open to the height of an empty cell.
            if (merges.covered(r, i)) {
                if (merges.continuesAbove(r, i)) h = std::max(h, emptyCellHeight());
                continue;
            }
            // Cells past the last grid column have no boundaries to stand between and are dropped.
            if (i >= n) continue;
            // In a grid of 3, a cell at column 2 with span 4 ends at 3 and so spans 1.
            const int end = i + std::min(model::cellColumnSpan(cell), n - i); // i < n, so no overflow
            CellLayout c;
            c.column = i;
            c.columnSpan = end - i;
            c.x = result.offsetX + result.columnX[static_cast<std::size_t>(i)];
            c.width = result.columnX[static_cast<std::size_t>(end)] - result.columnX[static_cast<std::size_t>(i)];
            // Margins wider than the cell would leave no room or a negative width, so the text
            // gets at least 1 px.
            const double textWidth = std::max(c.width - left - right, 1.0);
            double y = top;
            const auto& cellBlocks = findCellBlocks(block.id, r, i);
            c.blocks.reserve(cellBlocks.size());
            for (const model::Block* p : cellBlocks) {
                const model::ParaFormat para = resolver->paraFormat(*p);
                ParagraphLayout laid = layoutParagraph(*p, textWidth, *measurer, *resolver, false);
                y += spacingPx(para.before);
                PageBlock placed;
                placed.blockId = p->id;
                placed.lines.reserve(laid.lines.size());
                for (auto& line : laid.lines) {
                    // c.x already contains offsetX, so the lines need no further shift for the
                    // table's alignment.
                    line.shiftX(c.x + left);
                    line.y = y;
                    y += line.height;
                    placed.lines.push_back(std::move(line));
                }
                y += spacingPx(para.after);
                c.blocks.push_back(std::move(placed));
            }
            y += bottom;
            c.height = y;
            c.rowSpan = table.rowSpanAt(r, i);
            // A cell over several rows asks only for an empty cell's height here; the pass after
            // this loop adds whatever its content still lacks.
            h = std::max(h, c.rowSpan > 1 ? emptyCellHeight() : y);
            c.vAlign = cell.vAlign.empty() ? std::string("top") : cell.vAlign;
            c.fill = core::lenient::stringOr(cell.shading, {});
            c.borders = model::cellBorders(cell);
            rowLayout.cells.push_back(std::move(c));
        }
        // The explicit height is a minimum: taller content still wins.
        if (row.height) h = std::max(h, twipsToPx(*row.height));
        for (auto& c : rowLayout.cells) {
            // Needs the row's height h, so it runs after all cells are laid out. Merged cells are
            // skipped because the rows below them have no height yet.
            if (c.rowSpan > 1 || c.vAlign == "top") continue;
            const double d = h - c.height;
            if (!(d > 0.01)) continue;
            // With 40 px to spare, "bottom" moves the lines down 40 and any other value but "top"
            // moves them 20.
            const double down = c.vAlign == "bottom" ? d : d * 0.5;
            c.alignDown = down;
            for (auto& b : c.blocks)
                for (auto& line : b.lines) line.y += down;
        }
        rowLayout.height = h;
        // Charged before the move below, which takes the cells out of rowLayout.
        core::chargeWork(tableRowBytes(rowLayout));
        result.rows.push_back(std::move(rowLayout));
    }

    // Second pass, possible only once all rows have a height. A merged cell 100 px high over three
    // rows of 20 px lacks 40, so the last of them grows to 60. Growth made for an earlier cell
    // counts for later ones, and a span running past the table stops at its last row.
    const int rowCount = static_cast<int>(result.rows.size());
    for (int i = 0; i < rowCount; ++i) {
        for (const auto& c : result.rows[static_cast<std::size_t>(i)].cells) {
            if (c.rowSpan <= 1) continue;
            const int last = std::min(i + c.rowSpan - 1, rowCount - 1);
            double spanned = 0.0;
            for (int k = i; k <= last; ++k) spanned += result.rows[static_cast<std::size_t>(k)].height;
            if (c.height > spanned) result.rows[static_cast<std::size_t>(last)].height += c.height - spanned;
        }
    }
    // Summed last, so that the growth from merged cells is included.
    for (const auto& r : result.rows) result.height += r.height;
    return result;
}

} // namespace nolvar::layout
