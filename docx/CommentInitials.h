// The initials Word would show for a comment's author when the comment names none.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::docx {

// The first letter, upper-cased, of each of the author's first three words (words part at
// U+0009..U+000D, U+0020 and U+00A0); "A" when there is none.
std::string initialsFromAuthor(std::string_view author);

} // namespace nolvar::docx
