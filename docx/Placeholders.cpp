// The readers of the parts and elements that the import does not carry over yet. Each answers
// with what the document model fills in by default, so a document opens with its text.
#include "docx/DocxImporter.h"

#include "docx/WordDefaults.h"
#include "docx/WordValues.h"

namespace nolvar::docx {

using core::Json;

void DocxImporter::readNotes() {}

void DocxImporter::readComments() {}

Json DocxImporter::commentsJson() { return Json::array(); }

Json DocxImporter::readSectionProperties(const io::XmlNode* sectPr, const std::string& id) {
    if (!sectPr) addWarning("El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips");
    return defaultSectionJson(id);
}

// Cell paragraphs follow one another as plain paragraphs.
void DocxImporter::readTable(const io::XmlNode& tbl, std::vector<Json>& blocks, const Json* pendingCell) {
    for (const io::XmlNode* row : tbl.elements()) {
        if (!isWordElement(*row, "tr")) continue;
        for (const io::XmlNode* cell : row->elements())
            if (isWordElement(*cell, "tc")) readBlocks(cell->elements(), blocks, nullptr, pendingCell);
    }
}

void DocxImporter::readDrawing(const io::XmlNode&, RunList&) {}

void DocxImporter::readVml(const io::XmlNode&, RunList&) {}

void DocxImporter::readNoteReference(const io::XmlNode&, bool, RunList&) {}

} // namespace nolvar::docx
