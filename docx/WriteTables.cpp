// Tables. Not exported yet: a table block writes nothing but the paragraph that may follow it.
#include "docx/DocxWriter.h"

namespace nolvar::docx {

std::string DocxWriter::writeTable(const core::Json&) { return {}; }

} // namespace nolvar::docx
