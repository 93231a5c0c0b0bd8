#include "io/Base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace nolvar::io {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12-bit value as its two characters, laid out in memory in writing order: three bytes
// become four characters in two lookups.
constexpr std::array<std::uint16_t, 4096> kPairs = [] {
    std::array<std::uint16_t, 4096> pairs{};
    for (std::size_t v = 0; v < pairs.size(); ++v) {
        const auto first = static_cast<std::uint8_t>(kAlphabet[v >> 6]);
        const auto second = static_cast<std::uint8_t>(kAlphabet[v & 63]);
        pairs[v] = std::endian::native == std::endian::little ? std::uint16_t(first | second << 8)
                                                              : std::uint16_t(first << 8 | second);
    }
    return pairs;
}();

} // namespace

void appendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + base64Size(bytes.size()));
    char* p = out.data() + start;
    const std::uint8_t* in = bytes.data();
    const std::size_t whole = bytes.size() / 3 * 3;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Six bytes at a time through one 8-byte load and one 8-byte store, while 8 bytes remain
        // to be read: about two instructions a byte against eight for three at a time.
        for (; i + 8 <= bytes.size(); i += 6, p += 8) {
            std::uint64_t v;
            std::memcpy(&v, in + i, sizeof v);
            v = __builtin_bswap64(v);
            const std::uint64_t text = std::uint64_t(kPairs[v >> 52]) | std::uint64_t(kPairs[(v >> 40) & 0xFFF]) << 16 |
                                       std::uint64_t(kPairs[(v >> 28) & 0xFFF]) << 32 |
                                       std::uint64_t(kPairs[(v >> 16) & 0xFFF]) << 48;
            std::memcpy(p, &text, sizeof text);
        }
    }
    for (; i < whole; i += 3, p += 4) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        std::memcpy(p, &kPairs[v >> 12], 2);
        std::memcpy(p + 2, &kPairs[v & 0xFFF], 2);
    }
    const std::size_t rest = bytes.size() - whole;
    if (rest == 0) return;
    const std::uint32_t v = (std::uint32_t(in[whole]) << 16) | (rest == 2 ? std::uint32_t(in[whole + 1]) << 8 : 0);
    p[0] = kAlphabet[(v >> 18) & 63];
    p[1] = kAlphabet[(v >> 12) & 63];
    p[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    p[3] = '=';
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    appendBase64(bytes, out);
    return out;
}

std::string base64Encode(std::string_view bytes) {
    return base64Encode(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace nolvar::io
