/*
 * Resolves the formats of runs and paragraphs through two memos, one for characters and one for
 * paragraphs. A request first goes to styleOf, which brings the memos in step with the document's
 * style cache and finds the block's style; remembered then looks up the style's address together
 * with the props and builds the format on a miss. The lookup rests on jsonIdentical and
 * jsonIdenticalHash, which must agree: a detail that one ignores, the other must not count.
 */
#include "model/FormatResolver.h"

#include "core/WorkBudget.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

namespace nolvar::model {

using core::Json;

namespace {

std::size_t mix(std::size_t seed, std::size_t value) noexcept
{
    // The result depends on the order of the calls, which suits keys whose array elements and
    // object members are compared in order.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

bool jsonIdentical(const Json& a, const Json& b) noexcept
{
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
    case Json::Type::Null: return true;
    case Json::Type::Bool: return a.asBool() == b.asBool();
    case Json::Type::Number:
        // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal itself. With == a NaN key
        // would never be found again, and each lookup would add another entry.
        return std::bit_cast<std::uint64_t>(a.asNumber()) == std::bit_cast<std::uint64_t>(b.asNumber());
    case Json::Type::String: return a.stringRef() == b.stringRef();
    case Json::Type::Array: {
        const Json::Array& x = a.arrayRef();
        const Json::Array& y = b.arrayRef();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!jsonIdentical(x[i], y[i])) return false;
        return true;
    }
    case Json::Type::Object: {
        const Json::Object& x = a.objectRef();
        const Json::Object& y = b.objectRef();
        if (x.size() != y.size()) return false;
        // Members are matched by position, so {"a":1,"b":2} and {"b":2,"a":1} differ. That costs
        // at most a second entry with an equal format.
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].key != y[i].key || !jsonIdentical(x[i].value, y[i].value)) return false;
        return true;
    }
    }
    return false;
}

std::size_t jsonIdenticalHash(const Json& value) noexcept
{
    // Starting from the type keeps null, an empty array and an empty object from sharing a hash by
    // construction.
    std::size_t h = static_cast<std::size_t>(value.getType());
    switch (value.getType()) {
    case Json::Type::Null: break;
    case Json::Type::Bool: h = mix(h, value.asBool() ? 1 : 2); break;
    case Json::Type::Number: h = mix(h, std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(value.asNumber()))); break;
    case Json::Type::String: h = mix(h, std::hash<std::string_view>{}(value.stringRef())); break;
    case Json::Type::Array:
        for (const Json& element : value.arrayRef()) h = mix(h, jsonIdenticalHash(element));
        break;
    case Json::Type::Object:
        for (const Json::Member& member : value.objectRef()) {
            h = mix(h, std::hash<std::string_view>{}(member.key));
            h = mix(h, jsonIdenticalHash(member.value));
        }
        break;
    }
    return h;
}

bool FormatResolver::KeyEqual::operator()(const Key& a, const Key& b) const noexcept
{
    // The cheap tests come first; the deep comparison runs when style and hash agree, and settles
    // hash collisions.
    return a.style == b.style && a.hash == b.hash && jsonIdentical(a.props, b.props);
}

bool FormatResolver::KeyEqual::operator()(const Probe& a, const Key& b) const noexcept
{
    return a.style == b.style && a.hash == b.hash && jsonIdentical(*a.props, b.props);
}

FormatResolver::FormatResolver(const Document& document) : document_(&document) {}

const ResolvedStyle& FormatResolver::styleOf(const Block& block)
{
    // This call may replace the style cache, so it has to come before the comparison below.
    document_->ensureStyleCache();
    if (cache_ != document_->styleCache) {
        // The keys and lastStyle_ point into the old cache, so they are dropped before cache_ lets
        // go of it. Formats already handed out live on through their shared pointers.
        chars_.clear();
        paras_.clear();
        lastStyle_ = nullptr;
        cache_ = document_->styleCache;
    }
    // A paragraph's runs, and most paragraphs in a row, name one style: looked up once.
    const std::string_view name = block.styleIdOrNormal();
    // The null test matters after a reset: lastStyleName_ still holds the old name then, and a
    // match on it alone would dereference null.
    if (lastStyle_ && name == lastStyleName_) return *lastStyle_;
    const ResolvedStyle& style = resolveStyle(*document_, name);
    lastStyleName_.assign(name);
    lastStyle_ = &style;
    return style;
}

template <class Format, class Memo, class Make>
std::shared_ptr<const Format> FormatResolver::remembered(Memo& memo, const ResolvedStyle& style, const Json& own,
                                                         Make make)
{
    // The probe borrows the props, so a hit copies nothing; its hash is reused for the key on a
    // miss.
    const Probe probe{&style, &own, mix(std::hash<const void*>{}(&style), jsonIdenticalHash(own))};
    if (const auto hit = memo.find(probe); hit != memo.end()) return hit->second;
    // Charged once here, where the one value every run of the same pair shares is made: the
    // value, its strings, its key and the memo's node.
    core::chargeWork(sizeof(Format) + sizeof(Key) + 256);
    auto format = std::make_shared<const Format>(make(style, own));
    // The key takes its own copy of the props, since the block they came from may change or go
    // away before the memo does.
    memo.emplace(Key{&style, own, probe.hash}, format);
    return format;
}

std::shared_ptr<const CharFormat> FormatResolver::charFormat(const Block& block, const Inline* run)
{
    const ResolvedStyle& style = styleOf(block);
    // Without a run the props are null, so the paragraph's bare format shares its entry with runs
    // whose props are null.
    return remembered<CharFormat>(chars_, style, run ? run->charProps.get() : core::sharedNullJson(), charFormatOver);
}

std::shared_ptr<const ParaFormat> FormatResolver::paraFormat(const Block& block)
{
    const ResolvedStyle& style = styleOf(block);
    return remembered<ParaFormat>(paras_, style, block.para.get(), paraFormatOver);
}

} // namespace nolvar::model
