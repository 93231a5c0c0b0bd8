// Find: every match of a literal text, a wildcard pattern or a regular expression in the
// paragraphs of a document (body, table cells and notes; headers and footers on request), as
// ranges in the UTF-16 units users see. All three kinds run on the search's own engine
// (Regex.h, RegexMatcher.h), so they share its case folding, accent folding and whole-word rule.
//
// Soft hyphens (U+00AD) are searched as if they were not there, since the reader sees the word
// without them: a match may span them, and one never makes a word boundary. The soft hyphens a
// literal or wildcard pattern holds are dropped with them (a word copied from the document still
// finds itself); a regular expression is taken as written, so a soft hyphen it names finds
// nothing. A match's range is in the paragraph as written, from its first matched character to
// just after its last: the soft hyphens between its letters are inside it (a replacement takes
// them away with the rest), one just before or after it is not.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Document.h"

namespace nolvar::edit {

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool ignoreAccents = false;          // Latin-1 accented letters match their base letter
    bool regex = false;
    bool includeHeadersFooters = false;
    bool wildcards = false;              // wins over `regex`
};

inline constexpr std::size_t kMaxFindMatches = 5000;

struct FindResult {
    // In document order; anchor and focus share the block id; offsets are UTF-16 units.
    std::vector<model::Range> matches;
    bool truncated = false;  // kMaxFindMatches were kept and at least one more match was left
    std::string error;       // the user-facing sentence for a pattern that does not compile
    // Some text was not searched: the engine's step budget or stack cap stopped a paragraph
    // (the search went on with the next one), or the search's budget for the whole document,
    // scaled to the length of its text, ran out and the rest was left.
    bool incomplete = false;
};

// A paragraph's search text as code points, its soft hyphens left out, with the UTF-16 offset
// in the written text of each code point kept and one more entry for the UTF-16 length.
struct SearchText {
    std::u32string text;
    std::vector<int> offsets;
};

// The written UTF-16 range {start, end} of the code points [start, end) of `search`, end above
// start: from the first of them to just after the last, whatever soft hyphens lie outside.
std::pair<int, int> writtenRange(const SearchText& search, std::size_t start, std::size_t end);

// An empty pattern finds nothing; a bad pattern gives `error`, never an exception.
FindResult findAll(const model::Document& document, std::u16string_view pattern, const FindOptions& options);

// The text of text runs, U+0009 for a tab, U+000A for a break and U+FFFC for any other run,
// so that every offset agrees with the model's positions.
std::u16string searchableText(const model::Block& paragraph);

// Lone surrogates stay as code points of their own value; soft hyphens are left out.
SearchText toSearchText(std::u16string_view text);

// Wildcards as a regular expression: "*" the shortest run of anything, "?" one code point,
// "[...]" and "[!...]" a class, a backslash makes the next code point literal.
std::u32string wildcardToRegex(std::u32string_view pattern);

// A backslash before each of . * + ? ^ $ { } ( ) | [ ] and backslash.
std::u32string escapeRegex(std::u32string_view text);

} // namespace nolvar::edit
