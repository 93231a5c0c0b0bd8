// Small helpers that the "document.json" record readers and writers share beyond the record
// helpers: appending a member that is known to be new, and the optional-field readers.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "model/Props.h"

namespace nolvar::model::detail {

// Appends without searching: writers set their own keys once each, in a fixed order.
inline core::Json& append(core::Json& object, std::string_view key, core::Json value) {
    core::Json::Object& members = object.objectMut();
    members.emplace_back(std::string(key), std::move(value));
    return members.back().value;
}

// Present when the value is a string (the empty one too).
inline std::optional<std::string> optionalString(const core::Json& value) {
    if (!value.isString()) return std::nullopt;
    return value.stringRef();
}

inline bool isFiniteNumber(const core::Json& value) {
    return value.isNumber() && std::isfinite(value.number);
}

// Present for a finite number, rounded half up and saturated; absent for anything else.
inline std::optional<int> optionalRoundedInt(const core::Json& value) {
    if (!isFiniteNumber(value)) return std::nullopt;
    return roundedIntOr(value, 0);
}

// A finite number rounded half up replaces the default; anything else keeps it.
inline void readRoundedInt(const core::Json& value, int& field) {
    field = roundedIntOr(value, field);
}

inline core::Json numberArray(const std::vector<int>& values) {
    core::Json out = core::Json::array();
    out.elements.reserve(values.size());
    for (int v : values) out.elements.emplace_back(v);
    return out;
}

} // namespace nolvar::model::detail
