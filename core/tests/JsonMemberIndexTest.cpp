#include <gtest/gtest.h>

#include <string>

#include "core/JsonMemberIndex.h"

namespace nolvar::core {
namespace {

Json::Object numberedMembers(int count) {
    Json::Object members;
    for (int i = 0; i < count; ++i) members.emplace_back("k" + std::to_string(i), Json(i));
    return members;
}

// Sizes on both sides of the point where the scan gives way to the index, and objects that grow
// across it between two lookups.
TEST(JsonMemberIndex, FindsEveryMemberAsTheObjectGrows) {
    const std::pair<int, int> cases[] = {{0, 0}, {3, 2}, {15, 1}, {16, 0}, {17, 40}, {1000, 3000}};
    for (const auto& [initial, added] : cases) {
        SCOPED_TRACE(std::to_string(initial) + " + " + std::to_string(added));
        Json::Object members = numberedMembers(initial);
        JsonMemberIndex index;
        EXPECT_EQ(index.find(members, "missing"), nullptr);
        for (int i = 0; i < initial + added; ++i) {
            if (i >= initial) members.emplace_back("k" + std::to_string(i), Json(i));
            for (const int probe : {0, i / 2, i}) {
                Json::Member* found = index.find(members, "k" + std::to_string(probe));
                ASSERT_NE(found, nullptr) << probe;
                EXPECT_EQ(found, &members[static_cast<std::size_t>(probe)]);
            }
            EXPECT_EQ(index.find(members, "k" + std::to_string(members.size())), nullptr);
        }
    }
}

TEST(JsonMemberIndex, ARepeatedKeyFindsItsFirstMember) {
    for (const int size : {4, 40}) {
        Json::Object members = numberedMembers(size);
        members.emplace_back("k1", Json("again"));
        members.emplace_back("", Json("empty key"));
        JsonMemberIndex index;
        EXPECT_EQ(index.find(members, "k1"), &members[1]) << size;
        EXPECT_EQ(index.find(members, ""), &members.back()) << size;
        EXPECT_EQ(index.find(members, std::string("k1\0", 3)), nullptr) << size;
    }
}

} // namespace
} // namespace nolvar::core
