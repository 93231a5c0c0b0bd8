// The document part: the body's blocks in order, section breaks and the final section.
#include <algorithm>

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

namespace {

// The body's text, whose room is charged before it grows: while the text moves to a larger
// room, the old room and the new are both held. The room stays charged for the command, as the
// text goes on into the package.
class ChargedText {
public:
    void append(std::string_view piece)
    {
        if (text_.size() + piece.size() > text_.capacity()) {
            const std::size_t room = std::max(text_.capacity() * 2, text_.size() + piece.size());
            core::chargeWork(room);
            text_.reserve(room);
            core::releaseWork(charged_);
            charged_ = text_.capacity();
        }
        text_ += piece;
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
    std::uint64_t charged_ = 0;
};

} // namespace

std::array<std::string, 3> DocxWriter::writeDocumentPieces() {
    inMainDocument = true;
    currentRels = &documentRels;
    ChargedText body;
    std::string currentSection;
    bool haveSection = false;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const model::Block& block = blocks[index];
        if (!isBodyBlock(block)) continue;
        const std::string& sec = block.sec;
        if (haveSection && !sec.empty() && sec != currentSection)
            body.append("<w:p><w:pPr>" + writeSectionProperties(findSection(*this, currentSection)) + "</w:pPr></w:p>");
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
    static const core::Json noSection = core::Json::emptyObject();
    const core::Json& first = json["sections"].at(0);
    body.append(writeSectionProperties(haveSection ? findSection(*this, currentSection) : first.isObject() ? first : noSection));
    inMainDocument = false;

    std::string head(xmlDeclaration);
    head += "<w:document" + rootNamespaces() + ">";
    const core::Json& pageColor = json["pageColor"];
    if (pageColor.isString()) {
        const std::string colour = wordColor(pageColor.stringRef());
        if (colour != "auto") head += "<w:background w:color=\"" + colour + "\"/>";
    }
    head += "<w:body>";
    return {std::move(head), body.take(), std::string("</w:body></w:document>")};
}

std::string DocxWriter::writeDocumentXml() {
    const std::array<std::string, 3> pieces = writeDocumentPieces();
    return pieces[0] + pieces[1] + pieces[2];
}

} // namespace nolvar::docx
