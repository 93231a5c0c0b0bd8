/*
 * Converts JSON values of unexpected types into plain C++ values without reporting errors. Two
 * families of rules live here and disagree on purpose-made edge cases such as NaN, "0" and empty
 * containers, so they are not interchangeable. The first two functions, `isTruthy` and the
 * rounding and fallback readers mostly accept the wanted type and otherwise yield a fallback or
 * nothing. The later `jsonTo...` functions coerce across types instead, with 0, empty text or
 * false where no conversion applies.
 */
#include "core/LenientJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Ascii.h"
#include "core/NumberText.h"
#include "core/Unicode.h"

namespace nolvar::core {

// --- Script conversions --------------------------------------------------------------------

double jsonToNumber(const Json& value) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (value.type) {
    case Json::Type::Null: return 0.0;
    case Json::Type::Bool: return value.boolValue ? 1.0 : 0.0;
    case Json::Type::Number: return value.number;
    case Json::Type::Array:
    case Json::Type::Object: return nan;
    case Json::Type::String: break;
    }

    // Blank text counts as 0, but a lone "+" is NaN, which is why emptiness is tested again once
    // the sign is gone. The plus has to be removed because from_chars does not accept one.
    std::string_view text = trimAsciiSpace(value.string);
    if (text.empty()) return 0.0;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return nan;

    // from_chars in general notation takes an optional '-', decimal digits with an optional
    // fraction and exponent, and the words inf, infinity and nan; it never reads hexadecimal,
    // and it reports both overflow and underflow to zero as out of range.
    double result = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, result, std::chars_format::general);
    // The whole text must be consumed: "12px" parses as 12 but stops at the 'p', so it gives NaN,
    // as does the overflowing "1e999".
    if (ec != std::errc() || ptr != end) return nan;
    return result;
}

std::string jsonToString(const Json& value) {
    switch (value.type) {
    case Json::Type::Null: return "null";
    case Json::Type::Bool: return value.boolValue ? "true" : "false";
    case Json::Type::Number:
        if (std::isnan(value.number)) return "NaN";
        return value.dump(-1);
    case Json::Type::String: return value.string;
    case Json::Type::Object: return "[object Object]";
    case Json::Type::Array: return value.dump(-1);
    }
    return {};
}

namespace lenient {

// --- "document.json" records ---------------------------------------------------------------

bool isFiniteNumber(const Json& value) noexcept { return value.isNumber() && std::isfinite(value.number); }

bool isTruthy(const Json& value) noexcept {
    switch (value.getType()) {
    case Json::Type::Null: return false;
    case Json::Type::Bool: return value.boolValue;
    // NaN is false here, whereas `jsonToBool` treats it as true.
    case Json::Type::Number: return !(value.number == 0 || std::isnan(value.number));
    case Json::Type::String: return !value.stringRef().empty();
    case Json::Type::Array:
    case Json::Type::Object: return true;
    }
    return false;
}

int saturateToInt(double x, int fallback) noexcept {
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for values an int cannot hold. Both limits are exact as doubles.
    if (std::isnan(x)) return fallback;
    if (x >= 2147483647.0) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

int roundedIntOr(const Json& value, int fallback) noexcept {
    if (!isFiniteNumber(value)) return fallback;
    // Halves round towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Finite values beyond
    // the int range are clamped.
    return saturateToInt(std::floor(value.number + 0.5), fallback);
}

std::optional<int> optionalRoundedInt(const Json& value) noexcept {
    if (!isFiniteNumber(value)) return std::nullopt;
    // The 0 is never returned as a fallback, since non-finite values have already left.
    return roundedIntOr(value, 0);
}

// The field's current value is its own fallback, so a default set beforehand survives a missing or
// unusable number.
void readRoundedInt(const Json& value, int& field) noexcept { field = roundedIntOr(value, field); }

std::string stringOr(const Json& value, std::string_view fallback) {
    if (value.isString()) return value.stringRef();
    return std::string(fallback);
}

std::string nonEmptyStringOr(const Json& value, std::string_view fallback) {
    if (value.isString() && !value.stringRef().empty()) return value.stringRef();
    return std::string(fallback);
}

std::optional<std::string> optionalString(const Json& value) {
    if (!value.isString()) return std::nullopt;
    return value.stringRef();
}

std::optional<std::u16string> optionalUtf16FromJson(const Json& value) {
    if (!value.isString()) return std::nullopt;
    return utf8ToUtf16(value.stringRef());
}

Json objectOr(const Json& value, Json fallback) {
    if (value.isObject()) return value;
    return fallback;
}

// --- Word export and HTML ------------------------------------------------------------------

bool jsonHasKey(const Json& value, std::string_view key) {
    // A member holding null counts as present here, but not in `jsonHasValue`.
    return value.isObject() && value.find(key) != nullptr;
}

bool jsonHasValue(const Json& value, std::string_view key) {
    if (!value.isObject()) return false;
    const Json* member = value.find(key);
    return member != nullptr && !member->isNull();
}

bool jsonIsEmpty(const Json& value) noexcept { return value.size() == 0; }

std::int64_t jsonToInt(const Json& value) {
    switch (value.getType()) {
    case Json::Type::Bool: return value.boolValue ? 1 : 0;
    case Json::Type::Number: return truncateToInt64(value.number);
    case Json::Type::String: return parseInt64Text(value.string);
    default: return 0;
    }
}

std::int64_t jsonIntOr(const Json& value, std::int64_t fallback) {
    // Only null takes the fallback; an array or object still becomes 0 through `jsonToInt`.
    return value.isNull() ? fallback : jsonToInt(value);
}

std::string jsonToText(const Json& value) {
    switch (value.getType()) {
    case Json::Type::Bool: return value.boolValue ? "1" : "";
    case Json::Type::Number: {
        const double v = value.number;
        // The bound keeps the cast to a 64-bit integer in range. 1e15 itself falls through and
        // prints as "1E+15".
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
            return formatInt(static_cast<std::int64_t>(v)); // -0 gives "0"
        char buffer[64];
        // At most 14 significant digits are kept, so 0.30000000000000004 prints as "0.3".
        int n = std::snprintf(buffer, sizeof buffer, "%.14G", v);
        return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    case Json::Type::String: return value.string;
    default: return {};
    }
}

bool jsonToBool(const Json& value) noexcept {
    switch (value.getType()) {
    case Json::Type::Bool: return value.boolValue;
    case Json::Type::Number: return !(value.number == 0); // NaN is true
    // Only the exact text "0" is false besides the empty string; "0.0" and a single space are
    // true.
    case Json::Type::String: return !value.string.empty() && value.string != "0";
    case Json::Type::Array: return !value.elements.empty();
    case Json::Type::Object: return !value.members.empty();
    default: return false;
    }
}

Json mergeJsonObject(const Json& base, const Json& extra) {
    Json result = base.isObject() ? base : Json::emptyObject();
    if (!extra.isObject()) return result;
    // Members of `base` win, even when null: {"a":1} merged with {"a":2,"b":3} gives
    // {"a":1,"b":3}. The merge is shallow, so nested objects are not combined.
    for (const Json::Member& member : extra.objectRef())
        if (result.find(member.key) == nullptr) result.set(member.key, member.value);
    return result;
}

} // namespace lenient
} // namespace nolvar::core
