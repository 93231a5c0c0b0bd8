// Text cleaning shared by the Office Math reader and writer.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::docx {

// CR, CR LF, TAB and LF become one space; other bytes below 0x20 and DEL are dropped; every
// other byte is copied (U+FFFE and U+FFFF included, unlike cleanXmlText).
std::string cleanMathText(std::string_view text);

// Without leading and trailing SPACE, TAB, LF, CR, NUL and VT bytes.
std::string trimMathText(std::string_view text);

} // namespace nolvar::docx
