// The measurer's per-text caches: a key of numbers and the text as it comes (no formatted string,
// no conversion on lookup), and a map that forgets gradually, so a long document's working set of
// words stays cached while words it stopped using fall out.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nolvar::fonts {

// One text in one font. `family` is the installed family (empty where the requested family
// decides it alone); sizes and spacing are compared bit for bit, so a NaN size still finds its
// entry.
struct TextKeyView {
    std::string_view family;
    std::string_view requested;
    double sizePx = 0;
    double spacing = 0;
    unsigned flags = 0; // bit 0 bold, 1 italic, 2 small capitals, 3 all capitals, 4 a text with its context
    std::u16string_view text;
};

struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextKeyView& k) const noexcept
    {
        // The families go in whole: a document of thousands of families named alike ("Font 1",
        // "Font 2", ...) would otherwise put each word's entries for all of them in one bucket.
        std::size_t h = std::hash<std::u16string_view>{}(k.text);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(nameHash(k.requested) * 31 + nameHash(k.family));
        mix(std::bit_cast<std::uint64_t>(k.sizePx));
        mix(std::bit_cast<std::uint64_t>(k.spacing) ^ k.flags);
        return h;
    }

private:
    // Every byte of a family name, eight at a time: names are short and asked for with every word.
    static std::size_t nameHash(std::string_view s) noexcept
    {
        std::uint64_t h = s.size() * 0x9e3779b97f4a7c15ULL;
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            h = (h ^ word) * 0xff51afd7ed558ccdULL;
            h ^= h >> 32;
        }
        std::uint64_t tail = 0;
        if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);
        h = (h ^ tail) * 0xc4ceb9fe1a85ec53ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A stored key keeps its hash: a lookup passing other entries of its bucket compares numbers
// before it reaches for their texts.
struct TextKey {
    std::string family;
    std::string requested;
    double sizePx = 0;
    double spacing = 0;
    unsigned flags = 0;
    std::u16string text;
    std::size_t hash = 0;

    explicit TextKey(const TextKeyView& v) : TextKey(v, TextKeyHash{}(v)) {}
    TextKey(const TextKeyView& v, std::size_t hash)
        : family(v.family), requested(v.requested), sizePx(v.sizePx), spacing(v.spacing), flags(v.flags), text(v.text),
          hash(hash)
    {
    }
    TextKeyView view() const { return {family, requested, sizePx, spacing, flags, text}; }
};

// A key looked up, with its hash worked out once for both generations.
struct HashedTextKey {
    const TextKeyView& view;
    std::size_t hash;
};

struct StoredTextKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextKey& k) const noexcept { return k.hash; }
    std::size_t operator()(const HashedTextKey& k) const noexcept { return k.hash; }
};

struct TextKeyEqual {
    using is_transparent = void;
    static bool same(const TextKeyView& a, const TextKeyView& b) noexcept
    {
        return a.flags == b.flags && std::bit_cast<std::uint64_t>(a.sizePx) == std::bit_cast<std::uint64_t>(b.sizePx)
            && std::bit_cast<std::uint64_t>(a.spacing) == std::bit_cast<std::uint64_t>(b.spacing) && a.text == b.text
            && a.requested == b.requested && a.family == b.family;
    }
    bool operator()(const TextKey& a, const TextKey& b) const noexcept { return a.hash == b.hash && same(a.view(), b.view()); }
    bool operator()(const HashedTextKey& a, const TextKey& b) const noexcept
    {
        return a.hash == b.hash && same(a.view, b.view());
    }
    bool operator()(const TextKey& a, const HashedTextKey& b) const noexcept { return (*this)(b, a); }
};

// Two generations of at most `generation` entries each. New entries go into the young one; when
// it is full, the old one is dropped and the young one becomes old. A hit in the old generation
// moves its entry back into the young one (no allocation), so only entries unused for a whole
// generation are forgotten.
template <typename Value>
class TextCache {
public:
    explicit TextCache(std::size_t generation) : generation(generation) { young.reserve(generation); }

    const Value* find(const TextKeyView& key)
    {
        const HashedTextKey hashed{key, TextKeyHash{}(key)};
        if (auto it = young.find(hashed); it != young.end()) return &it->second;
        auto it = old.find(hashed);
        if (it == old.end()) return nullptr;
        auto node = old.extract(it);
        makeRoom();
        return &young.insert(std::move(node)).position->second;
    }

    const Value& insert(const TextKeyView& key, Value value)
    {
        makeRoom();
        return young.insert_or_assign(TextKey(key), std::move(value)).first->second;
    }

    std::size_t size() const { return young.size() + old.size(); }
    std::size_t generationSize() const { return generation; }
    void clear()
    {
        young.clear();
        old.clear();
    }

private:
    using Map = std::unordered_map<TextKey, Value, StoredTextKeyHash, TextKeyEqual>;
    std::size_t generation;
    Map young;
    Map old;

    void makeRoom()
    {
        if (young.size() < generation) return;
        old = std::move(young);
        young = Map();
        young.reserve(generation);
    }
};

} // namespace nolvar::fonts
