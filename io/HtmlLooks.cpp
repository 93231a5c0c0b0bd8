#include "io/HtmlWriter.h"

#include <cstring>

namespace nolvar::io {
namespace {

// Every piece goes in with its type or its length in front, so no two values write the same
// bytes: "1" and 1, {"a":{}} and {"a":null}, ["ab"] and ["a","b"] all differ. Numbers go in as
// their raw bits, which keeps NaN, the infinities and every double apart from each other.
void appendLength(std::string& key, std::size_t length) {
    char bytes[sizeof length];
    std::memcpy(bytes, &length, sizeof length);
    key.append(bytes, sizeof bytes);
}

void appendText(std::string& key, std::string_view text) {
    appendLength(key, text.size());
    key += text;
}

void appendValue(std::string& key, const core::Json& value) {
    key += static_cast<char>('0' + static_cast<int>(value.getType()));
    switch (value.getType()) {
    case core::Json::Type::Null: break;
    case core::Json::Type::Bool: key += value.boolValue ? '1' : '0'; break;
    case core::Json::Type::Number: {
        char bits[sizeof value.number];
        std::memcpy(bits, &value.number, sizeof bits);
        key.append(bits, sizeof bits);
        break;
    }
    case core::Json::Type::String: appendText(key, value.stringRef()); break;
    case core::Json::Type::Array:
        appendLength(key, value.arrayRef().size());
        for (const core::Json& element : value.arrayRef()) appendValue(key, element);
        break;
    case core::Json::Type::Object:
        appendLength(key, value.objectRef().size());
        for (const core::Json::Member& member : value.objectRef()) {
            appendText(key, member.key);
            appendValue(key, member.value);
        }
        break;
    }
}

} // namespace

void writeLookKey(std::string& key, std::string_view styleId, const core::Json& props, std::string_view ignored) {
    key.clear();
    appendText(key, styleId);
    if (ignored.empty() || !props.isObject()) {
        appendValue(key, props);
        return;
    }
    // The object's own tag and count, then every member but the ignored ones.
    key += static_cast<char>('0' + static_cast<int>(props.getType()));
    std::size_t kept = 0;
    for (const core::Json::Member& member : props.objectRef()) kept += member.key != ignored;
    appendLength(key, kept);
    for (const core::Json::Member& member : props.objectRef()) {
        if (member.key == ignored) continue;
        appendText(key, member.key);
        appendValue(key, member.value);
    }
}

std::string lookKey(std::string_view styleId, const core::Json& props, std::string_view ignored) {
    std::string key;
    key.reserve(64 + styleId.size());
    writeLookKey(key, styleId, props, ignored);
    return key;
}

} // namespace nolvar::io
