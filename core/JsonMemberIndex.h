// JsonMemberIndex: finds a member of one object by key while the object grows. Json searches an
// object's members one by one, which is right for the few members a record models; the members
// a record does not model are kept from the file, which may hold any number of them, and a
// search per kept member would cost their count squared. Past a few members the keys are found
// through a hash index of the object's members, extended as members are appended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace nolvar::core {

class JsonMemberIndex {
public:
    // The first member of `members` with this key (the only one, when the object was built by
    // set, object or the parser), or null. Every call passes the same object, which may only
    // have grown at its end since the last call.
    Json::Member* find(Json::Object& members, std::string_view key);
    // As Json::set: the member with this key takes the value, or a new one is appended (a
    // repeated key keeps its first place and its last value).
    void set(Json::Object& members, std::string key, Json value);

private:
    std::vector<std::size_t> slots_;
    std::size_t indexed_ = 0;
};

} // namespace nolvar::core
