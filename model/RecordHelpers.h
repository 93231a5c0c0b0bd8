// The lenient helpers that every "document.json" record reader and writer shares: take
// strings, objects and optional texts out of Json values, and keep the members a record does
// not model so that they come back, in order, after the members the writer sets.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::model {

// A copy of the string (an empty string stays empty), else the fallback.
std::string stringOr(const core::Json& value, std::string_view fallback);
// A deep copy when the value is an object, else the fallback.
core::Json objectOr(const core::Json& value, core::Json fallback);
// The members of `record` whose keys are not among `knownKeys`, in order; always an object.
core::Json collectExtras(const core::Json& record, std::span<const std::string_view> knownKeys);
core::Json collectExtras(const core::Json& record, std::initializer_list<std::string_view> knownKeys);
// Appends the members of `extras` that `target` does not already hold.
void writeExtras(core::Json& target, const core::Json& extras);
core::Json optionalStringToJson(const std::optional<std::string>& value);
// Present (converted from UTF-8) only when the value is a string.
std::optional<std::u16string> optionalUtf16FromJson(const core::Json& value);

} // namespace nolvar::model
