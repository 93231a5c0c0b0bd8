// A Bloom filter of probe hashes (ProbeHash.h): two bits of one 64-bit block per entry, so that
// a miss is answered by one read. It says "certainly absent" or "perhaps present", never wrongly
// "absent". A ProbeFilter is filled; a ProbeFilterView reads its blocks where they lie (in the
// lexicon's image, LexiconImage.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nolvar::spell {

class ProbeFilterView {
public:
    // `blocks` is a power of two of them, as ProbeFilter lays them out.
    explicit ProbeFilterView(std::span<const std::uint64_t> blocks)
        : blocks_(blocks.data()), shift_(64 - static_cast<unsigned>(std::countr_zero(blocks.size()))) {}

    bool mayHold(std::uint64_t hash) const noexcept {
        const std::uint64_t m = mix(hash);
        const std::uint64_t bits = bitsOf(m);
        return (blocks_[m >> shift_] & bits) == bits;
    }

private:
    friend class ProbeFilter;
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

    const std::uint64_t* blocks_;
    unsigned shift_;
};

class ProbeFilter {
public:
    // Room for about `entries` entries at `bitsPerEntry` bits each (rounded up to a power of two).
    void reset(std::size_t entries, unsigned bitsPerEntry) {
        unsigned bits = 6;
        while ((std::size_t(64) << bits) < entries * bitsPerEntry) ++bits;
        blocks_.assign(std::size_t(1) << bits, 0);
    }

    void add(std::uint64_t hash) noexcept {
        const std::uint64_t m = ProbeFilterView::mix(hash);
        blocks_[m >> (64 - std::countr_zero(blocks_.size()))] |= ProbeFilterView::bitsOf(m);
    }

    bool mayHold(std::uint64_t hash) const noexcept { return ProbeFilterView(blocks_).mayHold(hash); }

    std::span<const std::uint64_t> blocks() const { return blocks_; }

private:
    // Until reset, everything is perhaps present.
    std::vector<std::uint64_t> blocks_ = std::vector<std::uint64_t>(2, ~0ull);
};

} // namespace nolvar::spell
