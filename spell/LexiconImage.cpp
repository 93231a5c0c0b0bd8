#include "spell/LexiconImage.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "spell/LexiconBuild.h"
#include "spell/ProbeHash.h"

namespace nolvar::spell {

namespace {

constexpr std::uint32_t kMagic = 0x5845'4c4e; // "NLEX"
// Raised whenever the layout changes.
constexpr std::uint32_t kVersion = 1;
constexpr int kFilterCount = 2;

struct Span {
    std::uint32_t offset; // bytes from the image's start
    std::uint32_t count;  // slots of a table, blocks of a filter, units of the pool
};

struct Header {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t variant;
    std::uint32_t forms;
    Span tables[LexiconImage::kTableCount];
    Span filters[kFilterCount]; // the word filter, the prefix filter
    Span pool;
};

// Fibonacci hashing of the word's hash: its top bits pick the first slot of a table, whose size
// is a power of two; the word hash's low bits alone vary little over short words.
std::uint64_t spread(std::u16string_view key) { return U16Hash()(key) * 0x9e3779b97f4a7c15ull; }

// The slot of `key` in a table of 2^(64 - shift) slots over `pool`; null when it is absent.
const ImageSlot* findSlot(const ImageSlot* slots, unsigned shift, const char16_t* pool, std::u16string_view key,
                          std::uint64_t spreadHash) {
    const std::uint32_t mask = static_cast<std::uint32_t>((std::uint64_t(1) << (64 - shift)) - 1);
    for (std::uint32_t i = static_cast<std::uint32_t>(spreadHash >> shift);; i = (i + 1) & mask) {
        const ImageSlot& slot = slots[i];
        if (slot.text == 0) return nullptr;
        if (std::u16string_view(pool + slot.text + 1, pool[slot.text]) == key) return &slot;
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
    if (h.magic != kMagic || h.version != kVersion || h.pool.offset + std::size_t(h.pool.count) * 2 > bytes.size())
        std::abort();
    return h;
}

ProbeFilterView filterOf(std::span<const std::byte> bytes, int which) {
    const Span s = headerOf(bytes).filters[which];
    return ProbeFilterView(std::span(at<std::uint64_t>(bytes, s.offset), s.count));
}

// The string pool being written: each string as its length and its units. Position 0 holds an
// empty string, so that a slot's 0 means "no entry".
class Pool {
public:
    std::uint32_t add(std::u16string_view s) {
        assert(s.size() <= 0xffff);
        const std::uint32_t position = static_cast<std::uint32_t>(units_.size());
        units_.push_back(static_cast<char16_t>(s.size()));
        units_.insert(units_.end(), s.begin(), s.end());
        return position;
    }
    // A word list: the units that follow, then each word.
    std::uint32_t addList(std::span<const std::u16string> words) {
        const std::uint32_t position = static_cast<std::uint32_t>(units_.size());
        units_.push_back(0);
        for (const std::u16string& w : words) add(w);
        const std::size_t length = units_.size() - position - 1;
        assert(length <= 0xffff);
        units_[position] = static_cast<char16_t>(length);
        return position;
    }
    const std::vector<char16_t>& units() const { return units_; }

private:
    std::vector<char16_t> units_ = {0};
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

// An open-addressing table at most half full. The entries go in by their spread hash, then their
// key: an order that is the same whatever order the content's maps hold them in, and that
// fills the slots front to back. A key that `words` (the table of words, being written before the
// others) holds is the pool string of that word.
std::vector<ImageSlot> tableOf(Pool& pool, std::vector<Entry> entries, const std::vector<ImageSlot>* words = nullptr) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return std::tie(x.spreadHash, x.key) < std::tie(y.spreadHash, y.key); });
    const std::size_t size = std::max<std::size_t>(2, std::bit_ceil(entries.size() * 2));
    const unsigned shift = 64 - static_cast<unsigned>(std::countr_zero(size));
    const unsigned wordShift = words ? 64 - static_cast<unsigned>(std::countr_zero(words->size())) : 0;
    std::vector<ImageSlot> slots(size, ImageSlot{0, 0});
    for (const Entry& e : entries) {
        std::uint32_t i = static_cast<std::uint32_t>(e.spreadHash >> shift);
        while (slots[i].text != 0) i = (i + 1) & static_cast<std::uint32_t>(size - 1);
        const ImageSlot* word = words ? findSlot(words->data(), wordShift, pool.units().data(), e.key, e.spreadHash) : nullptr;
        slots[i] = {word ? word->text : pool.add(e.key), e.value};
    }
    return slots;
}

} // namespace

std::vector<std::byte> writeLexiconImage(const LexiconContent& content) {
    Pool pool;
    std::vector<ImageSlot> tables[LexiconImage::kTableCount];
    const std::vector<ImageSlot>& words = tables[LexiconImage::kWords];
    tables[LexiconImage::kWords] = tableOf(pool, entriesOf(content.words, [](std::uint32_t mask) { return mask; }));
    // The lists in key order, each where the pool stands before it.
    std::vector<Entry> lists;
    for (const auto& [key, list] : content.byAccentlessKey) lists.push_back({spread(key), key, 0});
    std::sort(lists.begin(), lists.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
    for (Entry& e : lists) e.value = pool.addList(content.byAccentlessKey.find(e.key)->second);
    tables[LexiconImage::kAccentlessKeys] = tableOf(pool, std::move(lists), &words);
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
    header.pool = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(pool.units().size())};
    size = aligned(size + pool.units().size() * sizeof(char16_t));
    assert(size <= 0xffff'ffffu);

    std::vector<std::byte> image(size, std::byte{0});
    std::memcpy(image.data(), &header, sizeof header);
    for (int t = 0; t < LexiconImage::kTableCount; ++t)
        std::memcpy(image.data() + header.tables[t].offset, tables[t].data(), tables[t].size() * sizeof(ImageSlot));
    for (int f = 0; f < kFilterCount; ++f)
        std::memcpy(image.data() + header.filters[f].offset, filters[f].blocks().data(), filters[f].blocks().size_bytes());
    std::memcpy(image.data() + header.pool.offset, pool.units().data(), pool.units().size() * sizeof(char16_t));
    return image;
}

LexiconImage::LexiconImage(std::span<const std::byte> bytes)
    : wordFilter_(filterOf(bytes, 0)), prefixFilter_(filterOf(bytes, 1)) {
    const Header& h = headerOf(bytes);
    for (int t = 0; t < LexiconImage::kTableCount; ++t) {
        const Span s = h.tables[t];
        if (!std::has_single_bit(s.count) || s.offset + std::size_t(s.count) * sizeof(ImageSlot) > bytes.size()) std::abort();
        tables_[t] = {at<ImageSlot>(bytes, s.offset), 64 - static_cast<unsigned>(std::countr_zero(s.count))};
    }
    pool_ = at<char16_t>(bytes, h.pool.offset);
    variant_ = static_cast<int>(h.variant);
    forms_ = h.forms;
}

const std::uint32_t* LexiconImage::find(Table table, std::u16string_view key) const {
    const ImageSlot* slot = findSlot(tables_[table].slots, tables_[table].shift, pool_, key, spread(key));
    return slot ? &slot->value : nullptr;
}

} // namespace nolvar::spell
