// The document part: the body's blocks in order, section breaks and the final section.
#include "core/WorkBudget.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

// Header, footer, cell and note blocks are written by their own parts, not by the body walk.
bool isBodyBlock(const core::Json& block) {
    return block.isObject() && !block.find("hf") && !block.find("cell") && !block.find("fn");
}

std::string_view blockKind(const core::Json& block) {
    const core::Json& t = block["t"];
    return t.isString() ? std::string_view(t.stringRef()) : std::string_view("p");
}

} // namespace

std::string DocxWriter::emptyParagraphAfterTable(std::size_t index) const {
    const auto& body = json["body"].arrayRef();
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
    const auto& blocks = json["body"].arrayRef();
    core::WorkCharge bodyText; // the room of `body` as it grows
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (body.capacity() > bodyText.bytes()) bodyText.add(body.capacity() - bodyText.bytes());
        const core::Json& block = blocks[index];
        if (!isBodyBlock(block)) continue;
        std::string sec = io::jsonToText(block["sec"]);
        if (haveSection && !sec.empty() && sec != currentSection)
            body += "<w:p><w:pPr>" + writeSectionProperties(findSection(*this, currentSection)) + "</w:pPr></w:p>";
        if (!sec.empty()) {
            currentSection = std::move(sec);
            haveSection = true;
        }
        const std::string_view kind = blockKind(block);
        if (kind == "table") {
            body += writeTable(block);
            body += emptyParagraphAfterTable(index);
        } else if (kind == "smartart") {
            body += writeSmartArt(block["items"], 0);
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
