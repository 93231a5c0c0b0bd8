// The lexicon laid out to be read where it lies: the program starts with it ready, mapped from
// its own file, without parsing it or allocating an entry. spell_lexicon_builder writes the
// image of the rule-set-0 content (LexiconBuild.h) at build time and the spell library embeds
// it; the image of other content is written at run time the same way.
//
// The image is 32-bit words in the machine's order: a header, four open-addressing string
// tables (words with what they take, accentless keys with their word lists, the verb forms
// that may carry enclitics with their stresses, frequency ranks), the two quick filters of
// Lexicon::mayContain and mayStartWord, the word lists (Lexicon::WordList) and a pool of the
// keys' text, each its length and its letters a byte each: every letter of the tables is
// Latin-1, and the lexicon holds some million forms, which it must hold in little room. A
// table is two-thirds full at most, of any size, a key's first slot chosen by multiplying its
// hash's top bits by the size. Everything is placed in a fixed order from sorted keys: the
// same content gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "spell/Lexicon.h"
#include "spell/ProbeFilter.h"

namespace nolvar::spell {

struct LexiconContent;

// One entry of a table: where its key stands in the key pool (0 for an empty slot) and its value.
struct ImageSlot {
    std::uint32_t text;
    std::uint32_t value;
};

// Writes the image of `content`, every key of which is at most 255 Latin-1 letters.
std::vector<std::byte> writeLexiconImage(const LexiconContent& content);

// The image spell_lexicon_builder wrote of the rule-set-0 content, embedded in the program.
std::span<const std::byte> prebuiltLexiconImage();

class LexiconImage {
public:
    enum Table : int {
        kWords,          // a form: what it takes (Lexicon::wordMask)
        kAccentlessKeys, // an accentless spelling: where its Lexicon::WordList starts, in 32-bit units
        kVerbForms,      // an accentless verb form that can carry enclitics: the stresses its spelling
                         // does not tell (0 when it tells them)
        kRanks,          // a frequent word: its position in the frequency list
        kTableCount,
    };

    // Reads the image `bytes`, written by writeLexiconImage and aligned to 8 bytes, which
    // outlives the reader; an image of another layout fails loudly.
    explicit LexiconImage(std::span<const std::byte> bytes);

    // The value stored with `key` in `table`; null when the key is absent.
    const std::uint32_t* find(Table table, std::u16string_view key) const;
    // The word list at `at` (a kAccentlessKeys value).
    const Lexicon::WordList& wordList(std::uint32_t at) const {
        return *reinterpret_cast<const Lexicon::WordList*>(lists_ + at);
    }
    ProbeFilterView wordFilter() const { return wordFilter_; }
    ProbeFilterView prefixFilter() const { return prefixFilter_; }
    int variant() const { return variant_; }
    std::size_t forms() const { return forms_; }

private:
    struct Slots {
        const ImageSlot* slots = nullptr;
        std::uint32_t count = 0;
    };

    Slots tables_[kTableCount];
    ProbeFilterView wordFilter_;
    ProbeFilterView prefixFilter_;
    const std::uint32_t* lists_ = nullptr;
    const unsigned char* keys_ = nullptr;
    int variant_ = 0;
    std::size_t forms_ = 0;
};

} // namespace nolvar::spell
