#include "io/HtmlWriter.h"

#include <cstdint>
#include <cstring>

namespace nolvar::io {
namespace {

// Both walks below read the props as they are, with nothing written out: a paragraph's look is
// found for the price of one pass over its props and one over the kept look's.

// One 64-bit word into the hash: lengths, types and numbers go in whole.
std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

std::uint64_t mixText(std::uint64_t hash, std::string_view text) {
    // The length first, so that no two cuts of the same bytes hash alike by construction; then
    // the bytes eight at a time.
    hash = mixWord(hash, text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = mixWord(hash, word);
    }
    if (i < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        hash = mixWord(hash, word);
    }
    return hash;
}

std::uint64_t mixValue(std::uint64_t hash, const core::Json& value) {
    hash = mixWord(hash, static_cast<std::uint64_t>(value.getType()));
    switch (value.getType()) {
    case core::Json::Type::Null: break;
    case core::Json::Type::Bool: hash = mixWord(hash, value.boolValue); break;
    case core::Json::Type::Number: {
        std::uint64_t bits;
        std::memcpy(&bits, &value.number, sizeof bits);
        hash = mixWord(hash, bits);
        break;
    }
    case core::Json::Type::String: hash = mixText(hash, value.stringRef()); break;
    case core::Json::Type::Array:
        for (const core::Json& element : value.arrayRef()) hash = mixValue(hash, element);
        break;
    case core::Json::Type::Object:
        for (const core::Json::Member& member : value.objectRef()) hash = mixValue(mixText(hash, member.key), member.value);
        break;
    }
    return hash;
}

bool sameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameValue(const core::Json& a, const core::Json& b) {
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
    case core::Json::Type::Null: return true;
    case core::Json::Type::Bool: return a.boolValue == b.boolValue;
    case core::Json::Type::Number: return sameNumber(a.number, b.number);
    case core::Json::Type::String: return a.stringRef() == b.stringRef();
    case core::Json::Type::Array: {
        const auto& x = a.arrayRef();
        const auto& y = b.arrayRef();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i])) return false;
        return true;
    }
    case core::Json::Type::Object: {
        const auto& x = a.objectRef();
        const auto& y = b.objectRef();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].key != y[i].key || !sameValue(x[i].value, y[i].value)) return false;
        return true;
    }
    }
    return false;
}

// Whether the source's props are read member by member, leaving the ignored ones out.
bool filtered(const LookSource& source) { return !source.ignored.empty() && source.props->isObject(); }

} // namespace

bool sameLook(const LookSource& a, const LookSource& b) {
    if (a.styleId != b.styleId || a.ignored != b.ignored) return false;
    if (!filtered(a) || !filtered(b)) return sameValue(*a.props, *b.props);
    // Both objects: the members kept, in order.
    const auto& x = a.props->objectRef();
    const auto& y = b.props->objectRef();
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < x.size() && x[i].key == a.ignored) ++i;
        while (j < y.size() && y[j].key == b.ignored) ++j;
        if (i == x.size() || j == y.size()) return i == x.size() && j == y.size();
        if (x[i].key != y[j].key || !sameValue(x[i].value, y[j].value)) return false;
        ++i;
        ++j;
    }
}

std::size_t lookHash(const LookSource& source) {
    std::uint64_t hash = mixText(0, source.styleId);
    if (!filtered(source)) return static_cast<std::size_t>(mixValue(hash, *source.props));
    // As mixValue would hash the object without its ignored members.
    hash = mixWord(hash, static_cast<std::uint64_t>(core::Json::Type::Object));
    for (const core::Json::Member& member : source.props->objectRef()) {
        if (member.key == source.ignored) continue;
        hash = mixValue(mixText(hash, member.key), member.value);
    }
    return static_cast<std::size_t>(hash);
}

} // namespace nolvar::io
