// Pagination: the measured body blocks flowed onto pages and into columns. Nothing is measured
// here: lines, rows and diagrams come from the measure cache and are only placed.
#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>

#include "core/Check.h"
#include "core/LenientJson.h"
#include "layout/EngineImpl.h"
#include "layout/HeadersFooters.h"
#include "layout/LineBytes.h"
#include "layout/MergedLines.h"
#include "layout/Notes.h"
#include "layout/ParagraphLayout.h"
#include "layout/RowSplit.h"
#include "layout/TableBytes.h"

namespace nolvar::layout {

SectionGeometry LayoutEngine::Impl::startPage(const model::Section& section)
{
    core::chargeWork(kPageRecordBytes);
    SectionGeometry g = layoutGeometry(section, view);
    const int n = static_cast<int>(pages.size()) + 1;
    if (pages.empty() || sectionFirstPageOf != section.id) {
        sectionFirstPage = n;
        sectionFirstPageOf = section.id;
    }
    std::string headerKey = headerFooterKey(headerFooterBlocks, section, "header", n, sectionFirstPage);
    std::string footerKey = headerFooterKey(headerFooterBlocks, section, "footer", n, sectionFirstPage);
    const double headerHeight = headerKey.empty() ? 0.0 : headerFooterHeight(headerKey, g);
    const double footerHeight = footerKey.empty() ? 0.0 : headerFooterHeight(footerKey, g);
    const double headerTop = twipsToPx(section.page.headerDist);
    const double footerTop = g.pageHeight - twipsToPx(section.page.footerDist) - footerHeight;

    Page page;
    page.pageNumber = n;
    page.sectionId = section.id;
    page.width = g.pageWidth;
    page.height = g.pageHeight;
    page.marginTop = g.marginTop;
    page.marginRight = g.marginRight;
    page.marginBottom = g.marginBottom;
    page.marginLeft = g.marginLeft;
    page.bodyTop = std::max(headerTop + headerHeight, g.marginTop);
    const double end = footerHeight != 0.0 ? std::min(g.bodyBottom, footerTop) : g.bodyBottom;
    page.bodyBottom = std::max(end, page.bodyTop + 1.0);
    page.columnCount = g.columnCount;
    page.columnSpacing = g.columnSpacing;
    page.columnWidths = g.columnWidths;
    page.columnX = g.columnX;
    page.columnSeparator = g.columnSeparator;
    page.columnTop = page.bodyTop;
    pages.push_back(std::move(page));
    furniture.push_back({std::move(headerKey), std::move(footerKey), headerTop, footerTop, {}});
    return g;
}

namespace {

std::string bordersText(const core::Json& props)
{
    const core::Json& borders = props["borders"];
    return borders.isString() && !borders.asString().empty() ? borders.asString() : std::string("grid");
}

// One pagination's cursor and what it remembers of the previous block.
class Paginator {
public:
    explicit Paginator(LayoutEngine::Impl& engine) : e_(engine) {}

    void run(const std::vector<const model::Block*>& flow)
    {
        for (const model::Block* block : flow) place(*block);
        if (e_.pages.empty()) openPage(e_.sectionOf(nullptr));
        // Footnote lines still to show get pages of their own after the body's end.
        while (!carried_.empty()) openPage(e_.sectionById(page().sectionId));
    }

private:
    LayoutEngine::Impl& e_;
    std::optional<std::string> sectionId_;
    SectionGeometry geometry_;
    double y_ = 0.0;
    double pendingAfter_ = 0.0;
    int column_ = 0;
    double columnX_ = 0.0;
    // Where a column of this page starts: the body's top, or below what a continuous section
    // start left above it.
    double columnTop_ = 0.0;
    // Nothing but repeated header rows stands in the current column yet: what comes first
    // there stays however tall it is, as it could not fit anywhere else.
    bool columnEmpty_ = true;
    std::optional<std::string> previousStyle_;
    bool previousContextual_ = false;
    // Blocks placed so far by id: the measure cache's occurrence of the next one.
    std::unordered_map<std::string, int> occurrences_;
    // Footnotes that did not fit their page's band, to go first in the next page's band: the
    // first from line `carriedFrom_` on, the others whole.
    std::vector<std::size_t> carried_;
    int carriedFrom_ = 0;
    double carriedHeight_ = 0.0;

    // Blocks measured again at the width of a column they moved to (columns of unequal
    // widths); they live as long as the pagination, since placing reads them while it runs.
    std::deque<ParagraphLayout> relaidParagraphs_;
    std::deque<TableLayout> relaidTables_;

    Page& page() { return e_.pages.back(); }

    double columnWidth() const
    {
        const auto c = static_cast<std::size_t>(column_);
        return c < geometry_.columnWidths.size() ? geometry_.columnWidths[c] : geometry_.firstColumnWidth;
    }

    static bool sameWidth(double a, double b) { return std::abs(a - b) <= kMeasureReuseTolerance; }

    // A continuous section on paper of another size or orientation cannot share the page: its
    // lines would run past the page's edge. It starts a page, as a new-page section does.
    static bool samePaper(const SectionGeometry& g, const Page& p)
    {
        return std::abs(g.pageWidth - p.width) < 0.01 && std::abs(g.pageHeight - p.height) < 0.01;
    }

    // The paragraph's lines from `from` on at the current column's width.
    const std::vector<LayoutLine>& relayLines(const model::Block& block, const model::Section& section, int from,
                                              int linesBefore)
    {
        relaidParagraphs_.push_back(layoutParagraphFrom(block, columnWidth(), *e_.measurer, *e_.resolver,
                                                        section.hyphenation.value_or(false), from, linesBefore));
        return relaidParagraphs_.back().lines;
    }

