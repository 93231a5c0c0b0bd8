// A Bloom filter of probe hashes (ProbeHash.h): two bits of one 64-bit block per entry, so that
// a miss is answered by one read. It says "certainly absent" or "perhaps present", never wrongly
// "absent".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nolvar::spell {

class ProbeFilter {
public:
    // Room for about `entries` entries at `bitsPerEntry` bits each (rounded up to a power of two).
    void reset(std::size_t entries, unsigned bitsPerEntry) {
        unsigned bits = 6;
        while ((std::size_t(64) << bits) < entries * bitsPerEntry) ++bits;
        shift_ = 64 - bits;
        blocks_.assign(std::size_t(1) << bits, 0);
    }

    void add(std::uint64_t hash) noexcept {
        const std::uint64_t m = mix(hash);
        blocks_[m >> shift_] |= bitsOf(m);
    }

    bool mayHold(std::uint64_t hash) const noexcept {
        const std::uint64_t m = mix(hash);
        const std::uint64_t bits = bitsOf(m);
        return (blocks_[m >> shift_] & bits) == bits;
    }

private:
    // The polynomial hash's low bits depend only on the units' low bits: spread every bit over
    // all of them before choosing a block and its bits.
    static std::uint64_t mix(std::uint64_t h) noexcept {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 33);
    }
    static std::uint64_t bitsOf(std::uint64_t m) noexcept { return (1ull << (m & 63)) | (1ull << ((m >> 6) & 63)); }

    // Until reset, everything is perhaps present.
    std::vector<std::uint64_t> blocks_ = std::vector<std::uint64_t>(2, ~0ull);
    unsigned shift_ = 63;
};

} // namespace nolvar::spell
