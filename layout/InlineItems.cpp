#include "layout/ParagraphLayouter.h"

#include <algorithm>

#include "layout/SectionGeometry.h"

namespace nolvar::layout {

namespace {

std::string oneOf(const std::optional<std::string>& value, std::string_view a, std::string_view b,
                  std::string_view fallback)
{
    if (value && (*value == a || *value == b)) return *value;
    return std::string(fallback);
}

} // namespace

void ParagraphLayouter::collectItems()
{
    const auto& runs = block->runs;
    runFormats.reserve(runs.size());
    for (const auto& run : runs) runFormats.push_back(resolver->charFormat(*block, &run));

    int pos = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const model::Inline& run = runs[r];
        InlineItem item;
        item.run = static_cast<int>(r);
        item.format = &runFormats[r];
        item.start = pos;
        item.end = pos + 1;
        switch (run.kind) {
        case model::InlineKind::Text: {
            const std::u16string& text = run.text;
            std::size_t i = 0;
            while (i < text.size()) {
                const bool space = text[i] == u' ';
                std::size_t j = i + 1;
                while (j < text.size() && (text[j] == u' ') == space) ++j;
                InlineItem chunk;
                chunk.kind = ItemKind::Text;
                chunk.isSpace = space;
                chunk.run = item.run;
                chunk.format = item.format;
                chunk.start = pos + static_cast<int>(i);
                chunk.end = pos + static_cast<int>(j);
                chunk.text = text.substr(i, j - i);
                items.push_back(std::move(chunk));
                i = j;
            }
            pos += static_cast<int>(text.size());
            continue;
        }
        case model::InlineKind::Tab:
            item.kind = ItemKind::Tab;
            break;
        case model::InlineKind::Break:
            item.kind = ItemKind::Break;
            item.breakType = (run.breakType == "page" || run.breakType == "column") ? run.breakType : "line";
            break;
        case model::InlineKind::Image:
            item.kind = ItemKind::Image;
            item.width = twipsToPx(run.w);
            item.height = twipsToPx(run.h);
            item.mediaId = run.rid;
            item.alt = run.alt.value_or(std::u16string());
            item.wrap = (run.wrap && !run.wrap->empty()) ? *run.wrap : "inline";
            item.alignH = oneOf(run.align, "right", "center", "left");
            item.relH = relativeToValue(run.relH);
            item.relV = relativeToValue(run.relV);
            item.alignV = oneOf(run.alignV, "bottom", "center", "top");
            item.dx = twipsToPx(run.dx);
            item.dy = twipsToPx(run.dy);
            break;
        case model::InlineKind::Math:
            item.kind = ItemKind::Equation;
            item.text = run.text;
            item.source = run.src;
            break;
        default:
            item.kind = ItemKind::Field;
            item.text = run.text;
            break;
        }
        items.push_back(std::move(item));
        ++pos;
    }
    positionCount = pos;
}

void ParagraphLayouter::extractAnchoredObjects()
{
    std::vector<InlineItem> kept;
    kept.reserve(items.size());
    for (auto& item : items) {
        if (item.kind != ItemKind::Image || item.wrap == "inline" || item.wrap == "topAndBottom") {
            kept.push_back(std::move(item));
            continue;
        }
        AnchoredObject object;
        object.wrap = item.wrap;
        object.alignH = item.alignH;
        object.relH = item.relH;
        object.relV = item.relV;
        object.alignV = item.alignV;
        object.mediaId = item.mediaId;
        object.alt = item.alt;
        object.width = item.width;
        object.height = item.height;
        object.dx = item.dx;
        object.dy = item.dy;
        if (item.alignH == "right") object.x = std::max(width - rightIndent - item.width, 0.0);
        else if (item.alignH == "center") object.x = std::max((width - item.width) * 0.5, 0.0);
        else object.x = leftIndent;
        if (item.relH.empty()) object.x += item.dx;
        object.y = item.relV.empty() ? item.dy : 0.0;
        object.run = item.run;
        object.start = item.start;
        object.end = item.end;
        anchored.push_back(std::move(object));
    }
    items = std::move(kept);
}

} // namespace nolvar::layout
