// The layout engine's state (internal to the layout): the document and measurer it works on,
// the style resolver, the view settings, the pages of the last layout with their furniture,
// and what the phases share: header and footer paragraphs with their measured heights, and the
// laid-out notes. The phases' order lives with the engine's layout sequence.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layout/HeadersFooters.h"
#include "layout/LayoutEngine.h"
#include "layout/MeasureCache.h"
#include "layout/Measurer.h"
#include "layout/Notes.h"
#include "layout/Page.h"
#include "layout/Resolver.h"
#include "layout/SectionGeometry.h"
#include "layout/TableLayout.h"
#include "model/Document.h"

namespace nolvar::layout {

struct LayoutEngine::Impl {
    Impl(const model::Document& document, Measurer& measurer);

    const model::Document* document;
    Measurer* measurer;
    std::shared_ptr<Resolver> resolver;
    ViewSettings view;
    // Measured body blocks by id (the first block of each id); ids to measure again; measure
    // everything next time.
    std::unordered_map<std::string, CachedBlockLayout> cache;
    // The second and later body blocks that share an id (id-less blocks share ""): entry k - 1
    // holds occurrence k, so each such block is measured and placed as itself.
    std::unordered_map<std::string, std::vector<CachedBlockLayout>> repeatCache;
    std::unordered_set<std::string> dirty;
    bool allDirty = true;
    // Pagination moves the paragraphs' measured lines into the pages instead of copying them;
    // the cache must then be emptied before the next layout (LayoutEngine::layoutOnce).
    bool pagesTakeLines = false;
    std::vector<Page> pages;
    std::vector<PageFurniture> furniture;
    // Number of the page the current section began on, and that section's id (pagination). A
    // continuous section begins on the page it joins, so its next page is not its first.
    int sectionFirstPage = 1;
    std::string sectionFirstPageOf;
    // The block index: one entry per laid-out line; each block's entries in order.
    std::vector<BlockLocation> locations;
    std::unordered_map<std::string, std::vector<int>> locationIndex;
    HeaderFooterBlocks headerFooterBlocks;
    std::unordered_map<std::string, double> headerFooterHeights;
    std::vector<NoteLayout> notes;
    std::unordered_map<std::string, std::size_t> noteIndex;
    // Cell paragraphs by "table|row|column" and by table, in document order.
    std::unordered_map<std::string, std::vector<const model::Block*>> cellBlocks;
    std::unordered_map<std::string, std::vector<const model::Block*>> tableCellBlocks;

    // The section a page was opened with (the first section, or the default one, when its id
    // is gone).
    const model::Section& sectionById(const std::string& id) const;
    // A block's section by the rule of sectionOfBlock, through the index of section ids, so a
    // document of many sections costs the same per block as one of few.
    const model::Section& sectionOf(const model::Block* block) const;
    // The first section of each id; rebuilt by the phases that look sections up per block.
    void indexSections();
    std::unordered_map<std::string, const model::Section*> sectionIndex;
    const model::Section* indexedSections = nullptr; // what the index was built over
    std::size_t indexedSectionCount = 0;

    // Headers and footers (HeadersFooters.cpp).
    void collectHeaderFooterBlocks();
    double headerFooterHeight(const std::string& key, const SectionGeometry& geometry);
    void layoutHeadersFooters();
    PageArea layoutArea(const std::string& key, const SectionGeometry& geometry, double top, int pageNumber,
                        int pageCount);

    // Brings the cache up to date for the body flow (MeasureCache.cpp).
    void measureBlocks(const std::vector<const model::Block*>& flow);
    // The entry of the `occurrence`-th body block (from 0) carrying this id; null when none.
    const CachedBlockLayout* cachedBlock(const std::string& id, int occurrence) const;
    CachedBlockLayout* cachedBlock(const std::string& id, int occurrence)
    {
        return const_cast<CachedBlockLayout*>(std::as_const(*this).cachedBlock(id, occurrence));
    }

    // Tables (TableLayout.cpp).
    // Files every cell paragraph of the document under its cell and its table.
    void collectCellBlocks();
    const std::vector<const model::Block*>& findCellBlocks(const std::string& tableId, int row, int column) const;
    TableLayout layoutTable(const model::Block& table, double width);
    std::vector<int> autofitColumnWidths(const model::Block& table, double width, double horizontalMargins);
    // The part of the measure cache's key that follows a paragraph's list label.
    std::u16string labelSignature(const model::Block& paragraph);

    // The layout's phases in order (LayoutEngine.cpp).
    void layout();
    // The body blocks in document order: paragraphs, tables and diagrams that are neither cell
    // paragraphs, header or footer paragraphs nor note bodies.
    std::vector<const model::Block*> collectFlow() const;
    void buildBlockIndex();

    // Pagination (Pagination.cpp).
    void paginate(const std::vector<const model::Block*>& flow);
    // Appends a page of the section with its furniture; returns its geometry.
    SectionGeometry startPage(const model::Section& section);

    // Notes (Notes.cpp).
    void layoutNotes();
    std::vector<std::size_t> collectNoteRefs(const model::Block& block, const LayoutLine& line) const;
    // Footnote bands of the pages that reserved notes.
    void placeNotes();
    // Endnotes after the body, opening pages of the last page's section while they do not fit.
    void placeEndnotes();
};

} // namespace nolvar::layout