    void openPage(const model::Section& section)
    {
        // A page that continued footnotes fill holds only them; the body goes on below the
        // band of the first page they leave room on.
        do {
            geometry_ = e_.startPage(section);
            y_ = columnTop_ = page().bodyTop;
            columnEmpty_ = true;
            pendingAfter_ = 0.0;
            column_ = 0;
            columnX_ = 0.0;
            if (carried_.empty()) return;
            PageFurniture& furniture = e_.furniture.back();
            furniture.noteIndices = std::move(carried_);
            furniture.firstNoteFrom = carriedFrom_;
            page().footnotesHeight = carriedHeight_;
            carried_.clear();
            carriedFrom_ = 0;
            carriedHeight_ = 0.0;
        } while (cutBand(page().bodyTop));
    }

    // When the page's footnotes pass the room below `bodyEnd`, keeps the lines that fit (at
    // least one) and carries the rest to the next page; whether it cut.
    bool cutBand(double bodyEnd)
    {
        Page& p = page();
        PageFurniture& furniture = e_.furniture.back();
        const double room = p.bodyBottom - bodyEnd - kFootnoteGap;
        if (p.footnotesHeight <= room + kPageFitTolerance) return false;
        auto& list = furniture.noteIndices;
        double used = 0.0;
        bool first = true;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const NoteLayout& note = e_.notes[list[k]];
            const int from = k == 0 ? furniture.firstNoteFrom : 0;
            int index = 0;
            for (const auto& paragraph : note.paragraphs) {
                const int count = static_cast<int>(paragraph.lines.size());
                if (index + count <= from) {
                    index += count;
                    continue;
                }
                for (int i = std::max(from - index, 0); i < count; ++i) {
                    const double height = paragraph.lines[static_cast<std::size_t>(i)].height;
                    if (!first && used + height > room + kPageFitTolerance) {
                        const int line = index + i;
                        carried_.assign(list.begin() + static_cast<std::ptrdiff_t>(k), list.end());
                        carriedFrom_ = line;
                        carriedHeight_ = p.footnotesHeight - used;
                        if (line == from && k > 0) {
                            list.resize(k);
                            furniture.lastNoteEnd = -1;
                        } else {
                            list.resize(k + 1);
                            furniture.lastNoteEnd = line;
                        }
                        p.footnotesHeight = used;
                        return true;
                    }
                    used += height;
                    first = false;
                }
                index += count;
            }
        }
        return false;
    }

    void nextColumn(const model::Section& section)
    {
        if (column_ + 1 < geometry_.columnCount && static_cast<std::size_t>(column_ + 1) < geometry_.columnX.size()) {
            ++column_;
            columnX_ = geometry_.columnX[static_cast<std::size_t>(column_)];
            y_ = columnTop_;
            columnEmpty_ = true;
            return;
        }
        openPage(section);
    }

    void startSection(const model::Section& section)
    {
        if (!e_.pages.empty() && sectionId_ && *sectionId_ == section.id) return;
        const bool continuous = !e_.pages.empty() && section.start == "continuous" && !page().body.empty();
        const SectionGeometry g = continuous ? layoutGeometry(section, e_.view) : SectionGeometry{};
        if (continuous && samePaper(g, page())) {
            geometry_ = g;
            Page& p = page();
            const double stretchBottom = pageContentBottom(p);
            if (p.columnCount > 1 && p.columnSeparator)
                for (std::size_t i = 1; i < static_cast<std::size_t>(p.columnCount) && i < p.columnX.size(); ++i)
                    p.earlierColumnRules.push_back({p.columnX[i] - p.columnSpacing * 0.5, columnTop_, stretchBottom});
            p.columnCount = geometry_.columnCount;
            p.columnSpacing = geometry_.columnSpacing;
            p.columnWidths = geometry_.columnWidths;
            p.columnX = geometry_.columnX;
            p.columnSeparator = geometry_.columnSeparator;
            column_ = 0;
            columnX_ = 0.0;
            // The new columns start below everything on the page, not over it, and below the
            // spacing after its last paragraph: every column starts there, not the first alone.
            y_ = columnTop_ = p.columnTop = stretchBottom + pendingAfter_;
            pendingAfter_ = 0.0;
            e_.sectionFirstPage = p.pageNumber;
            e_.sectionFirstPageOf = section.id;
        } else {
            openPage(section);
        }
        sectionId_ = section.id;
    }

    void place(const model::Block& block)
    {
        const model::Section& section = e_.sectionOf(&block);
        startSection(section);
        const model::ParaFormat para = e_.resolver->paraFormat(block);
        double before = spacingPx(para.before);
        const double after = spacingPx(para.after);
        const bool isParagraph = block.kind == model::BlockKind::Paragraph;
        std::optional<std::string> style;
        if (isParagraph) {
            style = paragraphStyleName(block);
            if (previousStyle_ && *previousStyle_ == *style) {
                if (para.contextualSpacing) before = 0.0;
                if (previousContextual_) pendingAfter_ = 0.0;
            }
            if (para.pageBreakBefore && pageHasContent(page())) openPage(section);
        }
        if (!page().body.empty()) y_ += before + pendingAfter_;
        previousStyle_ = std::move(style);
        previousContextual_ = isParagraph && para.contextualSpacing;

        CachedBlockLayout* cached = e_.cachedBlock(block.id, occurrences_[block.id]++);
        if (block.kind == model::BlockKind::Table) {
            if (cached && cached->kind == 1) placeTable(block, cached->table, cached->width, section);
        } else if (block.kind == model::BlockKind::SmartArt) {
            placeDiagram(block, cached && cached->kind == 2 ? cached : nullptr, section);
        } else if (cached && cached->kind == 0) {
            placeLines(block, cached->lines, cached->width, section);
        }
        pendingAfter_ = after;
    }

