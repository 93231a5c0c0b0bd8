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

// The block's index-backed lookup needs a mutable document; this one reads the index as it is
// and falls back to a scan when the index is stale.
const model::Block* blockById(const model::Document& document, std::string_view id)
{
    const auto it = document.blockIndex.find(id);
    if (it != document.blockIndex.end() && it->second >= 0 && std::size_t(it->second) < document.blocks.size() &&
        document.blocks[std::size_t(it->second)].id == id)
        return &document.blocks[std::size_t(it->second)];
    for (const model::Block& block : document.blocks)
        if (block.id == id) return &block;
    return nullptr;
}

} // namespace

std::string contextSnippet(std::u16string_view text, int start, int end, int radius)
{
    const int n = int(text.size());
    const int s = std::clamp(start, 0, n);
    const int e = std::clamp(end, s, n);
    int h = std::max(s - radius, 0);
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

std::string FindContext::operator()(const model::Range& match)
{
    if (!found_ || blockId_ != match.anchor.blockId) {
        blockId_ = match.anchor.blockId;
        const model::Block* block = blockById(document_, blockId_);
        found_ = block != nullptr;
        text_ = block ? edit::searchableText(*block) : std::u16string();
    }
    if (!found_) return {};
    return contextSnippet(text_, match.anchor.offset, match.focus.offset, kFindContextRadius);
}

} // namespace nolvar::cli
