#include "core/JsonMemberIndex.h"

#include <functional>
#include <utility>

namespace nolvar::core {

namespace {

// Below this many members a scan is cheaper than keeping an index.
constexpr std::size_t kLinearScanLimit = 16;
constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

} // namespace

Json::Member* JsonMemberIndex::find(Json::Object& members, std::string_view key) {
    const std::size_t count = members.size();
    if (count < kLinearScanLimit) {
        for (Json::Member& member : members)
            if (member.key == key) return &member;
        return nullptr;
    }
    // At most half full, so a probe ends soon at an empty slot.
    if (slots_.size() < 2 * (count + 1)) {
        std::size_t size = 64;
        while (size < 4 * (count + 1)) size *= 2;
        slots_.assign(size, kEmpty);
        indexed_ = 0;
    }
    const std::size_t mask = slots_.size() - 1;
    const auto home = [mask](std::string_view text) { return std::hash<std::string_view>{}(text) & mask; };
    for (; indexed_ < count; ++indexed_) {
        std::size_t slot = home(members[indexed_].key);
        // A repeated key keeps only its first member in the index: that is the one found.
        bool repeated = false;
        for (; slots_[slot] != kEmpty; slot = (slot + 1) & mask) {
            if (members[slots_[slot]].key == members[indexed_].key) {
                repeated = true;
                break;
            }
        }
        if (!repeated) slots_[slot] = indexed_;
    }
    for (std::size_t slot = home(key);; slot = (slot + 1) & mask) {
        if (slots_[slot] == kEmpty) return nullptr;
        if (members[slots_[slot]].key == key) return &members[slots_[slot]];
    }
}

void JsonMemberIndex::set(Json::Object& members, std::string key, Json value) {
    if (Json::Member* same = find(members, key)) same->value = std::move(value);
    else members.emplace_back(std::move(key), std::move(value));
}

} // namespace nolvar::core
