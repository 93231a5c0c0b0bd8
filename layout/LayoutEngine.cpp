#include "layout/LayoutEngine.h"

#include "layout/EngineImpl.h"

#include "core/WorkBudget.h"

namespace nolvar::layout {

LayoutEngine::LayoutEngine(const model::Document& document, Measurer& measurer)
    : impl_(std::make_unique<Impl>(document, measurer))
{
}

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::layout() { impl_->layout(); }

void LayoutEngine::layoutOnce()
{
    // The measurements are spent however the layout ends, a layout that throws included: the
    // next one measures afresh instead of reading lines already moved out.
    struct Spent {
        Impl& impl;
        ~Spent()
        {
            impl.pagesTakeLines = false;
            impl.cache.clear();
            impl.repeatCache.clear();
        }
    } spent{*impl_};
    impl_->pagesTakeLines = true;
    impl_->layout();
}

const std::vector<Page>& LayoutEngine::pages() const { return impl_->pages; }

int LayoutEngine::pageCount() const { return static_cast<int>(impl_->pages.size()); }

int LayoutEngine::lineCount() const
{
    std::size_t lines = 0;
    for (const auto& page : impl_->pages)
        for (const auto& block : page.body) lines += block.lines.size();
    return static_cast<int>(lines);
}

void LayoutEngine::Impl::layout()
{
    resolver->refresh();
    collectCellBlocks();
    // A pointer to each block for the whole layout, charged before it is made: a document opened
    // near the budget is refused here, before the list of a million paragraphs grows past it.
    const core::WorkCharge flowCharge(document->blocks.size() * sizeof(const model::Block*));
    const std::vector<const model::Block*> flow = collectFlow();
    collectHeaderFooterBlocks();
    layoutNotes();
    measureBlocks(flow);
    paginate(flow);
    placeNotes();
    placeEndnotes();
    // After pagination, so page-count fields know the count.
    layoutHeadersFooters();
    buildBlockIndex();
}

std::vector<const model::Block*> LayoutEngine::Impl::collectFlow() const
{
    std::vector<const model::Block*> flow;
    flow.reserve(document->blocks.size());
    for (const auto& block : document->blocks) {
        if (block.kind == model::BlockKind::Unknown || block.hf || block.fn) continue;
        if (block.kind == model::BlockKind::Paragraph && block.cell) continue;
        flow.push_back(&block);
    }
    return flow;
}

void LayoutEngine::Impl::buildBlockIndex()
{
    locations.clear();
    locationIndex.clear();
    for (auto& page : pages) {
        page.body.shrink_to_fit();
        for (auto& block : page.body) block.lines.shrink_to_fit();
    }
    auto add = [&](int page, int area, const PageBlock& block) {
        for (const auto& line : block.lines) {
            locationIndex[block.blockId].push_back(static_cast<int>(locations.size()));
            locations.push_back({page, area, &line});
        }
    };
    auto addArea = [&](int page, int area, const std::optional<PageArea>& band) {
        if (band)
            for (const auto& block : band->blocks) add(page, area, block);
    };
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& block : pages[p].body)
            if (!block.repeated) add(static_cast<int>(p), 0, block);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        addArea(static_cast<int>(p), 1, pages[p].footnotes);
        addArea(static_cast<int>(p), 1, pages[p].endnotes);
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        addArea(static_cast<int>(p), 2, pages[p].header);
        addArea(static_cast<int>(p), 3, pages[p].footer);
    }
}

} // namespace nolvar::layout
