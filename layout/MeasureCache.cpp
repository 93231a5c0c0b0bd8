#include "layout/MeasureCache.h"

#include <cmath>
#include <unordered_set>

#include "layout/EngineImpl.h"
#include "layout/ParagraphLayout.h"

namespace nolvar::layout {

void LayoutEngine::Impl::measureBlocks(const std::vector<const model::Block*>& flow)
{
    std::unordered_set<std::string> seen;
    std::unordered_map<std::string, double> widths; // by section id
    for (const model::Block* block : flow) {
        seen.insert(block->id);
        const model::Section& section = sectionOfBlock(*document, block);
        auto width = widths.find(section.id);
        if (width == widths.end())
            width = widths.emplace(section.id, sectionGeometry(section, view).firstColumnWidth).first;
        const double w = width->second;
        const bool h = section.hyphenation.value_or(false);
        const int kind = block->kind == model::BlockKind::Table ? 1 : block->kind == model::BlockKind::SmartArt ? 2 : 0;

        std::u16string signature;
        if (kind == 0) {
            signature = labelSignature(*block);
        } else if (kind == 1) {
            if (const auto cells = tableCellBlocks.find(block->id); cells != tableCellBlocks.end())
                for (const model::Block* p : cells->second) signature += labelSignature(*p);
        }

        const auto cached = cache.find(block->id);
        if (!allDirty && !dirty.count(block->id) && cached != cache.end() &&
            std::abs(cached->second.width - w) <= kMeasureReuseTolerance && cached->second.kind == kind &&
            cached->second.hyphenate == h && cached->second.signature == signature)
            continue;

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
        cache.insert_or_assign(block->id, std::move(entry));
    }
    std::erase_if(cache, [&](const auto& item) { return !seen.count(item.first); });
    dirty.clear();
    allDirty = false;
}

} // namespace nolvar::layout
