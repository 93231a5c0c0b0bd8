// Field instructions as text: white space, field names, hyperlink targets and page references.
// Hand-written matchers, linear in the instruction's length: instructions come from the
// document and may be megabytes long. White space is space and TAB to CR; keywords match in
// any ASCII case.
#pragma once

#include "core/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::docx {

// Runs of white space become one space; none at either end.
std::string collapseWhitespace(std::string_view text);

// True for a HYPERLINK instruction: the keyword alone or followed by something other than an
// ASCII letter, digit or '_' ("HYPERLINKS" is another field).
bool isHyperlinkInstruction(std::string_view code);

// After one optional '\', the leading ASCII letters upper-cased; the whole code upper-cased when
// there are none.
std::string fieldName(std::string_view code);

// The target of a HYPERLINK instruction: its quoted address, else its first bare word (unless
// that is a switch), followed by '#' and the quoted \l anchor when there is one. May be empty.
std::string parseHyperlinkInstruction(std::string_view code);

// Every text run gets "link" in its "char" unless it has one; other runs are unchanged. An
// empty target changes nothing.
std::vector<core::Json> applyLink(std::vector<core::Json> runs, std::string_view target);

// A PAGEREF instruction: the length of its prefix (leading space, the keyword, the space after
// it) and the bookmark name that follows.
struct PageRef {
    std::size_t prefixLength = 0;
    std::string_view name;
};
std::optional<PageRef> matchPageRef(std::string_view code);

// The bookmark name of a REF instruction: after leading space, the keyword, white space and
// the name up to the next white space. "REFS x" and "REF" alone name none.
std::optional<std::string_view> refFieldBookmark(std::string_view code);

} // namespace nolvar::docx
