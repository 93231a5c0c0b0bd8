#include "render/LabelWraps.h"

#include "core/WorkBudget.h"

namespace nolvar::render {

namespace {

// A map node with its key's and lines' headers, its bucket and the allocator's bookkeeping;
// then what the strings hold apart from it, and each line's shaping whole. Short strings fit in
// their headers, and a shaping shared by several lines (a letter of its own) is counted for
// each, so this counts more than an entry takes.
template <typename Node>
std::size_t entryBytes(const fonts::TextKeyView& key, const LabelWraps::Lines& lines)
{
    std::size_t bytes = sizeof(Node) + 4 * sizeof(void*);
    bytes += key.family.size() + key.requested.size() + key.text.size() * sizeof(char16_t);
    bytes += lines.capacity() * sizeof(LabelLine);
    for (const LabelLine& line : lines) {
        bytes += line.text.size() * sizeof(char16_t);
        if (!line.shaped) continue;
        bytes += sizeof(fonts::ShapedText) + 2 * sizeof(void*);
        bytes += line.shaped->glyphs.capacity() * sizeof(fonts::ShapedGlyph);
        bytes += line.shaped->fonts.capacity() * sizeof(fonts::ShapedFont);
    }
    return bytes;
}

} // namespace

LabelWraps::~LabelWraps() { core::releaseWork(held_); }

void LabelWraps::clear() noexcept
{
    map_.clear();
    core::releaseWork(held_);
    held_ = 0;
}

LabelWraps::Probe LabelWraps::probeOf(std::u16string_view text, const fonts::FontSpec& spec, double room) noexcept
{
    const unsigned flags = (spec.bold ? 1u : 0u) | (spec.italic ? 2u : 0u) | (spec.smallCaps ? 4u : 0u);
    Probe probe{{spec.family, spec.requestedFamily, spec.sizePx, spec.letterSpacing, flags, text}, room, 0};
    std::size_t h = fonts::TextKeyHash{}(probe.view);
    h ^= std::bit_cast<std::uint64_t>(room) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    probe.hash = h;
    return probe;
}

const LabelWraps::Lines& LabelWraps::keep(const Probe& probe, Lines lines)
{
    using Node = std::unordered_map<Stored, Lines, Hash, Equal>::value_type;
    const std::size_t bytes = entryBytes<Node>(probe.view, lines);
    const auto unkept = [&]() -> const Lines& {
        unkept_ = std::move(lines);
        return unkept_;
    };
    if (bytes > byteCap_) return unkept();
    if (held_ + bytes > byteCap_) clear();
    try {
        core::chargeWork(bytes);
    } catch (const core::WorkBudgetExceeded&) {
        clear();
        return unkept();
    }
    held_ += bytes;
    return map_.emplace(Stored{fonts::TextKey(probe.view, probe.hash), probe.room}, std::move(lines)).first->second;
}

} // namespace nolvar::render
