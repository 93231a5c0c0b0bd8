// The readers of the parts and elements that the import does not carry over yet. Each answers
// with what the document model fills in by default, so a document opens with its text.
#include "docx/DocxImporter.h"

#include "docx/WordDefaults.h"
#include "docx/WordValues.h"

namespace nolvar::docx {

using core::Json;

void DocxImporter::readMath(const io::XmlNode&, RunList&) {}

} // namespace nolvar::docx
