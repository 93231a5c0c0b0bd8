// Find and replace over a document, as the `find` command uses it.
//
// Seam: until the search is built, findReplaceBuilt() is false and `find` refuses with
// core::notAvailableYet after checking its arguments; the stub finds nothing and replaces
// nothing. The search's sources replace edit/FindReplace.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Block.h"
#include "model/Document.h"

namespace nolvar::edit {

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool ignoreAccents = false;
    bool regex = false;
    bool includeHeadersFooters = false;
    bool wildcards = false; // wins over regex when both are set
};

struct FindResult {
    // anchor = match start, focus = match end, in the same paragraph, in UTF-16 code units of
    // its searchable text
    std::vector<model::Range> matches;
    bool truncated = false;
    std::string error; // empty when the pattern is valid
};

// The paragraph's text as the search sees it: tabs, breaks and a U+FFFC for every other run.
std::u16string searchableText(const model::Block& paragraph);

FindResult findAll(const model::Document& document, std::u16string_view pattern, const FindOptions& options);

// Replaces every match (last to first) in one undoable batch; the number of matches found.
int replaceAll(model::Document& document, std::u16string_view pattern, std::u16string_view replacement,
               const FindOptions& options);

// Whether this program holds the search.
bool findReplaceBuilt();

} // namespace nolvar::edit
