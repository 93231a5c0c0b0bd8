#include "spell/LexiconImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "core/Check.h"
#include "spell/LexiconBuild.h"
#include "spell/ProbeHash.h"

namespace nolvar::spell {

namespace {

constexpr std::uint32_t kMagic = 0x5845'4c4e; // "NLEX"
// Raised whenever the layout changes.
constexpr std::uint32_t kVersion = 2;
constexpr int kFilterCount = 2;

struct Span {
    std::uint32_t offset; // bytes from the image's start
    std::uint32_t count;  // slots of a table, blocks of a filter, units of the lists, bytes of the keys
};

struct Header {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t variant;
    std::uint32_t forms;
    Span tables[LexiconImage::kTableCount];
    Span filters[kFilterCount]; // the word filter, the prefix filter
    Span lists;
    Span keys;
};

// Fibonacci hashing of the word's hash: its top bits pick the first slot of a table; the word
// hash's low bits alone vary little over short words.
std::uint64_t spread(std::u16string_view key) { return U16Hash()(key) * 0x9e3779b97f4a7c15ull; }

// The first slot of a key in a table of `count` slots: its spread hash's top 32 bits scaled to
// the count, so that a table of any size is filled front to back in hash order.
std::uint32_t firstSlot(std::uint64_t spreadHash, std::uint32_t count) {
    return static_cast<std::uint32_t>(((spreadHash >> 32) * count) >> 32);
}

// Whether the pool text at `text` (its length, then a byte a letter) spells `key`.
bool spells(const unsigned char* text, std::u16string_view key) {
    if (text[0] != key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (text[1 + i] != key[i]) return false;
    return true;
}

// The slot of `key` in a table of `count` slots over the key pool `keys`; null when it is absent.
const ImageSlot* findSlot(const ImageSlot* slots, std::uint32_t count, const unsigned char* keys,
                          std::u16string_view key, std::uint64_t spreadHash) {
    for (std::uint32_t i = firstSlot(spreadHash, count);; i = i + 1 == count ? 0 : i + 1) {
        const ImageSlot& slot = slots[i];
        if (slot.text == 0) return nullptr;
        if (spells(keys + slot.text, key)) return &slot;
    }
}

// The image's sections are 8-byte aligned, the filters being 64-bit blocks.
std::size_t aligned(std::size_t at) { return (at + 7) & ~std::size_t(7); }

template <typename T>
const T* at(std::span<const std::byte> bytes, std::uint32_t offset) {
    return reinterpret_cast<const T*>(bytes.data() + offset);
}

const Header& headerOf(std::span<const std::byte> bytes) {
    if (bytes.size() < sizeof(Header) || reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) std::abort();
    const Header& h = *at<Header>(bytes, 0);
    if (h.magic != kMagic || h.version != kVersion || h.keys.offset + std::size_t(h.keys.count) > bytes.size() ||
        h.lists.offset + std::size_t(h.lists.count) * 4 > bytes.size())
        std::abort();
    return h;
}

ProbeFilterView filterOf(std::span<const std::byte> bytes, int which) {
    const Span s = headerOf(bytes).filters[which];
    return ProbeFilterView(std::span(at<std::uint64_t>(bytes, s.offset), s.count));
}

// The key pool being written: each key as its length and its letters, a byte each. Position 0
// holds an empty key, so that a slot's 0 means "no entry".
class KeyPool {
public:
    std::uint32_t add(std::u16string_view s) {
        core::check(s.size() <= 0xff, "a lexicon key of at most 255 letters");
        const std::uint32_t position = static_cast<std::uint32_t>(bytes_.size());
        bytes_.push_back(static_cast<unsigned char>(s.size()));
        for (char16_t c : s) {
            core::check(c <= 0xff, "a lexicon key of Latin-1 letters");
            bytes_.push_back(static_cast<unsigned char>(c));
        }
        return position;
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_ = {0};
};

struct Entry {
    std::uint64_t spreadHash;
    std::u16string_view key;
    std::uint32_t value;
};

template <typename Keyed, typename Value>
std::vector<Entry> entriesOf(const Keyed& keyed, Value value) {
    std::vector<Entry> out;
    out.reserve(keyed.size());
    for (const auto& entry : keyed) out.push_back({spread(entry.first), entry.first, value(entry.second)});
    return out;
}

// A table of `entries` slots, two-thirds full at most and with one empty slot at least.
std::uint32_t slotCount(std::size_t entries) {
    const std::size_t count = entries + entries / 2 + 1;
    core::check(count <= 0xffff'ffffu, "a lexicon table of fewer than 2^32 slots");
    return static_cast<std::uint32_t>(count);
}

// An open-addressing table. The entries go in by their spread hash, then their key: an order
// that is the same whatever order the content's maps hold them in, and that fills the slots
// front to back. A key that `words` (the table of words, being written before the others)
// holds is the pool text of that word.
std::vector<ImageSlot> tableOf(KeyPool& pool, std::vector<Entry> entries, const std::vector<ImageSlot>* words = nullptr) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return std::tie(x.spreadHash, x.key) < std::tie(y.spreadHash, y.key); });
    const std::uint32_t count = slotCount(entries.size());
    std::vector<ImageSlot> slots(count, ImageSlot{0, 0});
    for (const Entry& e : entries) {
        std::uint32_t i = firstSlot(e.spreadHash, count);
        while (slots[i].text != 0) i = i + 1 == count ? 0 : i + 1;
        const ImageSlot* word =
            words ? findSlot(words->data(), static_cast<std::uint32_t>(words->size()), pool.bytes().data(), e.key, e.spreadHash)
                  : nullptr;
        slots[i] = {word ? word->text : pool.add(e.key), e.value};
    }
    return slots;
}

// The word lists being written: each its number of words, then each word's key-pool position,
// which the image turns into its distance from the entry once the sections are placed.
class Lists {
public:
    std::uint32_t add(KeyPool& pool, const std::vector<ImageSlot>& words, std::span<const std::u16string> list) {
        const std::uint32_t position = static_cast<std::uint32_t>(units_.size());
        units_.push_back(static_cast<std::uint32_t>(list.size()));
        for (const std::u16string& w : list) {
            const ImageSlot* word =
                findSlot(words.data(), static_cast<std::uint32_t>(words.size()), pool.bytes().data(), w, spread(w));
            references_.push_back(units_.size());
            units_.push_back(word ? word->text : pool.add(w));
        }
        return position;
    }
    // The lists as they stand in an image that places them at `listsOffset` and the key pool at
    // `keysOffset`: each reference the distance in bytes from itself to the word's text.
    std::vector<std::int32_t> placed(std::size_t listsOffset, std::size_t keysOffset) const {
        std::vector<std::int32_t> out(units_.begin(), units_.end());
        for (std::size_t i : references_)
            out[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(keysOffset + units_[i]) -
                                               static_cast<std::int64_t>(listsOffset + 4 * i));
        return out;
    }
    std::size_t size() const { return units_.size(); }

private:
    std::vector<std::uint32_t> units_;
    std::vector<std::size_t> references_;
};

} // namespace

std::vector<std::byte> writeLexiconImage(const LexiconContent& content) {
    KeyPool pool;
    Lists lists;
    std::vector<ImageSlot> tables[LexiconImage::kTableCount];
    const std::vector<ImageSlot>& words = tables[LexiconImage::kWords];
    tables[LexiconImage::kWords] = tableOf(pool, entriesOf(content.words, [](std::uint32_t mask) { return mask; }));
    // The lists in key order.
    std::vector<Entry> keyed;
    for (const auto& [key, list] : content.byAccentlessKey) keyed.push_back({spread(key), key, 0});
    std::sort(keyed.begin(), keyed.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
    for (Entry& e : keyed) e.value = lists.add(pool, words, content.byAccentlessKey.find(e.key)->second);
    tables[LexiconImage::kAccentlessKeys] = tableOf(pool, std::move(keyed), &words);
    std::vector<Entry> verbForms;
    for (const std::u16string& form : content.accentlessVerbForms) {
        const auto unspelt = content.unspeltStresses.find(form);
        verbForms.push_back({spread(form), form, unspelt == content.unspeltStresses.end() ? 0u : unspelt->second});
    }
    tables[LexiconImage::kVerbForms] = tableOf(pool, std::move(verbForms), &words);
    tables[LexiconImage::kRanks] =
        tableOf(pool, entriesOf(content.frequencyRank, [](int rank) { return static_cast<std::uint32_t>(rank); }), &words);

    // The filters hold every word, and every word's every prefix.
    ProbeFilter filters[kFilterCount];
    std::size_t prefixes = 0;
    for (const auto& [w, mask] : content.words) prefixes += w.size();
    filters[0].reset(content.words.size(), 16);
    // Most prefixes are shared by many words: the sum of lengths sizes the filter generously.
    filters[1].reset(prefixes, 4);
    for (const auto& [w, mask] : content.words) {
        std::uint64_t h = 0;
        for (char16_t c : w) {
            h = h * kProbeBase + c;
            filters[1].add(h);
        }
        filters[0].add(h);
    }

    Header header{};
    header.magic = kMagic;
    header.version = kVersion;
    header.variant = static_cast<std::uint32_t>(content.variant);
    header.forms = static_cast<std::uint32_t>(content.words.size());
    std::size_t size = aligned(sizeof(Header));
    for (int t = 0; t < LexiconImage::kTableCount; ++t) {
        header.tables[t] = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(tables[t].size())};
        size = aligned(size + tables[t].size() * sizeof(ImageSlot));
    }
    for (int f = 0; f < kFilterCount; ++f) {
        header.filters[f] = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(filters[f].blocks().size())};
        size = aligned(size + filters[f].blocks().size_bytes());
    }
    header.lists = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(lists.size())};
    size = aligned(size + lists.size() * 4);
    header.keys = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(pool.bytes().size())};
    size = aligned(size + pool.bytes().size());
    core::check(size <= 0x7fff'ffffu, "a lexicon image of less than 2 GiB");

    std::vector<std::byte> image(size, std::byte{0});
    std::memcpy(image.data(), &header, sizeof header);
    for (int t = 0; t < LexiconImage::kTableCount; ++t)
        std::memcpy(image.data() + header.tables[t].offset, tables[t].data(), tables[t].size() * sizeof(ImageSlot));
    for (int f = 0; f < kFilterCount; ++f)
        std::memcpy(image.data() + header.filters[f].offset, filters[f].blocks().data(), filters[f].blocks().size_bytes());
    const std::vector<std::int32_t> placed = lists.placed(header.lists.offset, header.keys.offset);
    std::memcpy(image.data() + header.lists.offset, placed.data(), placed.size() * 4);
    std::memcpy(image.data() + header.keys.offset, pool.bytes().data(), pool.bytes().size());
    return image;
}

LexiconImage::LexiconImage(std::span<const std::byte> bytes)
    : wordFilter_(filterOf(bytes, 0)), prefixFilter_(filterOf(bytes, 1)) {
    const Header& h = headerOf(bytes);
    for (int t = 0; t < LexiconImage::kTableCount; ++t) {
        const Span s = h.tables[t];
        if (s.count == 0 || s.offset + std::size_t(s.count) * sizeof(ImageSlot) > bytes.size()) std::abort();
        tables_[t] = {at<ImageSlot>(bytes, s.offset), s.count};
    }
    lists_ = at<std::uint32_t>(bytes, h.lists.offset);
    keys_ = at<unsigned char>(bytes, h.keys.offset);
    variant_ = static_cast<int>(h.variant);
    forms_ = h.forms;
}

const std::uint32_t* LexiconImage::find(Table table, std::u16string_view key) const {
    const ImageSlot* slot = findSlot(tables_[table].slots, tables_[table].count, keys_, key, spread(key));
    return slot ? &slot->value : nullptr;
}

} // namespace nolvar::spell
