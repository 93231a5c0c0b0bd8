// The checker's knowledge of Spanish words: every accepted written form (built from the word
// tables and the forms inflection generates), an index of words by their accentless spelling,
// a frequency rank for ranking suggestions, and the accentless verb forms that may carry
// enclitic pronouns with where they are stressed.
//
// A lexicon is immutable; every checker of a rule set shares one. Rule set 0 is the one every
// check uses: the program carries it ready made, written at build time from the tables
// (LexiconImage.h), so that it costs nothing to start. Rule set 1, an alternative that keeps
// words with digits, leaves out the extra nouns, and answers accentless lookups from all words
// instead of the verb forms, is built from the tables on first request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "spell/ProbeHash.h"

namespace nolvar::spell {

// FNV-1a over the UTF-16 units: words are short, and the library's byte hash costs building
// the lexicon a fifth of its instructions.
struct U16Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const noexcept {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (char16_t c : s) h = (h ^ c) * 0x100000001b3ull;
        return static_cast<std::size_t>(h);
    }
};
using U16Set = std::unordered_set<std::u16string, U16Hash, std::equal_to<>>;
template <typename T>
using U16Map = std::unordered_map<std::u16string, T, U16Hash, std::equal_to<>>;

// What a word takes besides prefixes (Lexicon::wordMask): a plural ending, as the singular of a
// noun or adjective, an infinitive (los saberes) or a closed word (los síes) does, and no other
// verb form (dijistes); -mente, as the feminine singular of an adjective does, a participle the
// tables list as an adjective included (rápidamente, reiteradamente), or the one singular of an
// adjective without a feminine (felizmente), and no noun (casamente), plural (librosmente) nor
// participle used only as a verb's form (podidamente).
// A diminutive, as the singular of a noun, an adjective or a participle does (gatito, casita,
// cansadito), and no verb form (tengaito) nor plural (cochesito); a superlative, as the singular
// of an adjective or a participle does (rapidísimo, cansadísimo), and no noun.
// How often a word is met, as a field of the same value: 0 when no ranked row gives it, else 31
// less a step of a logarithmic scale of the estimated rank of the most frequent row that gives
// it (LexiconBuild.cpp), so that a higher field is a more frequent word.
inline constexpr unsigned kFrequencyShift = 22;
// Lexicon::frequencyRank of a word no ranking knows.
inline constexpr int kUnranked = 9999;
inline constexpr std::uint32_t kFrequencyField = 31u << kFrequencyShift;
// The word's prefixes are those of its classes (Prefixes.h), not ones the word lists give its
// row (prefixLimitedRows): the rows of the tables before they grew.
inline constexpr std::uint32_t kPrefixesOfClass = 1u << 27;
inline constexpr std::uint32_t kTakesSmall = 1u << 28;
inline constexpr std::uint32_t kTakesGreat = 1u << 29;
inline constexpr std::uint32_t kTakesPlural = 1u << 30;
inline constexpr std::uint32_t kTakesMente = 1u << 31;

class Lexicon {
public:
    // The words under one accentless key, read where the lexicon's image holds them: their
    // number, then for each word where its text stands, counted in bytes from that entry. The
    // text is shared with the word's own entry: its length and its letters, a byte each
    // (Latin-1, which holds every Spanish letter). A word is read out as UTF-16.
    class WordList {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::u16string;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::u16string;

            Iterator() = default;
            explicit Iterator(const std::int32_t* at) : at_(at) {}
            std::u16string operator*() const {
                const auto* text = reinterpret_cast<const unsigned char*>(at_) + *at_;
                return std::u16string(text + 1, text + 1 + text[0]);
            }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            Iterator operator++(int) {
                const Iterator was = *this;
                ++*this;
                return was;
            }
            bool operator==(const Iterator&) const = default;

        private:
            const std::int32_t* at_ = nullptr;
        };

        WordList() = delete;
        WordList(const WordList&) = delete;
        WordList& operator=(const WordList&) = delete;
        Iterator begin() const { return Iterator(entries()); }
        Iterator end() const { return Iterator(entries() + count_); }
        bool empty() const { return count_ == 0; }

    private:
        const std::int32_t* entries() const { return reinterpret_cast<const std::int32_t*>(this) + 1; }
        std::uint32_t count_;
    };

    // Variant 1 gives the rule-set-1 lexicon; any other value the rule-set-0 one.
    static std::shared_ptr<const Lexicon> shared(int variant);

    // Builds the lexicon of a rule set from the tables, as spell_lexicon_builder does: what
    // shared(1) reads, and what the prebuilt rule-set-0 lexicon is checked against.
    explicit Lexicon(int variant);
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    // Exactly this normalised form is a word.
    bool contains(std::u16string_view word) const;
    // False only when `word` is certainly not a word; `hash` is probeHash of it. A cheap
    // filter in front of contains() for callers that probe many strings (suggestions).
    bool mayContain(std::uint64_t hash) const;
    // False only when no word starts with the string whose probeHash is `hash` (a word starts
    // with itself); the empty string starts every word.
    bool mayStartWord(std::uint64_t hash) const;
    // Rule set 0: an accentless verb form that can carry enclitics; rule set 1: a word, or the
    // accentless spelling of one.
    bool containsAccentless(std::u16string_view key) const;
    // Where the verb forms that can carry enclitics and are spelt `key` without accents are
    // stressed, as bits: bit n when one of them has n syllables after its stress (hablar, da,
    // está, mantén: bit 0; habla, hablando, envíe: bit 1); 0 when there is none. Rule set 1
    // knows no stresses: every bit for a key containsAccentless holds.
    std::uint8_t encliticStresses(std::u16string_view key) const;
    // The words (each with an acute accent) whose accentless form is `key`, in code-unit order;
    // null when there is none.
    const WordList* wordsForAccentlessKey(std::u16string_view key) const;
    // What the normalised word `word` takes, from every row of the tables that gives it; none
    // when it is no word; and kPrefixesOfClass. It holds no kFrequencyField. Bit i: wordPrefixes()[i] (Prefixes.h) may stand before it, being a
    // prefix of a class of those rows (a noun of a person, personNouns, being of the person
    // class too) or, for a row the tables took as they grew (prefixLimitedRows), one
    // hunspell-es accepts before the row; and kTakesSmall, kTakesGreat, kTakesPlural, kTakesMente.
    std::optional<std::uint32_t> wordMask(std::u16string_view word) const;
    // Whether `prefix` may stand before the normalised word `word`; false when it is no word.
    bool takesPrefix(std::u16string_view word, std::u16string_view prefix) const;
    // How frequent a word is, lower first: its position in the frequency list (0 is the most
    // frequent); for another word of a ranked row of the tables (each table opens with its most
    // frequent rows), 1000 plus the step of that row's estimated rank (1000 to 1030); kUnranked
    // for any other word.
    int frequencyRank(std::u16string_view word) const;
    int variant() const;
    // The number of accepted forms.
    std::size_t size() const;

private:
    struct Impl;
    explicit Lexicon(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace nolvar::spell
