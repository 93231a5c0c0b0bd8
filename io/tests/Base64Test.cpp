/*
 * Checks the Base64 encoder two ways: against fixed input and output pairs, and against a slow
 * bit-by-bit encoder kept here, whose result also gives the expected size and the expected
 * appended text.
 */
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
    // The first three bytes split into the six-bit values 62, 63, 62, 63, the last three into 0,
    // 1, 2, 3.
    EXPECT_EQ(base64Encode(high), "+/+/ABCD");
}

// Six bits at a time from the bit stream, the slow way: a reference for every length and tail.
std::string referenceBase64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t bit = 0; bit < bytes.size() * 8; bit += 6) {
        unsigned value = 0;
        for (std::size_t b = bit; b < bit + 6; ++b) {
            // Bits past the end count as zero, so "f" (0x66) gives 25 and 32, "Zg", before padding
            // to four characters.
            const unsigned set = b < bytes.size() * 8 ? (bytes[b / 8] >> (7 - b % 8)) & 1u : 0u;
            value = value << 1 | set;
        }
        out += alphabet[value];
    }
    while (out.size() % 4 != 0) out += '=';
    return out;
}

TEST(Base64, EveryLengthMatchesTheBitStreamAndAppendsInPlace) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t state = 7;
    // One byte is added per pass, so bytes.size() equals length here, starting from empty input.
    for (std::size_t length = 0; length <= 100; ++length) {
        SCOPED_TRACE(length);
        const std::string expected = referenceBase64(bytes);
        EXPECT_EQ(base64Encode(bytes), expected);
        EXPECT_EQ(expected.size(), base64Size(bytes.size()));
        // The existing prefix must survive the append.
        std::string out = "data:,";
        appendBase64(bytes, out);
        EXPECT_EQ(out, "data:," + expected);
        // Unsigned wraparound keeps the sequence repeatable; the top byte is taken because the low
        // bits repeat quickly.
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 24));
    }
}

} // namespace
} // namespace nolvar::io
