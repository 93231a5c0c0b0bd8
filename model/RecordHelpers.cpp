/*
 * Carries unmodelled members through a read and a write: collectExtras sets them aside in order,
 * and writeExtras puts them back. The writer must set its own members before calling writeExtras,
 * because a key already in the target wins.
 */
#include "model/RecordHelpers.h"

#include <algorithm>

#include "core/JsonMemberIndex.h"
#include "core/Unicode.h"

namespace nolvar::model {

using core::Json;

Json collectExtras(const Json& record, std::span<const std::string_view> knownKeys) {
    Json extras = Json::emptyObject();
    if (!record.isObject()) return extras;
    core::JsonMemberIndex index;
    for (const Json::Member& m : record.objectRef()) {
        if (std::find(knownKeys.begin(), knownKeys.end(), std::string_view(m.key)) != knownKeys.end()) continue;
        index.set(extras.members, m.key, m.value);
    }
    return extras;
}

Json collectExtras(const Json& record, std::initializer_list<std::string_view> knownKeys) {
    return collectExtras(record, std::span<const std::string_view>(knownKeys.begin(), knownKeys.size()));
}

void writeExtras(Json& target, const Json& extras) {
    // Appending to the object being iterated would invalidate the loop, so writing a value into
    // itself stops here.
    if (!extras.isObject() || &target == &extras) return;
    Json::Object& members = target.objectMut();
    core::JsonMemberIndex index;
    for (const Json::Member& m : extras.objectRef()) {
        // Keeps a modelled value from being duplicated by an extra of the same key.
        if (index.find(members, m.key)) continue;
        members.emplace_back(std::string(m.key), Json(m.value));
    }
}

Json optionalStringToJson(const std::optional<std::string>& value) {
    if (value) return Json(*value);
    return Json();
}

} // namespace nolvar::model
