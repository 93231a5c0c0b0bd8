#include "io/HtmlWriter.h"

#include "core/Unicode.h"

namespace nolvar::io {

void HtmlWriter::writeBlockAt(std::size_t& index) {
    const model::Block& block = document.blocks[index];
    ++index;
    // Cell paragraphs belong to their table, note paragraphs to the notes section; header and
    // footer blocks are not exported.
    if (block.cell || block.hf || block.fn) return;

    switch (block.kind) {
    case model::BlockKind::Table:
        closeLists(0);
        writeTable(block);
        return;
    case model::BlockKind::SmartArt:
        closeLists(0);
        writeSmartArtList(block.extras["items"], 0);
        return;
    case model::BlockKind::Unknown:
        return;
    case model::BlockKind::Paragraph:
        break;
    }

    const std::optional<model::NumberingRef> numbering = model::numberingFor(document, block);
    const auto marker = labels.find(block.id);
    if (!numbering || marker == labels.end()) {
        closeLists(0);
        writeParagraph(block, false, "");
        return;
    }
    const model::ListMarker& label = marker->second;

    // Close deeper elements and those of another list at this level; a shallower element
    // stays open whatever its list, so a nested list of another kind sits inside it.
    while (!openLists.empty()) {
        const OpenList& inner = openLists.back();
        if (inner.level > numbering->level || (inner.level == numbering->level && inner.listId != numbering->listId))
            closeLists(openLists.size() - 1);
        else
            break;
    }
    // Open the missing levels down to this one; intermediate elements take this paragraph's
    // list and kind.
    while (true) {
        int level = 0;
        if (!openLists.empty()) {
            if (openLists.back().level >= numbering->level) break;
            level = openLists.back().level + 1;
        }
        out += label.bullet ? "<ul>" : "<ol>";
        openLists.push_back(OpenList{numbering->listId, level, label.bullet});
        if (level >= numbering->level) break;
    }
    writeParagraph(block, true, core::utf16ToUtf8(label.text) + " ");
}

void HtmlWriter::closeLists(std::size_t keep) {
    while (openLists.size() > keep) {
        out += openLists.back().bullet ? "</ul>\n" : "</ol>\n";
        openLists.pop_back();
    }
}

} // namespace nolvar::io
