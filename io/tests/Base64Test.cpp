#include "io/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace nolvar::io {
namespace {

TEST(Base64, MatchesRfc4648Vectors) {
    struct Case { const char* in; const char* out; };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg=="},
                                           {"fo", "Zm8="},
                                           {"foo", "Zm9v"},
                                           {"foob", "Zm9vYg=="},
                                           {"fooba", "Zm9vYmE="},
                                           {"foobar", "Zm9vYmFy"}})
        EXPECT_EQ(base64Encode(std::string_view(c.in)), c.out);
    // Every alphabet position, including '+' and '/'.
    const std::vector<std::uint8_t> high = {0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83};
    EXPECT_EQ(base64Encode(high), "+/+/ABCD");
}

} // namespace
} // namespace nolvar::io
