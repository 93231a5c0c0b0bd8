// Json: the one JSON value type of the program. Objects keep their members in insertion
// order and are searched linearly (keys compared by length, then bytes). Readers never fail:
// a value of the wrong type answers with the fallback or a shared empty value.
// The text form (parse, dump) lives in JsonText.cpp.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace nolvar::core {

class Json {
public:
    enum class Type : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    struct Member;
    struct MemberInit;
    using Array = std::vector<Json>;
    using Object = std::vector<Member>;

    Json() noexcept = default;
    // Defined below Member: clang instantiates the member vectors' destructors in every
    // constructor, and those need Member complete.
    Json(bool b) noexcept;
    Json(int i) noexcept;
    Json(double d) noexcept;
    Json(const char* text);
    Json(std::string text) noexcept;
    Json(Array list) noexcept;
    // Other pointer types would silently become bool.
    template <typename T> Json(const T*) = delete;

    static Json array();
    static Json emptyObject();
    // A key listed twice keeps the place of its first listing and the value of its last.
    static Json object(const std::vector<Member>& members);
    // A braced list of members: each value moves into the object.
    static Json object(std::initializer_list<MemberInit> members);
    // A list of members built elsewhere is copied.
    template <typename M>
        requires std::same_as<M, Member>
    static Json object(std::initializer_list<M> members);

    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();

    Type getType() const noexcept { return type; }
    bool isNull() const noexcept { return type == Type::Null; }
    bool isBool() const noexcept { return type == Type::Bool; }
    bool isNumber() const noexcept { return type == Type::Number; }
    bool isString() const noexcept { return type == Type::String; }
    bool isArray() const noexcept { return type == Type::Array; }
    bool isObject() const noexcept { return type == Type::Object; }

    bool asBool(bool fallback = false) const noexcept;
    double asNumber(double fallback = 0.0) const noexcept;
    // Rounds halves away from zero and saturates to the 32-bit range; NaN gives the fallback.
    int asInt(int fallback = 0) const noexcept;
    std::string asString(std::string_view fallback = {}) const;
    const std::string& stringRef() const noexcept;
    const Array& arrayRef() const noexcept;
    const Object& objectRef() const noexcept;
    std::size_t size() const noexcept;

    const Json* find(std::string_view key) const noexcept;
    Json* find(std::string_view key) noexcept;
    const Json& operator[](std::string_view key) const noexcept;
    const Json& at(std::size_t index) const noexcept;

    // Strict JSON text to a value, with line and column in the error (JsonText.cpp).
    static Result<Json> parse(std::string_view text);
    // Text form; indent < 0 is compact, else that many spaces per level. No final newline.
    std::string dump(int indent = -1) const;
    // Appends the text of this value, which sits at nesting level `depth`, to `out`.
    void dumpTo(std::string& out, int indent = -1, int depth = 0) const;

    // Mutators convert the value to the needed kind first, releasing what it held.
    Array& arrayMut();
    Object& objectMut();
    Json& push(Json value);
    Json& set(std::string_view key, Json value);
    bool erase(std::string_view key);

    friend bool operator==(const Json& a, const Json& b) noexcept;
    friend bool operator!=(const Json& a, const Json& b) noexcept { return !(a == b); }

    // The six fields exist side by side; only the payload of `type` has a meaning.
    Type type = Type::Null;
    bool boolValue = false;
    double number = 0.0;
    std::string string;
    Array elements;
    Object members;
};

struct Json::Member {
    std::string key;
    Json value;

    Member() = default;
    Member(const char* k) : key(k) {}
    Member(const char* k, const std::string& v) : key(k), value(v) {}
    Member(const char* k, std::string&& v) : key(k), value(std::move(v)) {}
    Member(const char* k, const char* v) : key(k), value(v) {}
    Member(const char* k, bool v) : key(k), value(v) {}
    Member(const char* k, int v) : key(k), value(v) {}
    Member(const char* k, double v) : key(k), value(v) {}
    Member(const char* k, Json&& v) : key(k), value(std::move(v)) {}
    Member(const char* k, const Json& v) : key(k), value(v) {}
    Member(std::string&& k, Json&& v) : key(std::move(k)), value(std::move(v)) {}
};

// The member of a braced object literal. A literal is read once, by Json::object, which moves
// its values out; the fields are `mutable` because the elements of an initializer_list are const.
struct Json::MemberInit {
    mutable std::string key;
    mutable Json value;

    MemberInit() = default;
    MemberInit(const char* k) : key(k) {}
    MemberInit(const char* k, const std::string& v) : key(k), value(v) {}
    MemberInit(const char* k, std::string&& v) : key(k), value(std::move(v)) {}
    MemberInit(const char* k, const char* v) : key(k), value(v) {}
    MemberInit(const char* k, bool v) : key(k), value(v) {}
    MemberInit(const char* k, int v) : key(k), value(v) {}
    MemberInit(const char* k, double v) : key(k), value(v) {}
    MemberInit(const char* k, Json&& v) : key(k), value(std::move(v)) {}
    MemberInit(const char* k, const Json& v) : key(k), value(v) {}
    MemberInit(std::string&& k, Json&& v) : key(std::move(k)), value(std::move(v)) {}
    MemberInit(const Member& m) : key(m.key), value(m.value) {}
    MemberInit(Member&& m) : key(std::move(m.key)), value(std::move(m.value)) {}
};

template <typename M>
    requires std::same_as<M, Json::Member>
Json Json::object(std::initializer_list<M> members) {
    Json value = emptyObject();
    value.members.reserve(members.size());
    for (const Member& m : members) value.set(m.key, m.value);
    return value;
}

inline Json::Json(bool b) noexcept : type(Type::Bool), boolValue(b) {}
inline Json::Json(int i) noexcept : type(Type::Number), number(static_cast<double>(i)) {}
inline Json::Json(double d) noexcept : type(Type::Number), number(d) {}
inline Json::Json(const char* text) : type(Type::String), string(text ? text : "") {}
inline Json::Json(std::string text) noexcept : type(Type::String), string(std::move(text)) {}
inline Json::Json(Array list) noexcept : type(Type::Array), elements(std::move(list)) {}
inline Json Json::array() { return Json(Array{}); }

// The shared Null that readers hand out for a missing value.
const Json& sharedNullJson() noexcept;

} // namespace nolvar::core
