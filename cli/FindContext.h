// The context line of a find match: the match in brackets with up to a radius of UTF-16 units
// either side, cut from the paragraph's search text so that offsets and context agree.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/Document.h"

namespace nolvar::cli {

inline constexpr int kFindContextRadius = 24;

// "..." marks text left out at either end; a surrogate pair is never cut; controls and the
// U+FFFC of non-text runs print as spaces. Start and end are clamped into the text.
std::string contextSnippet(std::u16string_view text, int start, int end, int radius);

// Cuts the contexts of many matches, keeping the search text of the last paragraph it used
// (matches come in document order, so a long paragraph is rebuilt once, not once a match).
class FindContext {
public:
    explicit FindContext(const model::Document& document) : document_(document) {}

    // Empty when no paragraph has the anchor's block id.
    std::string operator()(const model::Range& match);

private:
    const model::Block* blockById(const std::string& id);

    const model::Document& document_;
    // Built on the first id the document's own index does not answer.
    std::unordered_map<std::string_view, const model::Block*> byId_;
    std::string blockId_;
    std::u16string text_;
    bool found_ = false;
};

} // namespace nolvar::cli
