/*
 * Converts a table's text to UTF-16 once, then cuts it into rows that are views into that one
 * string.
 */
#include "spell/WordTableRows.h"

#include "core/Check.h"
#include "core/Unicode.h"

namespace nolvar::spell {

TableRows::TableRows(std::string_view lines) : text_(core::utf8ToUtf16(lines)) {
    // Without a last line feed, find would give npos, end + 1 would wrap to 0 and the loop would
    // start over.
    core::check(text_.empty() || text_.back() == u'\n', "a word table's every row ends its line");
    const std::u16string_view text(text_);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(u'\n', start);
        rows_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace nolvar::spell
