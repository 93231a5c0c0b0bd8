// The hash the lexicon's quick filters take: h = h · kProbeBase + unit over a word's units,
// modulo 2^64. It is a polynomial in the units, so the hash of a word put together from pieces
// is put together from the pieces' hashes:
//     probeHash(a + b) = probeHash(a) · probePower(|b|) + probeHash(b)
// which lets the suggestion search hash an edited word from the unchanged prefix and suffix of
// the original without writing the edited word out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nolvar::spell {

constexpr std::uint64_t kProbeBase = 0x100000001b3ull;
constexpr std::size_t kMaxProbePower = 64;

inline std::uint64_t probeHash(std::u16string_view word) noexcept {
    std::uint64_t h = 0;
    for (char16_t c : word) h = h * kProbeBase + c;
    return h;
}

// kProbeBase to the power k, for k up to kMaxProbePower.
inline std::uint64_t probePower(std::size_t k) noexcept {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, kMaxProbePower + 1> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * kProbeBase;
        return p;
    }();
    return kPowers[k];
}

} // namespace nolvar::spell
