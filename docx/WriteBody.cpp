// The document part: the body's blocks in order, section breaks and the final section.
#include <algorithm>
#include <functional>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/PartPieces.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

// Header, footer, cell and note blocks are written by their own parts, not by the body walk.
bool isBodyBlock(const model::Block& block) { return !block.hf && !block.cell && !block.fn; }

// The block's tag; a block without one is a paragraph.
std::string_view blockKind(const model::Block& block) {
    return block.t.empty() ? std::string_view("p") : std::string_view(block.t);
}

} // namespace

// The next body block decides: blocks of headers, footers, cells and notes are passed over, so a
// table, its cell blocks and then a second table gives an empty paragraph, without which Word
// would join the two tables. A table that ends the body gets one too.
std::string DocxWriter::emptyParagraphAfterTable(std::size_t index) const {
    const auto& body = blocks;
    for (std::size_t i = index + 1; i < body.size(); ++i) {
        if (!isBodyBlock(body[i])) continue;
        return blockKind(body[i]) == "p" ? std::string() : std::string("<w:p/>");
    }
    return "<w:p/>";
}

void DocxWriter::writeDocumentXml(const std::function<void(std::string_view)>& sink) {
    // The head holds nothing the body adds: it goes first.
    std::string head(xmlDeclaration);
    head += "<w:document" + rootNamespaces() + ">";
    const core::Json& pageColor = json["pageColor"];
    if (pageColor.isString()) {
        const std::string colour = wordColor(pageColor.stringRef());
        // The background element must stand before the body, so it is settled in the head.
        if (colour != "auto") head += "<w:background w:color=\"" + colour + "\"/>";
    }
    head += "<w:body>";

    // Both must be set before the first block is written: splitRunsAtAnchors places bookmarks and
    // comment ranges only while inMainDocument holds, and pictures and links add their
    // relationships to currentRels.
    inMainDocument = true;
    currentRels = &documentRels;
    PartPieces body(sink);
    body.append(head);
    std::string currentSection;
    bool haveSection = false;
    sectionsWritten.clear();
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const model::Block& block = blocks[index];
        if (!isBodyBlock(block)) continue;
        const std::string& sec = block.sec;
        // Word keeps a section's properties in its last paragraph, so a break carries those of the
        // section that ends. Blocks in sections A, A, B give a break with A's properties before
        // the third block, and B's go at the end of the body. A block without a section stays in
        // the current one.
        if (haveSection && !sec.empty() && sec != currentSection) {
            sectionsWritten.push_back(&findSection(*this, currentSection));
            body.append("<w:p><w:pPr>" + writeSectionProperties(*sectionsWritten.back()) + "</w:pPr></w:p>");
        }
        if (!sec.empty()) {
            currentSection = sec;
            haveSection = true;
        }
        const std::string_view kind = blockKind(block);
        if (kind == "table") {
            body.append(writeTable(block));
            body.append(emptyParagraphAfterTable(index));
        } else if (kind == "smartart") {
            body.append(writeSmartArt(block.extras["items"], 0));
        } else if (kind == "p") {
            body.append(writeParagraph(block, ""));
        }
    }
    // Static because sectionsWritten keeps its address after this call returns.
    static const core::Json noSection = core::Json::emptyObject();
    const core::Json& first = json["sections"].at(0);
    sectionsWritten.push_back(haveSection ? &findSection(*this, currentSection) : first.isObject() ? &first : &noSection);
    body.append(writeSectionProperties(*sectionsWritten.back()));
    inMainDocument = false;
    body.append("</w:body></w:document>");
    body.handOn();
}

std::string DocxWriter::writeDocumentXml() {
    std::string xml;
    writeDocumentXml([&xml](std::string_view piece) { xml += piece; });
    return xml;
}

} // namespace nolvar::docx
