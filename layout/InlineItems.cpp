#include "layout/ParagraphLayouter.h"

#include <algorithm>

#include "layout/LineBreaks.h"
#include "layout/LineBytes.h"
#include "layout/SectionGeometry.h"

namespace nolvar::layout {

namespace {

std::string oneOf(const std::optional<std::string>& value, std::string_view a, std::string_view b,
                  std::string_view fallback)
{
    if (value && (*value == a || *value == b)) return *value;
    return std::string(fallback);
}

// Word and space chunks of a text: runs of U+0020 against runs of anything else, the words cut
// where a line may break inside them (between ideographs, LineBreaks.h); `continuesWord` says
// a chunk is such a cut word's second or later piece.
template <typename Chunk>
void forEachChunk(std::u16string_view text, Chunk&& chunk)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const bool space = text[i] == u' ';
        std::size_t j = i + 1;
        while (j < text.size() && (text[j] == u' ') == space) ++j;
        if (space) chunk(i, j, true, false);
        else
            forEachWordPiece(text.substr(i, j - i),
                             [&](std::size_t begin, std::size_t end) { chunk(i + begin, i + end, false, begin != 0); });
        i = j;
    }
}

bool isFloatingWrap(const std::string& wrap) { return wrap != "inline" && wrap != "topAndBottom"; }

} // namespace

std::u16string_view ParagraphLayouter::itemText(const InlineItem& item) const
{
    const model::Inline& run = block->runs[static_cast<std::size_t>(item.run)];
    if (item.kind != ItemKind::Text) return run.text;
    return std::u16string_view(run.text).substr(static_cast<std::size_t>(item.offset),
                                                static_cast<std::size_t>(item.end - item.start));
}

void ParagraphLayouter::collectItems()
{
    const auto& runs = block->runs;
    runFormats.reserve(runs.size());
    runTexts.resize(runs.size());
    singleSpaceWidths.resize(runs.size());
    wordsRunOn = mayRunOnAcrossRuns(*block);
    if (wordsRunOn) {
        runContexts.resize(runs.size());
        runStarts.resize(runs.size());
    }
    for (const auto& run : runs) {
        runFormats.push_back(resolver->sharedCharFormat(*block, &run));
    }

    // Counted first, so the items take their memory once.
    std::size_t count = 0;
    for (const auto& run : runs) {
        if (run.kind != model::InlineKind::Text) {
            ++count;
            continue;
        }
        forEachChunk(run.text, [&](std::size_t, std::size_t, bool, bool) { ++count; });
    }
    items.reserve(count);

    int pos = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const model::Inline& run = runs[r];
        if (wordsRunOn) runStarts[r] = pos;
        InlineItem item;
        item.run = static_cast<int>(r);
        item.format = &runFormats[r].get();
        item.start = pos;
        item.end = pos + 1;
        switch (run.kind) {
        case model::InlineKind::Text: {
            forEachChunk(run.text, [&](std::size_t i, std::size_t j, bool space, bool continuesWord) {
                InlineItem chunk;
                chunk.kind = ItemKind::Text;
                chunk.isSpace = space;
                chunk.continuesWord = continuesWord;
                chunk.run = item.run;
                chunk.format = item.format;
                chunk.start = pos + static_cast<int>(i);
                chunk.end = pos + static_cast<int>(j);
                chunk.offset = static_cast<int>(i);
                items.push_back(chunk);
            });
            pos += static_cast<int>(run.text.size());
            continue;
        }
        case model::InlineKind::Tab:
            item.kind = ItemKind::Tab;
            break;
        case model::InlineKind::Break:
            item.kind = ItemKind::Break;
            item.breakType = run.breakType == "page"     ? BreakType::Page
                             : run.breakType == "column" ? BreakType::Column
                                                         : BreakType::Line;
            break;
        case model::InlineKind::Image: {
            item.kind = ItemKind::Image;
            InlineObject object;
            object.width = twipsToPx(run.w);
            object.height = twipsToPx(run.h);
            object.mediaId = run.rid;
            object.alt = run.alt.value_or(std::u16string());
            object.wrap = (run.wrap && !run.wrap->empty()) ? *run.wrap : "inline";
            object.alignH = oneOf(run.align, "right", "center", "left");
            object.relH = relativeToValue(run.relH);
            object.relV = relativeToValue(run.relV);
            object.alignV = oneOf(run.alignV, "bottom", "center", "top");
            object.dx = twipsToPx(run.dx);
            object.dy = twipsToPx(run.dy);
            hasFloating = hasFloating || isFloatingWrap(object.wrap);
            item.object = static_cast<int>(objects.size());
            objects.push_back(std::move(object));
            break;
        }
        case model::InlineKind::Math:
            item.kind = ItemKind::Equation;
            break;
        default:
            item.kind = ItemKind::Field;
            break;
        }
        items.push_back(item);
        ++pos;
    }
    positionCount = pos;
}

void ParagraphLayouter::extractAnchoredObjects()
{
    if (!hasFloating) return;
    std::erase_if(items, [&](const InlineItem& item) {
        if (item.kind != ItemKind::Image) return false;
        const InlineObject& image = objects[static_cast<std::size_t>(item.object)];
        if (!isFloatingWrap(image.wrap)) return false;
        AnchoredObject object;
        object.wrap = image.wrap;
        object.alignH = image.alignH;
        object.relH = image.relH;
        object.relV = image.relV;
        object.alignV = image.alignV;
        object.mediaId = image.mediaId;
        object.alt = image.alt;
        object.width = image.width;
        object.height = image.height;
        object.dx = image.dx;
        object.dy = image.dy;
        if (image.alignH == "right") object.x = std::max(width - rightIndent - image.width, 0.0);
        else if (image.alignH == "center") object.x = std::max((width - image.width) * 0.5, 0.0);
        else object.x = leftIndent;
        if (image.relH.empty()) object.x += image.dx;
        object.y = image.relV.empty() ? image.dy : 0.0;
        object.run = item.run;
        object.start = item.start;
        object.end = item.end;
        anchored.push_back(std::move(object));
        return true;
    });
}

void ParagraphLayouter::dropItemsBefore(int position)
{
    std::erase_if(items, [&](const InlineItem& item) { return item.end <= position; });
    if (items.empty() || items.front().start >= position || items.front().kind != ItemKind::Text) return;
    InlineItem& first = items.front();
    first.offset += position - first.start;
    first.start = position;
}

} // namespace nolvar::layout
