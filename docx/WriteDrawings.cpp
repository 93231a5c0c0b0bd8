// Pictures and diagrams. Not exported yet: image runs and diagram blocks write nothing.
#include "docx/DocxWriter.h"

namespace nolvar::docx {

std::string DocxWriter::writeDrawing(const core::Json&, std::string_view) { return {}; }

std::string DocxWriter::writeSmartArt(const core::Json&, int) { return {}; }

} // namespace nolvar::docx
