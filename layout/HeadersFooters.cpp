#include "layout/HeadersFooters.h"

#include <algorithm>

#include "core/Ascii.h"
#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "layout/EngineImpl.h"
#include "layout/LineBytes.h"
#include "layout/ParagraphLayout.h"

namespace nolvar::layout {

namespace {

bool isFieldSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string headerFooterBlockKey(const model::Block& block, std::string_view firstSectionId)
{
    const std::string section = block.sec.empty() ? std::string(firstSectionId) : block.sec;
    const std::string kind = (block.hf && block.hf->kind == "footer") ? "footer" : "header";
    std::string variant = "default";
    if (block.hf && (block.hf->variant == "first" || block.hf->variant == "even")) variant = block.hf->variant;
    return section + "|" + kind + "|" + variant;
}

std::string headerFooterKey(const HeaderFooterBlocks& blocks, const model::Section& section, std::string_view kind,
                            int pageNumber, int sectionFirstPage)
{
    std::vector<std::string_view> candidates;
    if (pageNumber == sectionFirstPage && section.differentFirst) candidates = {"first"};
    else if (pageNumber % 2 == 0 && section.differentEven) candidates = {"even", "default"};
    else candidates = {"default"};
    for (const auto variant : candidates) {
        std::string key = section.id + "|" + std::string(kind) + "|" + std::string(variant);
        if (blocks.count(key)) return key;
    }
    return {};
}

std::string fieldCodeName(std::string_view code)
{
    std::size_t i = 0;
    while (i < code.size() && isFieldSpace(code[i])) ++i;
    std::string name;
    for (; i < code.size() && !isFieldSpace(code[i]) && code[i] != '\\'; ++i)
        name += core::toUpperAscii(code[i]);
    return name;
}

std::u16string pageNumberText(int number) { return core::utf8ToUtf16(std::to_string(number)); }

model::Block substitutePageFields(const model::Block& block, int pageNumber, int pageCount)
{
    model::Block copy = block;
    for (auto& run : copy.runs) {
        if (run.kind != model::InlineKind::Field) continue;
        const std::string name = fieldCodeName(run.fieldCode);
        if (name == "PAGE") run.text = pageNumberText(pageNumber);
        else if (name == "NUMPAGES") run.text = pageNumberText(pageCount);
    }
    return copy;
}

bool hasPageFields(const std::vector<const model::Block*>& blocks)
{
    for (const model::Block* block : blocks)
        for (const auto& run : block->runs) {
            if (run.kind != model::InlineKind::Field) continue;
            const std::string name = fieldCodeName(run.fieldCode);
            if (name == "PAGE" || name == "NUMPAGES") return true;
        }
    return false;
}

double spacingPx(int twips) { return twips > 0 ? twipsToPx(twips) : 0.0; }

void LayoutEngine::Impl::collectHeaderFooterBlocks()
{
    headerFooterBlocks.clear();
    headerFooterHeights.clear();
    const std::string first = document->sections.empty() ? std::string("sec1") : document->sections.front().id;
    for (const auto& block : document->blocks)
        if (block.kind == model::BlockKind::Paragraph && block.hf)
            headerFooterBlocks[headerFooterBlockKey(block, first)].push_back(&block);
}

double LayoutEngine::Impl::headerFooterHeight(const std::string& key, const SectionGeometry& geometry)
{
    if (const auto known = headerFooterHeights.find(key); known != headerFooterHeights.end()) return known->second;
    double height = 0.0;
    if (const auto found = headerFooterBlocks.find(key); found != headerFooterBlocks.end()) {
        for (const model::Block* block : found->second) {
            const model::ParaFormat para = resolver->paraFormat(*block);
            height += spacingPx(para.before) + spacingPx(para.after);
            height += layoutParagraph(*block, geometry.contentWidth, *measurer, *resolver, false).height;
        }
    }
    headerFooterHeights.emplace(key, height);
    return height;
}

PageArea LayoutEngine::Impl::layoutArea(const std::string& key, const SectionGeometry& geometry, double top,
                                        int pageNumber, int pageCount)
{
    PageArea area;
    area.top = top;
    const auto found = headerFooterBlocks.find(key);
    if (found == headerFooterBlocks.end()) return area;
    double y = top;
    for (const model::Block* block : found->second) {
        const model::ParaFormat para = resolver->paraFormat(*block);
        y += spacingPx(para.before);
        ParagraphLayout laid =
            pageNumber > 0
                ? layoutParagraph(substitutePageFields(*block, pageNumber, pageCount), geometry.contentWidth, *measurer,
                                  *resolver, false)
                : layoutParagraph(*block, geometry.contentWidth, *measurer, *resolver, false);
        PageBlock placed;
        placed.blockId = block->id;
        for (auto& line : laid.lines) {
            line.y = y;
            line.placeAnchoredObjects(geometry);
            y += line.height;
            placed.lines.push_back(std::move(line));
        }
        y += spacingPx(para.after);
        area.blocks.push_back(std::move(placed));
    }
    return area;
}

void LayoutEngine::Impl::layoutHeadersFooters()
{
    if (headerFooterBlocks.empty() || pages.empty()) return;
    const int pageCount = static_cast<int>(pages.size());
    // An area without page-number fields is the same on every page of its section at the same
    // top: it is laid out once and copied, so a long document does not lay its header out for
    // every page.
    std::unordered_map<std::string, bool> numbered;
    std::unordered_map<std::string, PageArea> fixed;
    auto area = [&](const std::string& key, const std::string& sectionId, const SectionGeometry& geometry, double top,
                    int pageNumber) {
        auto known = numbered.find(key);
        if (known == numbered.end()) {
            const auto blocks = headerFooterBlocks.find(key);
            known = numbered.emplace(key, blocks != headerFooterBlocks.end() && hasPageFields(blocks->second)).first;
        }
        if (known->second) return layoutArea(key, geometry, top, pageNumber, pageCount);
        const std::string id = key + "|" + sectionId + "|" + std::to_string(top);
        auto copy = fixed.find(id);
        if (copy == fixed.end()) copy = fixed.emplace(id, layoutArea(key, geometry, top, pageNumber, pageCount)).first;
        // Each page holds its own copy, charged as pagination charges the lines it places: a
        // header taller than the page leaves room for a line or two of text on each page, and
        // thousands of pages would otherwise each hold the whole header uncounted.
        for (const PageBlock& block : copy->second.blocks) {
            core::chargeWork(kPageBlockBytes + block.blockId.size());
            for (const LayoutLine& line : block.lines) chargeLine(line);
        }
        return copy->second;
    };
    for (std::size_t i = 0; i < pages.size() && i < furniture.size(); ++i) {
        Page& page = pages[i];
        const PageFurniture& f = furniture[i];
        const SectionGeometry geometry = layoutGeometry(sectionById(page.sectionId), view);
        page.header.reset();
        page.footer.reset();
        if (!f.headerKey.empty()) page.header = area(f.headerKey, page.sectionId, geometry, f.headerTop, page.pageNumber);
        if (!f.footerKey.empty()) page.footer = area(f.footerKey, page.sectionId, geometry, f.footerTop, page.pageNumber);
    }
}

} // namespace nolvar::layout
