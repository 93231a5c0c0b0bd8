// The control-byte walk that the XML and the math text cleaners share (internal to docx).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nolvar::docx::detail {

// CR, CR LF, TAB and LF become one space; other bytes below 0x20 and DEL are dropped. Before
// each byte, `dropRun(text, i)` may name a number of bytes from i to drop whole.
template <typename DropRun>
std::string cleanControlBytes(std::string_view text, DropRun dropRun) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x0D) {
            out += ' ';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == 0x09 || c == 0x0A) {
            out += ' ';
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (const std::size_t run = dropRun(text, i); run > 0) {
            i += run - 1;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace nolvar::docx::detail
