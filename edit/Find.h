// Find: every match of a literal text, a wildcard pattern or a regular expression in the
// paragraphs of a document (body, table cells and notes; headers and footers on request), as
// ranges in the UTF-16 units users see. All three kinds run on the search's own engine
// (Regex.h, RegexMatcher.h), so they share its case folding, accent folding and whole-word rule.
#pragma once

#include <string>
#include <string_view>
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

// A paragraph's search text as code points, with the UTF-16 offset of each code point and one
// more entry for the UTF-16 length.
struct SearchText {
    std::u32string text;
    std::vector<int> offsets;
};

// An empty pattern finds nothing; a bad pattern gives `error`, never an exception.
FindResult findAll(const model::Document& document, std::u16string_view pattern, const FindOptions& options);

// The text of text runs, U+0009 for a tab, U+000A for a break and U+FFFC for any other run,
// so that every offset agrees with the model's positions.
std::u16string searchableText(const model::Block& paragraph);

// Lone surrogates stay as code points of their own value.
SearchText toSearchText(std::u16string_view text);

// Wildcards as a regular expression: "*" the shortest run of anything, "?" one code point,
// "[...]" and "[!...]" a class, a backslash makes the next code point literal.
std::u32string wildcardToRegex(std::u32string_view pattern);

// A backslash before each of . * + ? ^ $ { } ( ) | [ ] and backslash.
std::u32string escapeRegex(std::u32string_view text);

} // namespace nolvar::edit
