// Pagination: the measured body blocks flowed onto pages and into columns. Nothing is measured
// here: lines, rows and diagrams come from the measure cache and are only placed.
#include <algorithm>
#include <optional>

#include "core/LenientJson.h"
#include "layout/EngineImpl.h"
#include "layout/HeadersFooters.h"
#include "layout/LineBytes.h"
#include "layout/Notes.h"

namespace nolvar::layout {

SectionGeometry LayoutEngine::Impl::startPage(const model::Section& section)
{
    core::chargeWork(kPageRecordBytes);
    SectionGeometry g = sectionGeometry(section, view);
    const int n = static_cast<int>(pages.size()) + 1;
    if (pages.empty() || pages.back().sectionId != section.id) sectionFirstPage = n;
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
        if (e_.pages.empty()) openPage(sectionOfBlock(*e_.document, nullptr));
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
    std::optional<std::string> previousStyle_;
    bool previousContextual_ = false;

    Page& page() { return e_.pages.back(); }

    void openPage(const model::Section& section)
    {
        geometry_ = e_.startPage(section);
        y_ = columnTop_ = page().bodyTop;
        pendingAfter_ = 0.0;
        column_ = 0;
        columnX_ = 0.0;
    }

    void nextColumn(const model::Section& section)
    {
        if (column_ + 1 < geometry_.columnCount && static_cast<std::size_t>(column_ + 1) < geometry_.columnX.size()) {
            ++column_;
            columnX_ = geometry_.columnX[static_cast<std::size_t>(column_)];
            y_ = columnTop_;
            return;
        }
        openPage(section);
    }

    void startSection(const model::Section& section)
    {
        if (!e_.pages.empty() && sectionId_ && *sectionId_ == section.id) return;
        if (!e_.pages.empty() && section.start == "continuous" && !page().body.empty()) {
            geometry_ = sectionGeometry(section, e_.view);
            Page& p = page();
            p.columnCount = geometry_.columnCount;
            p.columnSpacing = geometry_.columnSpacing;
            p.columnWidths = geometry_.columnWidths;
            p.columnX = geometry_.columnX;
            p.columnSeparator = geometry_.columnSeparator;
            column_ = 0;
            columnX_ = 0.0;
            // The new columns start below everything on the page, not over it.
            y_ = columnTop_ = pageContentBottom(p);
        } else {
            openPage(section);
        }
        sectionId_ = section.id;
    }

    void place(const model::Block& block)
    {
        const model::Section& section = sectionOfBlock(*e_.document, &block);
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
            if (para.pageBreakBefore && !page().body.empty()) openPage(section);
        }
        if (!page().body.empty()) y_ += before + pendingAfter_;
        previousStyle_ = std::move(style);
        previousContextual_ = isParagraph && para.contextualSpacing;

        const auto entry = e_.cache.find(block.id);
        const CachedBlockLayout* cached = entry == e_.cache.end() ? nullptr : &entry->second;
        if (block.kind == model::BlockKind::Table) {
            if (cached && cached->kind == 1) placeTable(block, cached->table, section);
        } else if (block.kind == model::BlockKind::SmartArt) {
            placeDiagram(block, cached && cached->kind == 2 ? cached : nullptr, section);
        } else if (cached && cached->kind == 0) {
            placeLines(block, cached->lines, section);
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

    void reserveNotes(const std::vector<std::size_t>& refs)
    {
        for (const std::size_t index : refs) {
            e_.notes[index].placed = true;
            e_.furniture.back().noteIndices.push_back(index);
            page().footnotesHeight += e_.notes[index].height;
        }
    }

    void placeLines(const model::Block& block, const std::vector<LayoutLine>& lines, const model::Section& section)
    {
        bool blockOpen = false; // the block has a PageBlock in the current column
        for (const LayoutLine& cached : lines) {
            const std::vector<std::size_t> refs = e_.collectNoteRefs(block, cached);
            const bool fits = !pageHasContent(page()) ||
                              y_ + cached.height + noteExtra(refs) <= pageAvailableBottom(page()) + kPageFitTolerance;
            if (cached.startsPage && !page().body.empty()) {
                openPage(section);
                blockOpen = false;
            } else if ((cached.startsColumn && !page().body.empty()) || !fits) {
                nextColumn(section);
                blockOpen = false;
            }
            if (!blockOpen) {
                page().body.push_back({block.id, {}, false});
                blockOpen = true;
            }
            chargeLine(cached);
            LayoutLine& line = page().body.back().lines.emplace_back(cached);
            line.y = y_;
            line.column = column_;
            line.shiftX(columnX_);
            line.placeAnchoredObjects(geometry_);
            y_ += line.height;
            reserveNotes(refs);
        }
    }

    void placeDiagram(const model::Block& block, const CachedBlockLayout* cached, const model::Section& section)
    {
        const double height = cached ? cached->diagramHeight : 0.0;
        if (pageHasContent(page()) && y_ + height > pageAvailableBottom(page()) + kPageFitTolerance) nextColumn(section);
        PlacedDiagram diagram;
        diagram.blockId = block.id;
        diagram.x = columnX_;
        diagram.y = y_;
        diagram.width = cached ? std::min(geometry_.firstColumnWidth, cached->diagramWidth) : 0.0;
        diagram.height = height;
        if (cached) diagram.shapes = cached->shapes;
        page().diagrams.push_back(std::move(diagram));
        y_ += height;
    }

    struct TableContext {
        const model::Block* block = nullptr;
        const TableLayout* layout = nullptr;
        std::string borders;
        std::string borderColor;
        // Cell paragraphs by id, for their note references; filled only when there are notes.
        std::unordered_map<std::string, const model::Block*> paragraphs;
    };

    std::vector<std::size_t> rowNoteRefs(const TableContext& table, const TableRowLayout& row) const
    {
        std::vector<std::size_t> refs;
        if (table.paragraphs.empty()) return refs;
        for (const auto& cell : row.cells)
            for (const auto& cellBlock : cell.blocks) {
                const auto paragraph = table.paragraphs.find(cellBlock.blockId);
                if (paragraph == table.paragraphs.end()) continue;
                for (const auto& line : cellBlock.lines)
                    for (const std::size_t index : e_.collectNoteRefs(*paragraph->second, line))
                        if (std::find(refs.begin(), refs.end(), index) == refs.end()) refs.push_back(index);
            }
        return refs;
    }

    void placeTable(const model::Block& block, const TableLayout& layout, const model::Section& section)
    {
        TableContext table{&block, &layout, bordersText(block.table.props),
                           core::lenient::stringOr(block.table.props["borderColor"], {}), {}};
        if (!e_.notes.empty())
            if (const auto cells = e_.tableCellBlocks.find(block.id); cells != e_.tableCellBlocks.end())
                for (const model::Block* paragraph : cells->second) table.paragraphs.emplace(paragraph->id, paragraph);

        const auto& rows = layout.rows;
        const int rowCount = static_cast<int>(rows.size());
        const int headers = std::clamp(block.table.headerRowCount(), 0, rowCount);
        double headerHeight = 0.0;
        for (int i = 0; i < headers; ++i) headerHeight += rows[static_cast<std::size_t>(i)].height;
        // Bounds the repeated header rows of one table, however many pages it runs over.
        long long budget = 8LL * rowCount;

        for (int i = 0; i < rowCount; ++i) {
            const TableRowLayout& row = rows[static_cast<std::size_t>(i)];
            const std::vector<std::size_t> refs = rowNoteRefs(table, row);
            const bool fits = y_ + row.height + noteExtra(refs) <= pageAvailableBottom(page()) + kPageFitTolerance;
            if (!fits && pageHasContent(page())) {
                nextColumn(section);
                if (i >= headers && headers < rowCount && page().bodyBottom - page().bodyTop > headerHeight &&
                    budget >= headers) {
                    budget -= headers;
                    for (int h = 0; h < headers; ++h) y_ += placeRow(table, rows[static_cast<std::size_t>(h)], true);
                }
            }
            y_ += placeRow(table, row, false);
            reserveNotes(refs);
        }
    }

    double placeRow(const TableContext& table, const TableRowLayout& row, bool repeated)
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
        for (const CellLayout& cell : row.cells) {
            for (const PageBlock& cellBlock : cell.blocks) {
                PageBlock copy{cellBlock.blockId, {}, repeated};
                copy.lines.reserve(cellBlock.lines.size());
                for (const LayoutLine& cellLine : cellBlock.lines) {
                    chargeLine(cellLine);
                    LayoutLine& line = copy.lines.emplace_back(cellLine);
                    line.y = y_ + cellLine.y;
                    line.column = 0;
                    line.shiftX(columnX_);
                    line.placeAnchoredObjects(geometry_);
                }
                p.body.push_back(std::move(copy));
            }
            PlacedCell out;
            out.x = columnX_ + cell.x;
            out.width = cell.width;
            out.fill = cell.fill;
            out.column = cell.column;
            out.columnSpan = cell.columnSpan;
            out.rowSpan = cell.rowSpan;
            out.borders = cell.borders;
            placed.width += cell.width;
            placed.cells.push_back(std::move(out));
        }
        placed.x = placed.cells.empty() ? 0.0 : placed.cells.front().x;
        p.tables.push_back(std::move(placed));
        return row.height;
    }
};

} // namespace

void LayoutEngine::Impl::paginate(const std::vector<const model::Block*>& flow)
{
    pages.clear();
    furniture.clear();
    Paginator(*this).run(flow);
}

} // namespace nolvar::layout
