// The Spanish spelling checker as the `spell` command uses it: a checker on a shared
// dictionary, and the check of a whole document.
//
// Seam: until the checker is built, spellCheckerBuilt() is false and `spell` refuses with
// core::notAvailableYet; the stub finds nothing and suggests nothing. The checker's sources
// replace spell/SpellCheck.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"

namespace nolvar::spell {

struct SpellOptions {
    std::size_t maxIssues = 0;
    bool withSuggestion = false;        // store the first suggestion in each issue
    bool useDocumentDictionary = false; // the document's own accepted words count as known
};

struct SpellIssue {
    std::string blockId;
    std::uint32_t start = 0; // UTF-16 code units in the paragraph's text
    std::uint32_t end = 0;
    std::u16string word;
    std::u16string message;
    std::optional<std::u16string> suggestion;
};

class SpellChecker {
public:
    // A checker on the shared dictionary of `variant`, built once per process on first use.
    explicit SpellChecker(int variant);

    // At most `maxCount` suggestions, best first; possibly none.
    std::vector<std::u16string> suggest(std::u16string_view word, std::size_t maxCount) const;

private:
    int variant_ = 0;
};

// The issues of every body, table-cell and note paragraph, in document order, stopping at
// `options.maxIssues`.
std::vector<SpellIssue> checkDocument(const model::Document& document, const SpellChecker& checker,
                                      const SpellOptions& options);

// Whether this program holds the checker.
bool spellCheckerBuilt();

} // namespace nolvar::spell
