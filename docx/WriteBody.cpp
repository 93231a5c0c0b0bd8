// The document part: the body's blocks in order, section breaks and the final section.
#include "core/WorkBudget.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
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

std::string DocxWriter::emptyParagraphAfterTable(std::size_t index) const {
    const auto& body = blocks;
    for (std::size_t i = index + 1; i < body.size(); ++i) {
        if (!isBodyBlock(body[i])) continue;
        return blockKind(body[i]) == "p" ? std::string() : std::string("<w:p/>");
    }
    return "<w:p/>";
}

std::string DocxWriter::writeDocumentXml() {
    inMainDocument = true;
    currentRels = &documentRels;
    std::string body;
    std::string currentSection;
    bool haveSection = false;
    core::WorkCharge bodyText; // the room of `body` as it grows
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (body.capacity() > bodyText.bytes()) bodyText.add(body.capacity() - bodyText.bytes());
        const model::Block& block = blocks[index];
        if (!isBodyBlock(block)) continue;
        const std::string& sec = block.sec;
        if (haveSection && !sec.empty() && sec != currentSection)
            body += "<w:p><w:pPr>" + writeSectionProperties(findSection(*this, currentSection)) + "</w:pPr></w:p>";
        if (!sec.empty()) {
            currentSection = sec;
            haveSection = true;
        }
        const std::string_view kind = blockKind(block);
        if (kind == "table") {
            body += writeTable(block);
            body += emptyParagraphAfterTable(index);
        } else if (kind == "smartart") {
            body += writeSmartArt(block.extras["items"], 0);
        } else if (kind == "p") {
            body += writeParagraph(block, "");
        }
    }
    static const core::Json noSection = core::Json::emptyObject();
    const core::Json& first = json["sections"].at(0);
    body += writeSectionProperties(haveSection ? findSection(*this, currentSection) : first.isObject() ? first : noSection);
    inMainDocument = false;

    core::chargeWork(body.size()); // the part's text, which outlives `body`
    std::string out(xmlDeclaration);
    out += "<w:document" + rootNamespaces() + ">";
    const core::Json& pageColor = json["pageColor"];
    if (pageColor.isString()) {
        const std::string colour = wordColor(pageColor.stringRef());
        if (colour != "auto") out += "<w:background w:color=\"" + colour + "\"/>";
    }
    out += "<w:body>";
    out += body;
    out += "</w:body></w:document>";
    return out;
}

} // namespace nolvar::docx
