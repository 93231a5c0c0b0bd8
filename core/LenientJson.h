// The lenient JSON readers: every conversion that takes a stored value of whatever type and
// never fails. The formats round numbers and judge truth differently on purpose, and each
// reader keeps its format's rule (core/tests/LenientJsonTest.cpp pins the differences in one
// table):
//
// - "document.json" records (model): only a finite JSON number is a number, never a text;
//   whole numbers round half up, floor(x + 0.5), saturated to 32 bits (roundedIntOr). A value
//   is false only when null, false, 0, NaN or "" (isTruthy): "0", [] and {} are true.
// - The Word export and the HTML writer (io, docx): a number or a number text truncates toward
//   zero, saturated at ±9.2e18, true is 1 (jsonToInt, jsonIntOr). A value is false when null,
//   false, 0, "", "0", [] or {} (jsonToBool): NaN is true. A number written as text is its
//   digits when whole and below 1e15, else "%.14G" (jsonToText).
// - Json::asInt, the typed accessor (core/Json.h): numbers only, halves away from zero,
//   saturated to 32 bits.
// - The "document.json" version and numeric identifiers (jsonToNumber, jsonToString): the
//   script conversions: a text is trimmed and read whole as a decimal ("" is 0, anything else
//   NaN), arrays and objects are NaN; null writes "null" and an object "[object Object]".
//
// All but the script conversions live in `core::lenient`, out of reach of argument-dependent
// lookup: a module's own helper of the same name (the Word export's escaping `stringOr`) must
// not become ambiguous with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::core {

// --- Script conversions --------------------------------------------------------------------

double jsonToNumber(const Json& value);
std::string jsonToString(const Json& value);

namespace lenient {

// --- "document.json" records ---------------------------------------------------------------

bool isFiniteNumber(const Json& value) noexcept;
bool isTruthy(const Json& value) noexcept;
// NaN gives the fallback; out-of-range values saturate; otherwise truncated toward zero.
int saturateToInt(double x, int fallback) noexcept;
// A finite number as floor(x + 0.5), saturated; anything else gives the fallback.
int roundedIntOr(const Json& value, int fallback) noexcept;
// Present for a finite number, rounded as roundedIntOr; absent for anything else.
std::optional<int> optionalRoundedInt(const Json& value) noexcept;
// A finite number rounded half up replaces the field; anything else keeps it.
void readRoundedInt(const Json& value, int& field) noexcept;
// A copy of the string (an empty string stays empty), else the fallback.
std::string stringOr(const Json& value, std::string_view fallback);
std::string nonEmptyStringOr(const Json& value, std::string_view fallback);
// Present when the value is a string (the empty one too).
std::optional<std::string> optionalString(const Json& value);
// Present (converted from UTF-8) only when the value is a string.
std::optional<std::u16string> optionalUtf16FromJson(const Json& value);
// A deep copy when the value is an object, else the fallback.
Json objectOr(const Json& value, Json fallback);

// --- Word export and HTML ------------------------------------------------------------------

// True for an object with a member of that key (a null value counts).
bool jsonHasKey(const Json& value, std::string_view key);
// True for an object with a member of that key whose value is not null.
bool jsonHasValue(const Json& value, std::string_view key);
// True when the value has no elements and no members: every scalar is empty.
bool jsonIsEmpty(const Json& value) noexcept;
std::int64_t jsonToInt(const Json& value);
// jsonToInt, or the fallback for null (a missing member reads as null).
std::int64_t jsonIntOr(const Json& value, std::int64_t fallback);
// Integral numbers below 1e15 as digits, other numbers as "%.14G", true as "1", false, null,
// arrays and objects as the empty text.
std::string jsonToText(const Json& value);
bool jsonToBool(const Json& value) noexcept;
// The base object (or an empty one) followed by the members of `extra` whose keys it lacks.
Json mergeJsonObject(const Json& base, const Json& extra);

} // namespace lenient
} // namespace nolvar::core
