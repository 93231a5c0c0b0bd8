/*
 * Holds a value as a type tag beside separate payload fields, and reads or changes it by that tag.
 * Readers that meet the wrong type, key or index hand out a fallback or a shared empty value, so
 * lookups can be chained without tests between them. Adding an element or member goes through
 * arrayMut or objectMut, which first turn the value into the needed kind. Key lookups scan the
 * members from the front, so their cost grows with the object's size.
 */
#include "core/Json.h"

#include <climits>
#include <cstring>
#include <cmath>

namespace nolvar::core {

namespace {

// Made on first use and kept until the program ends, so stringRef can return a reference even when
// there is no string to refer to.
const std::string& sharedEmptyString() noexcept {
    static const std::string value;
    return value;
}
const Json::Array& sharedEmptyArray() noexcept {
    static const Json::Array value;
    return value;
}
const Json::Object& sharedEmptyObject() noexcept {
    static const Json::Object value;
    return value;
}

// Keys are short words: compared in place, a call to memcmp costs more than the bytes.
inline bool sameKey(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    // Up to 16 bytes the loop below decides, and two empty keys match without their data being
    // touched.
    if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

const Json& sharedNullJson() noexcept {
    static const Json value;
    return value;
}

Json Json::emptyObject() {
    Json value;
    value.type = Type::Object;
    return value;
}

Json Json::object(const std::vector<Member>& list) {
    Json value = emptyObject();
    value.members.reserve(list.size());
    for (const Member& m : list) value.set(m.key, m.value);
    return value;
}

// Most objects are written as a braced list of members: their values move in, and a key
// is looked for among the earlier ones only to honour a repeated listing.
Json Json::object(std::initializer_list<MemberInit> list) {
    Json value = emptyObject();
    Object& members = value.members;
    members.reserve(list.size());
    for (const MemberInit& m : list) {
        Member* earlier = nullptr;
        // The list {a:1, b:2, a:3} gives {a:3, b:2}. Keys already added are unique, so at most one
        // matches; the scan for each new key makes the work quadratic in the list's length.
        for (Member& added : members)
            if (sameKey(added.key, m.key)) earlier = &added;
        if (earlier) earlier->value = std::move(m.value);
        else members.emplace_back(std::move(m.key), std::move(m.value));
    }
    return value;
}

// Most values fill one payload at most: the empty ones are left as constructed, which costs
// nothing, rather than copied or moved, which costs a call for each.
Json::Json(const Json& other) : type(other.type), boolValue(other.boolValue), number(other.number) {
    if (!other.string.empty()) string = other.string;
    if (!other.elements.empty()) elements = other.elements;
    if (!other.members.empty()) members = other.members;
}

// Being noexcept, this lets a growing std::vector move its values rather than copy whole trees.
Json::Json(Json&& other) noexcept
    : type(other.type), boolValue(other.boolValue), number(other.number), elements(std::move(other.elements)),
      members(std::move(other.members)) {
    // A moved-from value keeps its type with empty payloads, whatever the library leaves behind.
    if (!other.string.empty()) {
        string = std::move(other.string);
        other.string.clear();
    }
    other.elements.clear();
    other.members.clear();
}

Json& Json::operator=(const Json&) = default;

Json& Json::operator=(Json&& other) noexcept {
    // Without this test, the clears below would empty a value moved onto itself.
    if (this == &other) return *this;
    type = other.type;
    boolValue = other.boolValue;
    number = other.number;
    if (other.string.empty()) string.clear();
    else string = std::move(other.string);
    elements = std::move(other.elements);
    members = std::move(other.members);
    other.string.clear();
    other.elements.clear();
    other.members.clear();
    return *this;
}

Json::~Json() = default;

bool Json::asBool(bool fallback) const noexcept { return type == Type::Bool ? boolValue : fallback; }

double Json::asNumber(double fallback) const noexcept { return type == Type::Number ? number : fallback; }

int Json::asInt(int fallback) const noexcept {
    if (type != Type::Number || std::isnan(number)) return fallback;
    const double rounded = std::round(number); // halves away from zero
    // Casting a double outside the range of int is undefined, so both limits are settled before
    // the cast: 3e9 and positive infinity give INT_MAX.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

std::string Json::asString(std::string_view fallback) const {
    return type == Type::String ? string : std::string(fallback);
}

const std::string& Json::stringRef() const noexcept { return type == Type::String ? string : sharedEmptyString(); }

const Json::Array& Json::arrayRef() const noexcept { return type == Type::Array ? elements : sharedEmptyArray(); }

const Json::Object& Json::objectRef() const noexcept {
    return type == Type::Object ? members : sharedEmptyObject();
}

std::size_t Json::size() const noexcept {
    if (type == Type::Array) return elements.size();
    if (type == Type::Object) return members.size();
    return 0;
}

const Json* Json::find(std::string_view key) const noexcept {
    if (type != Type::Object) return nullptr;
    for (const Member& m : members) {
        if (sameKey(m.key, key)) return &m.value;
    }
    return nullptr;
}

Json* Json::find(std::string_view key) noexcept {
    return const_cast<Json*>(static_cast<const Json*>(this)->find(key));
}

const Json& Json::operator[](std::string_view key) const noexcept {
    const Json* value = find(key);
    return value ? *value : sharedNullJson();
}

const Json& Json::at(std::size_t index) const noexcept {
    if (type == Type::Array && index < elements.size()) return elements[index];
    return sharedNullJson();
}

Json::Array& Json::arrayMut() {
    // A value of another kind loses its old payload here, and references into that payload stop
    // being valid; an array is left as it is.
    if (type != Type::Array) *this = Json::array();
    return elements;
}

Json::Object& Json::objectMut() {
    if (type != Type::Object) *this = Json::emptyObject();
    return members;
}

// The argument is a value of its own before the array changes, so an array can be pushed into
// itself. The returned reference lasts only until a later change moves or removes the element.
Json& Json::push(Json value) {
    Array& list = arrayMut();
    list.push_back(std::move(value));
    return list.back();
}

Json& Json::set(std::string_view key, Json value) {
    Object& list = objectMut();
    for (Member& m : list) {
        // A known key keeps its place and only its value changes: setting a to 5 in {a:1, b:2}
        // gives {a:5, b:2}.
        if (sameKey(m.key, key)) {
            m.value = std::move(value);
            return m.value;
        }
    }
    list.emplace_back(std::string(key), std::move(value));
    return list.back().value;
}

bool Json::erase(std::string_view key) {
    if (type != Type::Object) return false;
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (sameKey(it->key, key)) {
            // Later members shift down and keep their order; returning at once avoids going on
            // with an iterator that erase has invalidated.
            members.erase(it);
            return true;
        }
    }
    return false;
}

bool operator==(const Json& a, const Json& b) noexcept {
    if (a.type != b.type) return false;
    switch (a.type) {
    case Json::Type::Null: return true;
    case Json::Type::Bool: return a.boolValue == b.boolValue;
    // NaN differs from itself, so a value holding NaN is unequal to its own copy.
    case Json::Type::Number: return a.number == b.number;
    case Json::Type::String: return sameKey(a.string, b.string);
    case Json::Type::Array:
        if (a.elements.size() != b.elements.size()) return false;
        for (std::size_t i = 0; i < a.elements.size(); ++i) {
            if (a.elements[i] != b.elements[i]) return false;
        }
        return true;
    case Json::Type::Object:
        if (a.members.size() != b.members.size()) return false;
        // Member order does not count: {x:1, y:2} equals {y:2, x:1}. Equal sizes and a match in b
        // for each member of a are enough only because keys are unique, which set and object keep;
        // code that edits the members directly must keep it too.
        for (const Json::Member& m : a.members) {
            const Json* other = b.find(m.key);
            if (!other || *other != m.value) return false;
        }
        return true;
    }
    return false;
}

} // namespace nolvar::core
