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

// The optional-field readers (core/LenientJson.h: finite numbers rounded half up).
using core::lenient::isFiniteNumber;
using core::lenient::optionalRoundedInt;
using core::lenient::optionalString;
using core::lenient::readRoundedInt;

inline core::Json numberArray(const std::vector<int>& values) {
    core::Json out = core::Json::array();
    out.elements.reserve(values.size());
    for (int v : values) out.elements.emplace_back(v);
    return out;
}

} // namespace nolvar::model::detail
