// Footnotes, endnotes and comments. Not exported yet: no notes or comments parts are made.
#include "docx/DocxWriter.h"

namespace nolvar::docx {

void DocxWriter::writeNotes() {}

void DocxWriter::writeComments() {}

} // namespace nolvar::docx
