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

void DocxImporter::readDrawing(const io::XmlNode&, RunList&) {}

void DocxImporter::readVml(const io::XmlNode&, RunList&) {}

void DocxImporter::readNoteReference(const io::XmlNode&, bool, RunList&) {}

void DocxImporter::readMath(const io::XmlNode&, RunList&) {}

} // namespace nolvar::docx
