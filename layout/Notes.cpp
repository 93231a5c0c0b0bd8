#include "layout/Notes.h"

#include <algorithm>

#include "layout/EngineImpl.h"
#include "layout/LineBytes.h"
#include "layout/ParagraphLayout.h"

namespace nolvar::layout {

namespace {

bool isCodeSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Copies the note's lines [from, end) (end < 0: to its end) below each other from y, one block
// per paragraph they come from; returns the y past the last line.
double stackNote(const NoteLayout& note, int from, int end, double y, std::vector<PageBlock>& out)
{
    int index = 0;
    for (const auto& paragraph : note.paragraphs) {
        const int count = static_cast<int>(paragraph.lines.size());
        const int first = std::max(from - index, 0);
        const int last = end < 0 ? count : std::min(end - index, count);
        index += count;
        // A paragraph without lines is kept as a block where a whole note is placed.
        if (first >= last && !(count == 0 && from == 0 && end < 0)) continue;
        PageBlock block;
        block.blockId = paragraph.block->id;
        for (int i = first; i < last; ++i) {
            LayoutLine line = paragraph.lines[static_cast<std::size_t>(i)];
            chargeLine(line);
            line.y = y;
            y += line.height;
            block.lines.push_back(std::move(line));
        }
        out.push_back(std::move(block));
    }
    return y;
}

} // namespace

std::string noteRefId(std::string_view code)
{
    constexpr std::string_view keyword = "NOTEREF";
    if (code.size() <= keyword.size() || !code.starts_with(keyword) || !isCodeSpace(code[keyword.size()])) return {};
    std::size_t i = keyword.size();
    while (i < code.size() && isCodeSpace(code[i])) ++i;
    std::size_t end = i;
    while (end < code.size() && !isCodeSpace(code[end])) ++end;
    return std::string(code.substr(i, end - i));
}

void LayoutEngine::Impl::layoutNotes()
{
    notes.clear();
    noteIndex.clear();
    const model::Section& first = document->sections.empty() ? defaultSection() : document->sections.front();
    const double width = layoutGeometry(first, view).contentWidth;
    for (const auto& block : document->blocks) {
        if (block.kind != model::BlockKind::Paragraph || !block.fn || block.fn->id.empty()) continue;
        ParagraphLayout laid = layoutParagraph(block, width, *measurer, *resolver, false);
        auto [entry, added] = noteIndex.try_emplace(block.fn->id, notes.size());
        if (added) notes.emplace_back();
        NoteLayout& note = notes[entry->second];
        // A later paragraph of the same note goes below the earlier ones.
        for (auto& line : laid.lines) line.y += note.height;
        note.paragraphs.push_back({&block, std::move(laid.lines), laid.height});
        note.height += laid.height;
        note.isEndnote = block.fn->kind == "endnote";
    }
}

std::vector<std::size_t> LayoutEngine::Impl::collectNoteRefs(const model::Block& block, const LayoutLine& line) const
{
    std::vector<std::size_t> refs;
    if (notes.empty()) return refs;
    for (const auto& fragment : line.fragments) {
        if (fragment.kind != FragmentKind::Field) continue;
        if (fragment.run < 0 || static_cast<std::size_t>(fragment.run) >= block.runs.size()) continue;
        const model::Inline& run = block.runs[static_cast<std::size_t>(fragment.run)];
        if (run.kind != model::InlineKind::Field) continue;
        const std::string id = noteRefId(run.fieldCode);
        if (id.empty()) continue;
        const auto found = noteIndex.find(id);
        if (found == noteIndex.end()) continue;
        const NoteLayout& note = notes[found->second];
        if (note.isEndnote || note.placed) continue;
        if (std::find(refs.begin(), refs.end(), found->second) == refs.end()) refs.push_back(found->second);
    }
    return refs;
}

void LayoutEngine::Impl::placeNotes()
{
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page& page = pages[i];
        page.footnotes.reset();
        if (i >= furniture.size() || furniture[i].noteIndices.empty()) continue;
        PageArea area;
        // A note taller than the room under its line must not cover the body above it.
        area.top = std::max(page.bodyBottom - page.footnotesHeight, pageContentBottom(page) + kFootnoteGap);
        double y = area.top;
        const auto& list = furniture[i].noteIndices;
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k] >= notes.size()) continue;
            const int from = k == 0 ? furniture[i].firstNoteFrom : 0;
            const int end = k + 1 == list.size() ? furniture[i].lastNoteEnd : -1;
            y = stackNote(notes[list[k]], from, end, y, area.blocks);
        }
        page.footnotes = std::move(area);
    }
}

void LayoutEngine::Impl::placeEndnotes()
{
    for (auto& page : pages) page.endnotes.reset();
    if (notes.empty() || pages.empty()) return;
    // Endnote lines follow the body like body lines: one that does not fit opens a page of the
    // last page's section, so no endnote runs off the document's end.
    const model::Section& section = sectionById(pages.back().sectionId);
    double y = pageContentBottom(pages.back());
    bool linesOnPage = false;
    for (const auto& note : notes) {
        if (!note.isEndnote) continue;
        for (const auto& paragraph : note.paragraphs) {
            bool blockOpen = false;
            auto openBlock = [&] {
                Page& page = pages.back();
                if (!page.endnotes) page.endnotes = PageArea{{}, y};
                page.endnotes->blocks.push_back({paragraph.block->id, {}, false});
                blockOpen = true;
            };
            for (const LayoutLine& noteLine : paragraph.lines) {
                const Page& page = pages.back();
                const bool fits = !(linesOnPage || pageHasContent(page)) ||
                                  y + noteLine.height <= pageAvailableBottom(page) + kPageFitTolerance;
                if (!fits) {
                    startPage(section);
                    y = pages.back().bodyTop;
                    linesOnPage = false;
                    blockOpen = false;
                }
                if (!blockOpen) openBlock();
                chargeLine(noteLine);
                LayoutLine& line = pages.back().endnotes->blocks.back().lines.emplace_back(noteLine);
                line.y = y;
                y += line.height;
                linesOnPage = true;
            }
            if (!blockOpen) openBlock();
        }
    }
}

} // namespace nolvar::layout
