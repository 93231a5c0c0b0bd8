/*
 * Measures the blocks of a flow and keeps the results between passes, so that only blocks whose
 * inputs changed are laid out again. Each block is looked up by id and occurrence, compared with
 * its stored entry, and laid out by kind when they differ. Entries that the flow no longer uses
 * are dropped at the end, and the dirty marks are cleared last.
 */
#include "layout/MeasureCache.h"

#include <cmath>

#include "core/WorkBudget.h"
#include "layout/EngineImpl.h"
#include "layout/ParagraphLayout.h"

namespace nolvar::layout {

// The first block with an id lives in `cache`, later ones in `repeatCache` shifted by one:
// occurrence 2 is element 1. The pointer leads into those containers, so it must not be used after
// the entry is replaced or the list resized.
const CachedBlockLayout* LayoutEngine::Impl::cachedBlock(const std::string& id, int occurrence) const
{
    if (occurrence == 0) {
        const auto found = cache.find(id);
        return found == cache.end() ? nullptr : &found->second;
    }
    const auto found = repeatCache.find(id);
    if (found == repeatCache.end() || static_cast<std::size_t>(occurrence) > found->second.size()) return nullptr;
    return &found->second[static_cast<std::size_t>(occurrence - 1)];
}

void LayoutEngine::Impl::measureBlocks(const std::vector<const model::Block*>& flow)
{
    // Blocks seen by id, each counted: a block's occurrence is its place among those sharing
    // its id, so a repeated or missing id never hands one block's lines to another.
    std::unordered_map<std::string, int> seen;
    std::unordered_map<std::string, double> widths; // by section id
    indexSections();
    for (const model::Block* block : flow) {
        const int occurrence = seen[block->id]++;
        const model::Section& section = sectionOf(block);
        auto width = widths.find(section.id);
        if (width == widths.end())
            width = widths.emplace(section.id, layoutGeometry(section, view).firstColumnWidth).first;
        const double w = width->second;
        const bool h = section.hyphenation.value_or(false);
        // Any kind other than a table or a diagram is measured as a paragraph.
        const int kind = block->kind == model::BlockKind::Table ? 1 : block->kind == model::BlockKind::SmartArt ? 2 : 0;

        // Compared with the stored entry, so a change in it forces a new layout even for a block
        // not marked dirty. A table joins the signatures of its cell blocks, so a change in one
        // cell measures the whole table again; a diagram leaves it empty.
        std::u16string signature;
        if (kind == 0) {
            signature = labelSignature(*block);
        } else if (kind == 1) {
            if (const auto cells = tableCellBlocks.find(block->id); cells != tableCellBlocks.end())
                for (const model::Block* p : cells->second) signature += labelSignature(*p);
        }

        const CachedBlockLayout* cached = cachedBlock(block->id, occurrence);
        // Every input has to agree before an entry is reused. `dirty` holds ids, so marking one
        // measures all blocks that share it.
        if (!allDirty && !dirty.count(block->id) && cached && std::abs(cached->width - w) <= kMeasureReuseTolerance &&
            cached->kind == kind && cached->hyphenate == h && cached->signature == signature)
            continue;

        // Charged only for a block without an entry; replacing an existing one adds no charge.
        if (!cached) core::chargeWork(kCachedBlockBytes + block->id.size());
        CachedBlockLayout entry;
        entry.kind = kind;
        entry.width = w;
        entry.hyphenate = h;
        entry.signature = std::move(signature);
        if (kind == 1) {
            entry.table = layoutTable(*block, w);
        } else if (kind == 2) {
            DiagramLayout diagram = layoutDiagram(*block, w);
            entry.shapes = std::move(diagram.shapes);
            entry.diagramWidth = diagram.width;
            entry.diagramHeight = diagram.height;
        } else {
            ParagraphLayout laid = layoutParagraph(*block, w, *measurer, *resolver, h);
            entry.lines = std::move(laid.lines);
            entry.height = laid.height;
        }
        if (occurrence == 0) {
            cache.insert_or_assign(block->id, std::move(entry));
        } else {
            // Occurrences come in order, so the list is never more than one short here.
            auto& list = repeatCache[block->id];
            if (list.size() < static_cast<std::size_t>(occurrence)) list.resize(static_cast<std::size_t>(occurrence));
            list[static_cast<std::size_t>(occurrence - 1)] = std::move(entry);
        }
    }
    // By now `seen` holds the full count for each id, so it tells which entries are still in use.
    std::erase_if(cache, [&](const auto& item) { return !seen.count(item.first); });
    for (auto item = repeatCache.begin(); item != repeatCache.end();) {
        const auto count = seen.find(item->first);
        if (count == seen.end() || count->second < 2) {
            item = repeatCache.erase(item);
            continue;
        }
        // Cuts off occurrences that are gone: an id seen three times keeps two elements here, its
        // first block being in `cache`.
        item->second.resize(static_cast<std::size_t>(count->second - 1));
        ++item;
    }
    // The loop above reads these marks for each block, so they can be reset only after it. If a
    // layout throws, they stay set for the next pass.
    dirty.clear();
    allDirty = false;
}

} // namespace nolvar::layout