    // The height a set of newly referenced footnotes needs below the body, gap included.
    double noteExtra(const std::vector<std::size_t>& refs)
    {
        double extra = 0.0;
        for (const std::size_t index : refs) extra += e_.notes[index].height;
        if (!refs.empty() && page().footnotesHeight == 0.0) extra += kFootnoteGap;
        return extra;
    }

    // Whether `height` of body fits below the cursor with the footnotes `refs` it references
    // newly: all of them, or else the first line of the first, which then starts on this page
    // and goes on in the next page's band. Not while this page's band is cut already: the notes
    // referenced below that cut all go to the next page.
    bool fitsWithNotes(double height, const std::vector<std::size_t>& refs)
    {
        const double bottom = pageAvailableBottom(page()) + kPageFitTolerance;
        if (y_ + height + noteExtra(refs) <= bottom) return true;
        if (refs.empty() || !carried_.empty()) return false;
        const double first = firstNoteLine(e_.notes[refs.front()]);
        if (first < 0.0) return false;
        const double gap = page().footnotesHeight == 0.0 ? kFootnoteGap : 0.0;
        return y_ + height + gap + first <= bottom;
    }

    // The height of a note's first line; negative when it has none.
    static double firstNoteLine(const NoteLayout& note)
    {
        for (const NoteParagraph& paragraph : note.paragraphs)
            if (!paragraph.lines.empty()) return paragraph.lines.front().height;
        return -1.0;
    }

    void reserveNotes(const std::vector<std::size_t>& refs)
    {
        for (const std::size_t index : refs) {
            e_.notes[index].placed = true;
            // Once this page's band was cut, later notes follow the continued one.
            if (!carried_.empty()) {
                carried_.push_back(index);
                carriedHeight_ += e_.notes[index].height;
                continue;
            }
            e_.furniture.back().noteIndices.push_back(index);
            page().footnotesHeight += e_.notes[index].height;
        }
        if (!refs.empty()) cutBand(y_);
    }

    void placeLines(const model::Block& block, std::vector<LayoutLine>& measured, double measuredWidth,
                    const model::Section& section)
    {
        // A block is measured at its section's first column width; in a column of another width
        // it is laid out again there, and again from the line that moves on to a column of
        // another width.
        const std::vector<LayoutLine>* lines = &measured;
        double width = measuredWidth;
        if (!sameWidth(width, columnWidth())) {
            lines = &relayLines(block, section, 0, 0);
            width = columnWidth();
        }
        bool blockOpen = false; // the block has a PageBlock in the current column
        int placed = 0;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const LayoutLine* cached = &(*lines)[i];
            std::vector<std::size_t> refs = e_.collectNoteRefs(block, *cached);
            const bool fits = !pageHasContent(page()) || fitsWithNotes(cached->height, refs);
            bool moved = false;
            if (cached->startsPage && pageHasContent(page())) {
                openPage(section);
                moved = true;
            } else if ((cached->startsColumn && !page().body.empty()) || !fits) {
                nextColumn(section);
                moved = true;
            }
            if (moved) {
                blockOpen = false;
                if (!sameWidth(width, columnWidth())) {
                    lines = &relayLines(block, section, cached->start, placed);
                    width = columnWidth();
                    i = 0;
                    cached = &lines->front();
                    refs = e_.collectNoteRefs(block, *cached);
                }
            }
            if (!blockOpen) {
                core::chargeWork(kPageBlockBytes + block.id.size());
                page().body.push_back({block.id, {}, false});
                blockOpen = true;
            }
            // A line taken from the measured ones keeps its fragments: only its place is new.
            if (e_.pagesTakeLines && lines == &measured) core::chargeWork(kLineSlotBytes);
            else chargeLine(*cached);
            std::vector<LayoutLine>& placedLines = page().body.back().lines;
            LayoutLine& line = e_.pagesTakeLines && lines == &measured
                                   ? placedLines.emplace_back(std::move(measured[i]))
                                   : placedLines.emplace_back(*cached);
            line.y = y_;
            line.column = column_;
            line.shiftX(columnX_);
            line.placeAnchoredObjects(geometry_);
            y_ += line.height;
            columnEmpty_ = false;
            ++placed;
            reserveNotes(refs);
        }
        if (e_.pagesTakeLines) {
            measured.clear();
            measured.shrink_to_fit();
        }
    }

    void placeDiagram(const model::Block& block, const CachedBlockLayout* cached, const model::Section& section)
    {
        std::optional<DiagramLayout> relaid;
        auto measureInColumn = [&] {
            if (cached && !sameWidth(cached->width, columnWidth())) relaid = layoutDiagram(block, columnWidth());
        };
        measureInColumn();
        double height = relaid ? relaid->height : cached ? cached->diagramHeight : 0.0;
        if (pageHasContent(page()) && y_ + height > pageAvailableBottom(page()) + kPageFitTolerance) {
            nextColumn(section);
            relaid.reset();
            measureInColumn();
            height = relaid ? relaid->height : cached ? cached->diagramHeight : 0.0;
        }
        PlacedDiagram diagram;
        diagram.blockId = block.id;
        diagram.x = columnX_;
        diagram.y = y_;
        if (cached) {
            diagram.width = std::min(columnWidth(), relaid ? relaid->width : cached->diagramWidth);
            diagram.shapes = relaid ? std::move(relaid->shapes) : cached->shapes;
        }
        diagram.height = height;
        page().diagrams.push_back(std::move(diagram));
        y_ += height;
        columnEmpty_ = false;
    }

