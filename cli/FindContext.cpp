/*
 * Turns a match into its excerpt: the call operator finds the block by id, keeps its search text
 * in text_, and passes that text and the offsets to contextSnippet, which clamps and cuts. Later
 * matches in the same block reuse text_, so the document must not change while a FindContext is in
 * use.
 */
#include "cli/FindContext.h"

#include <algorithm>

#include "core/Unicode.h"
#include "edit/Find.h"

namespace nolvar::cli {
namespace {

std::string piece(std::u16string_view text)
{
    std::u16string shown(text);
    for (char16_t& unit : shown)
        if (unit < 0x20 || unit == 0xFFFC) unit = u' ';
    return core::utf16ToUtf8(shown);
}

} // namespace

std::string contextSnippet(std::u16string_view text, int start, int end, int radius)
{
    const int n = int(text.size());
    const int s = std::clamp(start, 0, n);
    // Clamping against s rather than 0 keeps the slice length from going negative: with n = 10,
    // start 8 and end 3 both become 8 and the brackets are empty.
    const int e = std::clamp(end, s, n);
    int h = std::max(s - radius, 0);
    // Stepping back one unit here, and forward one at the right edge, keeps a pair whole, so a
    // side can show radius + 1 units.
    if (h > 0 && core::isLowSurrogate(text[std::size_t(h)])) --h;
    int l = std::min(e + radius, n);
    if (l < n && core::isLowSurrogate(text[std::size_t(l)])) ++l;
    const auto slice = [&](int from, int to) { return text.substr(std::size_t(from), std::size_t(to - from)); };
    std::string out;
    if (h > 0) out += "...";
    out += piece(slice(h, s));
    out += '[';
    out += piece(slice(s, e));
    out += ']';
    out += piece(slice(e, l));
    if (l < n) out += "...";
    return out;
}

// The document's index is read as it is (its own lookup would refresh it, which needs a
// mutable document); a stale or missing entry falls back to a map built once.
const model::Block* FindContext::blockById(const std::string& id)
{
    const auto it = document_.blockIndex.find(id);
    if (it != document_.blockIndex.end() && it->second >= 0 && std::size_t(it->second) < document_.blocks.size() &&
        document_.blocks[std::size_t(it->second)].id == id)
        return &document_.blocks[std::size_t(it->second)];
    if (byId_.empty()) {
        // The keys are views of the blocks' own ids; of two blocks with the same id the first
        // wins.
        for (const model::Block& block : document_.blocks) byId_.try_emplace(block.id, &block);
    }
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

std::string FindContext::operator()(const model::Range& match)
{
    // A failed lookup is not remembered: while found_ is false the id is looked up again, which
    // also covers the first call.
    if (!found_ || blockId_ != match.anchor.blockId) {
        blockId_ = match.anchor.blockId;
        const model::Block* block = blockById(blockId_);
        found_ = block != nullptr;
        text_ = block ? edit::searchableText(*block) : std::u16string();
    }
    if (!found_) return {};
    return contextSnippet(text_, match.anchor.offset, match.focus.offset, kFindContextRadius);
}

} // namespace nolvar::cli
