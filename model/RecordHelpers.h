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
#include "core/LenientJson.h"

namespace nolvar::model {

// The readers (core/LenientJson.h): a string or the fallback, an object or the fallback,
// an optional UTF-16 text.
using core::lenient::objectOr;
using core::lenient::optionalUtf16FromJson;
using core::lenient::stringOr;

// The members of `record` whose keys are not among `knownKeys`, in order; always an object.
core::Json collectExtras(const core::Json& record, std::span<const std::string_view> knownKeys);
core::Json collectExtras(const core::Json& record, std::initializer_list<std::string_view> knownKeys);
// Appends the members of `extras` that `target` does not already hold.
void writeExtras(core::Json& target, const core::Json& extras);
core::Json optionalStringToJson(const std::optional<std::string>& value);

} // namespace nolvar::model
