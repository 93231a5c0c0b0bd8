// Lists. Not exported yet: no numbering part is made, so list paragraphs carry no numbering.
#include "docx/DocxWriter.h"

namespace nolvar::docx {

void DocxWriter::writeNumbering() {}

} // namespace nolvar::docx