    static constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);

    // A cell merged over the rows below it, as placed on one page or column: its blocks there
    // (indices into the page's body, lines at page positions), or, carried past a break, its
    // remaining lines with y from their first one; below those, in both, the lines no page
    // holds yet (`rest`), which a page takes only as far as it may keep them.
    struct MergedCell {
        int firstRow = 0;
        int lastRow = 0;
        PlacedCell cell;
        double columnX = 0.0; // the column's x where `cell` and the lines were placed
        double padding = 0.0; // from the row's top to the cell's first line
        double below = 0.0;   // from the cell's last line to its bottom
        std::vector<std::size_t> placed;
        std::vector<PageBlock> blocks;
        // Placed first in its column: a first line there taller than the column stays.
        bool top = false;
        MergedLines rest;
        // The cell's block (its index in `rest`) whose lines the last of `placed` or `blocks`
        // holds: the rest's next line goes on in it when it is of the same block.
        std::size_t lastSource = kNoBlock;
        // On the page where the cell was placed first, its blocks without lines stand in the
        // body with the others; a break takes them away.
        bool first = true;
    };

    struct TableContext {
        const model::Block* block = nullptr;
        const TableLayout* layout = nullptr;
        std::string borders;
        std::string borderColor;
        // Cell paragraphs by id, for their note references; filled only when there are notes.
        std::unordered_map<std::string, const model::Block*> paragraphs;
        // Cells merged down that the current page or column holds: a break before their last
        // row takes their lines below it to the rows that go on past the break.
        std::vector<MergedCell> open;
        std::vector<MergedCell> carried;
        // Paragraphs of merged cells taken into their last row: their notes went with the
        // cell's first row.
        std::unordered_set<std::string> folded;
        // The measured rows whose lines the pages take instead of copying (a layout made once),
        // all but the header rows, which are placed again on every page the table runs over.
        TableLayout* takenFrom = nullptr;
        int headers = 0;
    };

    std::vector<std::size_t> rowNoteRefs(const TableContext& table, const TableRowLayout& row) const
    {
        std::vector<std::size_t> refs;
        if (table.paragraphs.empty()) return refs;
        for (const auto& cell : row.cells)
            for (const auto& cellBlock : cell.blocks) {
                const auto paragraph = table.paragraphs.find(cellBlock.blockId);
                if (paragraph == table.paragraphs.end() || table.folded.count(cellBlock.blockId) != 0) continue;
                for (const auto& line : cellBlock.lines)
                    for (const std::size_t index : e_.collectNoteRefs(*paragraph->second, line))
                        if (std::find(refs.begin(), refs.end(), index) == refs.end()) refs.push_back(index);
            }
        return refs;
    }

    const TableLayout& relayTable(const model::Block& block)
    {
        relaidTables_.push_back(e_.layoutTable(block, columnWidth()));
        return relaidTables_.back();
    }

    void placeTable(const model::Block& block, TableLayout& measured, double measuredWidth,
                    const model::Section& section)
    {
        double width = measuredWidth;
        const TableLayout* layout = &measured;
        if (!sameWidth(width, columnWidth())) {
            layout = &relayTable(block);
            width = columnWidth();
        }
        TableContext table{&block, layout, bordersText(block.table.props),
                           core::lenient::stringOr(block.table.props["borderColor"], {}), {}, {}, {}, {}};
        if (!e_.notes.empty())
            if (const auto cells = e_.tableCellBlocks.find(block.id); cells != e_.tableCellBlocks.end())
                for (const model::Block* paragraph : cells->second) table.paragraphs.emplace(paragraph->id, paragraph);

        const std::vector<TableRowLayout>* rowList = &layout->rows;
        const int rowCount = static_cast<int>(rowList->size());
        const int headers = std::clamp(block.table.headerRowCount(), 0, rowCount);
        if (e_.pagesTakeLines && layout == &measured) {
            table.takenFrom = &measured;
            table.headers = headers;
        }
        double headerHeight = 0.0;
        for (int i = 0; i < headers; ++i) headerHeight += (*rowList)[static_cast<std::size_t>(i)].height;
        // Bounds the repeated header rows of one table, however many pages it runs over.
        long long budget = 8LL * rowCount;

        for (int i = 0; i < rowCount; ++i) {
            const TableRowLayout* row = &(*rowList)[static_cast<std::size_t>(i)];
            std::vector<std::size_t> refs = rowNoteRefs(table, *row);
            // The row as tall as the merged cells ending in it reach, or with their lines taken in.
            TableRowLayout folded;
            std::vector<CellLayout> foldedCells;
            row = withEndingCells(table, *row, foldedCells, folded);
            const bool fits = fitsWithNotes(row->height, refs);
            if (!fits && pageHasContent(page()) && !splitsHere(*row)) {
                carryMergedCells(table, i);
                nextColumn(section);
                // The cells taken into the row leave the cell above that drew them.
                for (CellLayout& cell : foldedCells) cell.drawnAbove = false;
                if (!sameWidth(width, columnWidth())) {
                    // The rows go on at the new column's width, with the same row numbers.
                    layout = &relayTable(block);
                    width = columnWidth();
                    table.layout = layout;
                    rowList = &layout->rows;
                    if (static_cast<int>(rowList->size()) != rowCount) return;
                    row = &(*rowList)[static_cast<std::size_t>(i)];
                    refs = rowNoteRefs(table, *row);
                    headerHeight = 0.0;
                    for (int h = 0; h < headers; ++h) headerHeight += (*rowList)[static_cast<std::size_t>(h)].height;
                }
                if (i >= headers && headers < rowCount && page().bodyBottom - page().bodyTop > headerHeight &&
                    budget >= headers) {
                    budget -= headers;
                    for (int h = 0; h < headers; ++h) y_ += placeRow(table, (*rowList)[static_cast<std::size_t>(h)], true);
                }
                // What the merged cells reached on the page left goes on past the break.
                row = withEndingCells(table, (*rowList)[static_cast<std::size_t>(i)], foldedCells, folded);
            }
            // A row taller than the room it has at the top of a page or column goes on over the
            // next ones, split at line boundaries of its cells; rows that fit move whole.
            std::optional<RowRemainder> rest;
            while (y_ + (rest && rest->cut() ? rest->height() : row->height) >
                   pageAvailableBottom(page()) + kPageFitTolerance) {
                if (!rest) rest.emplace(*row);
                TableRowLayout first;
                // Where the part opens its column, its cells' first lines stay however tall.
                if (!rest->cutOff(pageAvailableBottom(page()) - y_, first, columnEmpty_)) break;
                const std::vector<std::size_t> firstRefs = rowNoteRefs(table, first);
                y_ += placeRow(table, first, false);
                reserveNotes(firstRefs);
                carryMergedCells(table, i);
                nextColumn(section);
                if (i >= headers && headers < rowCount && page().bodyBottom - page().bodyTop > headerHeight &&
                    budget >= headers) {
                    budget -= headers;
                    for (int h = 0; h < headers; ++h) y_ += placeRow(table, (*rowList)[static_cast<std::size_t>(h)], true);
                }
            }
            TableRowLayout last;
            if (rest && rest->cut()) {
                last = rest->take();
                row = &last;
                refs = rowNoteRefs(table, *row);
            }
            y_ += placeRow(table, *row, false);
            reserveNotes(refs);
        }
        // The cells still open end on this page: all they have left stays on it.
        for (MergedCell& merged : table.open) placeMergedLines(table, merged, kEverywhere, false);
    }

    // Whether a row taller than a whole page splits where it is rather than after a move.
    bool splitsHere(const TableRowLayout& row) const
    {
        const Page& p = e_.pages.back();
        if (row.height <= p.bodyBottom - p.bodyTop + kPageFitTolerance) return false;
        return RowRemainder::splits(row, pageAvailableBottom(p) - y_);
    }

    static constexpr double kEverywhere = std::numeric_limits<double>::infinity();

    // Puts on the page the lines no page holds yet of `merged`, an open cell or one being placed,
    // that stand no lower than `limit`, after its blocks there; with `opening` (the cell's row is
    // being placed) at least its first line when it has none there. Where the rows after the
    // cell's are on the page already, the blocks go in between, and the blocks after them move.
    void placeMergedLines(TableContext& table, MergedCell& merged, double limit, bool opening)
    {
        MergedLines& rest = merged.rest;
        if (rest.done()) return;
        Page& p = page();
        core::check(merged.placed.empty() || merged.placed.back() < p.body.size(), "a merged cell's block off its page");
        const std::size_t at = merged.placed.empty() ? p.body.size() : merged.placed.back() + 1;
        bool force = opening && merged.placed.empty();
        std::vector<PageBlock> added;
        // Blocks without lines stand where they come on the page the cell was placed on first.
        const auto passBlocksWithoutLines = [&] {
            while (!rest.done() && !rest.atLine()) {
                if (merged.first) {
                    added.push_back({rest.blockId(), {}, false});
                    merged.lastSource = rest.block();
                }
                rest.skipBlock();
            }
        };
        passBlocksWithoutLines();
        while (rest.atLine() && (force || rest.nextY() <= limit)) {
            std::vector<LayoutLine>* lines = nullptr;
            if (merged.lastSource == rest.block()) {
                core::check(!added.empty() || !merged.placed.empty(), "a merged cell's block gone on from none");
                lines = !added.empty() ? &added.back().lines : &p.body[merged.placed.back()].lines;
            } else {
                if (!merged.first) core::chargeWork(kPageBlockBytes + rest.blockId().size());
                added.push_back({rest.blockId(), {}, false});
                merged.lastSource = rest.block();
                lines = &added.back().lines;
            }
            lines->push_back(rest.take());
            force = false;
            passBlocksWithoutLines();
        }
        if (added.empty()) return;
        if (at < p.body.size()) {
            for (MergedCell& other : table.open)
                for (std::size_t& index : other.placed)
                    if (index >= at) index += added.size();
        }
        for (std::size_t k = 0; k < added.size(); ++k) merged.placed.push_back(at + k);
        p.body.insert(p.body.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
    }

    // The lines no page holds yet of `merged`, carried past a break, into its blocks.
    static void takeRest(MergedCell& merged)
    {
        MergedLines& rest = merged.rest;
        while (!rest.done()) {
            if (!rest.atLine()) {
                rest.skipBlock();
                continue;
            }
            if (merged.blocks.empty() || merged.lastSource != rest.block()) {
                merged.blocks.push_back({rest.blockId(), {}, false});
                merged.lastSource = rest.block();
            }
            merged.blocks.back().lines.push_back(rest.take());
        }
    }

    // Before a break ahead of row `nextRow`: the lines of the open merged cells that go on past
    // it and do not end above the cursor leave this page for the rows after the break.
    void carryMergedCells(TableContext& table, int nextRow) { table.carried = takeMergedLines(table, nextRow, false); }

    // The lines of the open merged cells that go on past row `nextRow` (that end in it, with
    // `endingThere`) and do not end above the cursor, taken off the page with y from the first
    // of them. The cells taken, and with `endingThere` false all others, are no longer open.
    std::vector<MergedCell> takeMergedLines(TableContext& table, int nextRow, bool endingThere)
    {
        std::vector<MergedCell> taken;
        std::vector<MergedCell> stay;
        // A cell of a split row goes on in the row's second part.
        const auto takes = [&](const MergedCell& merged) {
            return merged.lastRow >= nextRow && merged.firstRow != nextRow && (!endingThere || merged.lastRow == nextRow);
        };
        // First onto the page what it keeps of the lines no page holds yet: for a cell that goes
        // on, those that may end above the cursor; for one that ends here, all.
        for (MergedCell& merged : table.open) {
            if (takes(merged)) placeMergedLines(table, merged, y_ + kPageFitTolerance, false);
            else if (!endingThere) placeMergedLines(table, merged, kEverywhere, false);
        }
        Page& p = page();
        std::vector<std::size_t> emptied;
        for (MergedCell& merged : table.open) {
            if (!takes(merged)) {
                if (endingThere) stay.push_back(std::move(merged));
                continue;
            }
            // A first line that opens its column and runs past the page stays, as it would on
            // any page; the lines after it go on.
            const LayoutLine* kept = endingThere || !merged.top ? nullptr : firstLine(p, merged.placed);
            if (kept && kept->y + kept->height <= pageAvailableBottom(p) + kPageFitTolerance) kept = nullptr;
            double cut = -1.0;
            for (const std::size_t index : merged.placed)
                for (const LayoutLine& line : p.body[index].lines)
                    if (&line != kept && line.y + line.height > y_ + kPageFitTolerance && (cut < 0.0 || line.y < cut))
                        cut = line.y;
            // The lines left below those all end past the cursor.
            if (merged.rest.atLine() && (cut < 0.0 || merged.rest.nextY() < cut)) cut = merged.rest.nextY();
            MergedCell next{merged.firstRow, merged.lastRow, merged.cell, merged.columnX, merged.padding, merged.below,
                            {}, {}};
            next.first = false;
            for (const std::size_t index : merged.placed) {
                if (cut < 0.0) break;
                PageBlock& block = p.body[index];
                PageBlock moved{block.blockId, {}, false};
                std::vector<LayoutLine> kept;
                for (LayoutLine& line : block.lines) {
                    if (line.y < cut) {
                        kept.push_back(std::move(line));
                        continue;
                    }
                    line.y -= cut;
                    moved.lines.push_back(std::move(line));
                }
                block.lines = std::move(kept);
                if (block.lines.empty()) emptied.push_back(index);
                if (moved.lines.empty()) continue;
                next.blocks.push_back(std::move(moved));
                next.lastSource = index == merged.placed.back() ? merged.lastSource : kNoBlock;
            }
            if (cut >= 0.0) {
                next.rest = std::move(merged.rest);
                next.rest.move(-cut, 0.0);
                // Lines that become cells of the row they end in are placed with it.
                if (endingThere) takeRest(next);
            } else {
                core::check(merged.rest.done(), "a merged cell's lines left behind at a break");
            }
            taken.push_back(std::move(next));
        }
        table.open = std::move(stay);
        if (emptied.empty()) return taken;
        // All in one pass: the blocks emptied are a long cell's, and the rows placed beside it
        // follow them in the body, so erasing them one by one moved those rows once per block.
        std::sort(emptied.begin(), emptied.end());
        std::size_t kept = emptied.front();
        for (std::size_t i = emptied.front(), next = 0; i < p.body.size(); ++i) {
            if (next < emptied.size() && emptied[next] == i) {
                while (next < emptied.size() && emptied[next] == i) ++next;
                continue;
            }
            if (kept != i) p.body[kept] = std::move(p.body[i]);
            ++kept;
        }
        p.body.erase(p.body.begin() + static_cast<std::ptrdiff_t>(kept), p.body.end());
        // The cells still open point into the body past the blocks erased.
        for (MergedCell& merged : table.open)
            for (std::size_t& index : merged.placed)
                index -= static_cast<std::size_t>(std::lower_bound(emptied.begin(), emptied.end(), index) - emptied.begin());
        return taken;
    }

    // The highest of the lines of the blocks `placed` of the page; null for none.
    static const LayoutLine* firstLine(const Page& p, const std::vector<std::size_t>& placed)
    {
        const LayoutLine* first = nullptr;
        for (const std::size_t index : placed)
            for (const LayoutLine& line : p.body[index].lines)
                if (!first || line.y < first->y) first = &line;
        return first;
    }

    // The bottom of the lowest of the lines, 0 for none.
    static double linesBottom(const std::vector<PageBlock>& blocks)
    {
        double bottom = 0.0;
        for (const PageBlock& block : blocks)
            for (const LayoutLine& line : block.lines) bottom = std::max(bottom, line.y + line.height);
        return bottom;
    }

    // How far below the cursor the merged cells that end in `row` reach, their bottom margin
    // included, and whether such cells were carried past a break or are open on this page.
    struct EndingReach {
        double height = 0.0;
        bool carried = false;
        bool open = false;
    };

    EndingReach endingReach(TableContext& table, const TableRowLayout& row)
    {
        EndingReach reach;
        for (const MergedCell& merged : table.carried) {
            if (merged.lastRow != row.row) continue;
            reach.carried = true;
            double bottom = linesBottom(merged.blocks);
            if (merged.rest.hasLine()) bottom = std::max(bottom, merged.rest.lastBottom());
            reach.height = std::max(reach.height, merged.padding + bottom + merged.below);
        }
        const auto ending = [&](const MergedCell& merged) {
            return merged.lastRow == row.row && merged.firstRow != row.row;
        };
        // The lines no page holds yet that may end above the cursor go onto the page first: the
        // others all end below it, the last lowest.
        for (MergedCell& merged : table.open)
            if (ending(merged)) placeMergedLines(table, merged, y_ + kPageFitTolerance, false);
        const Page& p = e_.pages.back();
        for (const MergedCell& merged : table.open) {
            if (!ending(merged)) continue;
            for (const std::size_t index : merged.placed)
                for (const LayoutLine& line : p.body[index].lines) {
                    if (line.y + line.height <= y_ + kPageFitTolerance) continue;
                    reach.open = true;
                    reach.height = std::max(reach.height, line.y + line.height - y_ + merged.below);
                }
            if (!merged.rest.hasLine()) continue;
            reach.open = true;
            reach.height = std::max(reach.height, merged.rest.lastBottom() - y_ + merged.below);
        }
        return reach;
    }

    // A merged cell's last row is grown to hold what the cell has left, but the cell's lines
    // stay with its first row, and each break the cell goes on past moves them down a little:
    // they could run on below the last row, over what follows the table, and a last row taller
    // than the room it has would be cut without them, all of them left past the page's bottom.
    // So the row is made as tall as those lines reach; and when they need more room than the
    // row has left on the page (than a whole page, for lines that are on this page), they become
    // cells of the row of their own, added to `cells`, cut over pages with it. Answers `base`,
    // or `storage` holding the row to place.
    const TableRowLayout* withEndingCells(TableContext& table, const TableRowLayout& base,
                                          std::vector<CellLayout>& cells, TableRowLayout& storage)
    {
        const EndingReach reach = endingReach(table, base);
        const Page& p = page();
        const bool overflows = y_ + reach.height > pageAvailableBottom(p) + kPageFitTolerance;
        const bool tallerThanPage = reach.height > p.bodyBottom - p.bodyTop + kPageFitTolerance;
        const bool past = reach.height > base.height + kPageFitTolerance;
        const bool takeOpen = reach.open && tallerThanPage;
        if (takeOpen || (reach.carried && (overflows || past))) takeEndingCells(table, base.row, takeOpen, cells);
        if (!cells.empty()) {
            storage = withCells(base, cells);
            return &storage;
        }
        if (!past) return &base;
        storage = base;
        storage.height = reach.height;
        return &storage;
    }

    // Takes the lines of the merged cells ending in row `rowIndex` that were carried past a
    // break, and those open on this page with `open`, into `cells` as cells of that row.
    void takeEndingCells(TableContext& table, int rowIndex, bool open, std::vector<CellLayout>& cells)
    {
        std::vector<MergedCell> ending;
        if (open) ending = takeMergedLines(table, rowIndex, true);
        const std::size_t drawnAbove = ending.size(); // the cells still placed above on this page
        for (auto it = table.carried.begin(); it != table.carried.end();) {
            if (it->lastRow != rowIndex) {
                ++it;
                continue;
            }
            ending.push_back(std::move(*it));
            it = table.carried.erase(it);
        }
        for (std::size_t k = 0; k < ending.size(); ++k) {
            MergedCell& merged = ending[k];
            takeRest(merged);
            CellLayout cell;
            cell.drawnAbove = k < drawnAbove;
            cell.column = merged.cell.column;
            cell.columnSpan = merged.cell.columnSpan;
            cell.x = merged.cell.x - merged.columnX;
            cell.width = merged.cell.width;
            cell.fill = merged.cell.fill;
            cell.borders = merged.cell.borders;
            cell.vAlign = "top";
            for (PageBlock& block : merged.blocks) {
                table.folded.insert(block.blockId);
                for (LayoutLine& line : block.lines) {
                    line.y += merged.padding;
                    line.shiftX(-merged.columnX);
                }
            }
            cell.blocks = std::move(merged.blocks);
            cell.height = linesBottom(cell.blocks) + merged.below;
            cells.push_back(std::move(cell));
        }
    }

    // `row` with `cells` beside its own, in order across, and as tall as the tallest.
    static TableRowLayout withCells(const TableRowLayout& row, const std::vector<CellLayout>& cells)
    {
        TableRowLayout out = row;
        for (const CellLayout& cell : cells) {
            out.height = std::max(out.height, cell.height);
            out.cells.push_back(cell);
        }
        std::stable_sort(out.cells.begin(), out.cells.end(),
                         [](const CellLayout& a, const CellLayout& b) { return a.x < b.x; });
        return out;
    }

    // The merged cells carried past a break start again at the top of the first row placed
    // after it, over the rows they still cover; they are open on this page in turn. Answers
    // whether there were any.
    bool placeCarriedCells(TableContext& table, int rowIndex, PlacedTable& placed, bool top)
    {
        if (table.carried.empty()) return false;
        Page& p = page();
        for (MergedCell& carried : table.carried) {
            if (carried.lastRow < rowIndex) continue;
            const double dx = columnX_ - carried.columnX;
            MergedCell merged{carried.firstRow, carried.lastRow, carried.cell, columnX_, carried.padding, carried.below,
                              {}, {}};
            merged.cell.x += dx;
            merged.cell.rowSpan = carried.lastRow - rowIndex + 1;
            merged.top = top;
            merged.first = false;
            merged.lastSource = carried.lastSource;
            for (PageBlock& block : carried.blocks) {
                // Lines taken off the page before the break were charged when first placed;
                // they move here whole, leaving their place there.
                for (LayoutLine& line : block.lines) {
                    line.y += y_ + carried.padding;
                    line.shiftX(dx);
                }
                core::chargeWork(kPageBlockBytes + block.blockId.size());
                merged.placed.push_back(p.body.size());
                p.body.push_back(std::move(block));
            }
            merged.rest = std::move(carried.rest);
            merged.rest.move(y_ + carried.padding, dx);
            placeMergedLines(table, merged, p.bodyBottom + kPageFitTolerance, true);
            placed.width += merged.cell.width;
            placed.cells.push_back(merged.cell);
            table.open.push_back(std::move(merged));
        }
        table.carried.clear();
        return true;
    }

    // The lines of `cellBlock` for the page: taken from the measured row when it is placed for
    // the only time, else copied; charged either way.
    static std::vector<LayoutLine> cellLines(TableContext& table, const TableRowLayout& row, const PageBlock& cellBlock)
    {
        std::vector<LayoutLine> lines;
        if (std::vector<LayoutLine>* measured = takenLines(table, row, cellBlock)) {
            // The measured lines keep their fragments, charged when they were made.
            core::chargeWork(kLineSlotBytes * measured->size());
            lines = std::move(*measured);
            measured->clear();
            return lines;
        }
        lines.reserve(cellBlock.lines.size());
        for (const LayoutLine& cellLine : cellBlock.lines) {
            chargeLine(cellLine);
            lines.push_back(cellLine);
        }
        return lines;
    }

    // The lines of `cellBlock` for the page to take, when it is a block of a measured row placed
    // for the only time; null when they must be copied.
    static std::vector<LayoutLine>* takenLines(TableContext& table, const TableRowLayout& row,
                                               const PageBlock& cellBlock)
    {
        TableLayout* measured = table.takenFrom;
        if (!measured || row.row < table.headers || row.row < 0 ||
            static_cast<std::size_t>(row.row) >= measured->rows.size() || &measured->rows[row.row] != &row)
            return nullptr;
        // The row is the measured one itself, which the table's cache entry holds unconst.
        return const_cast<std::vector<LayoutLine>*>(&cellBlock.lines);
    }

    double placeRow(TableContext& table, const TableRowLayout& row, bool repeated)
    {
        PlacedTable placed;
        placed.tableId = table.block->id;
        placed.row = row.row;
        placed.y = y_;
        placed.height = row.height;
        placed.borders = table.borders;
        placed.borderColor = table.borderColor;
        placed.rowCount = static_cast<int>(table.layout->rows.size());
        for (const double x : table.layout->columnX) placed.columnX.push_back(columnX_ + table.layout->offsetX + x);
        Page& p = page();
        const bool top = columnEmpty_;
        if (!repeated) columnEmpty_ = false;
        placed.cells.reserve(row.cells.size() + table.carried.size());
        const bool carried = !repeated && placeCarriedCells(table, row.row, placed, top);
        for (const CellLayout& cell : row.cells) {
            const bool mergedDown = !repeated && cell.rowSpan > 1;
            MergedCell merged;
            std::vector<PageBlock> mergedBlocks; // as measured, for the page to take as it goes
            for (const PageBlock& cellBlock : cell.blocks) {
                if (mergedDown) {
                    if (mergedBlocks.empty() && !cellBlock.lines.empty()) merged.padding = cellBlock.lines.front().y;
                    if (!cellBlock.lines.empty())
                        merged.below = std::max(cell.height - cellBlock.lines.back().y - cellBlock.lines.back().height, 0.0);
                }
                core::chargeWork(kPageBlockBytes + cellBlock.blockId.size());
                PageBlock copy{cellBlock.blockId, cellLines(table, row, cellBlock), repeated};
                if (mergedDown) {
                    mergedBlocks.push_back(std::move(copy));
                    continue;
                }
                for (LayoutLine& line : copy.lines) line.placeInRow(y_, columnX_, geometry_);
                p.body.push_back(std::move(copy));
            }
            if (mergedDown) {
                // The lines below the page's bottom would only be handed on at its break.
                merged.rest = MergedLines(std::move(mergedBlocks), y_, columnX_, geometry_);
                placeMergedLines(table, merged, p.bodyBottom + kPageFitTolerance, true);
            }
            if (cell.drawnAbove) continue;
            PlacedCell out;
            out.x = columnX_ + cell.x;
            out.width = cell.width;
            out.fill = cell.fill;
            out.column = cell.column;
            out.columnSpan = cell.columnSpan;
            out.rowSpan = cell.rowSpan;
            out.borders = cell.borders;
            placed.width += cell.width;
            if (mergedDown) {
                merged.firstRow = row.row;
                merged.lastRow = row.row + cell.rowSpan - 1;
                merged.cell = out;
                merged.columnX = columnX_;
                merged.top = top;
                table.open.push_back(std::move(merged));
            }
            placed.cells.push_back(std::move(out));
        }
        if (carried)
            std::stable_sort(placed.cells.begin(), placed.cells.end(),
                             [](const PlacedCell& a, const PlacedCell& b) { return a.x < b.x; });
        placed.x = placed.cells.empty() ? 0.0 : placed.cells.front().x;
        core::chargeWork(placedRowBytes(placed));
        p.tables.push_back(std::move(placed));
        return row.height;
    }
};

} // namespace

void LayoutEngine::Impl::paginate(const std::vector<const model::Block*>& flow)
{
    pages.clear();
    furniture.clear();
    indexSections();
    Paginator(*this).run(flow);
}

} // namespace nolvar::layout
