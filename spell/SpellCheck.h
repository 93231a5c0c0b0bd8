// The Spanish spelling checker: a checker on the shared lexicon of its rule set, the check of
// a document, a paragraph, a text and a word, word-form acceptance and ranked suggestions.
//
// A word is reported when it breaks one of three orthographic rules (three equal letters, q
// not followed by ue/ui, a doubled consonant other than cc, ll, rr, nn), or when neither the
// lexicon, the affix rules (enclitic pronouns, prefixes, -mente, diminutives and superlatives,
// plurals) nor the document's own dictionary accept it. Capitalised words, one-unit words,
// words with a digit and words with no letter of the Latin script (Arabic, Hebrew, Greek…: other
// languages) are never reported, nor the letters of an e-mail or web address. A word that mixes
// Latin letters with others is checked whole.
//
// Offsets are UTF-16 units of a paragraph's spell text, in which every run that is not text
// (a tab included) is one U+FFFC. Letters and case come from the checker's own Unicode 14.0
// tables (SpellLetters.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "spell/Lexicon.h"

namespace nolvar::spell {

struct SpellOptions {
    std::size_t maxIssues = 0;          // stop once this many were collected (0 still yields one)
    bool withSuggestion = false;        // store the best suggestion in each issue
    bool useDocumentDictionary = false; // the document's own "dictionary" words count as known
};

struct SpellIssue {
    std::string blockId;
    std::int32_t start = 0; // first UTF-16 unit of the word in the paragraph's spell text
    std::int32_t end = 0;   // one past its last unit; soft hyphens inside the word are covered
    std::u16string word;    // as written, without soft hyphens
    std::u16string message; // a Spanish sentence
    std::optional<std::u16string> suggestion;
};

// Words a check accepts besides the lexicon, trimmed and normalised, in insertion order.
class WordSet {
public:
    // Trims spaces (trimSpellSpaces), normalises and adds the word unless it is empty or held.
    bool add(std::u16string_view word);
    bool contains(std::u16string_view normalisedWord) const;
    bool empty() const { return list_.empty(); }
    const std::vector<std::u16string>& words() const { return list_; }

private:
    std::vector<std::u16string> list_;
    U16Set index_;
};

struct WordSpan {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool operator==(const WordSpan&) const = default;
};

class SpellChecker {
public:
    // Variant 1 selects the second rule set; any other value the first. The first checker of a
    // rule set builds its lexicon; later ones share it.
    explicit SpellChecker(int variant);

    // Every word of the text with its issue; the issues' blockId is empty.
    std::vector<SpellIssue> checkText(std::u16string_view text, const WordSet* extraWords) const;
    // The message for one word as written, or none when it passes.
    std::optional<std::u16string> checkWord(std::u16string_view word, const WordSet* extraWords) const;
    // Whether a normalised word that passed the rules is a known form; affixes are stripped
    // while depth is at most 2.
    bool isKnownForm(std::u16string_view w, int depth, const WordSet* extraWords) const;
    // Whether a normalised word outside the lexicon is a form the rules make that a suggestion
    // may offer: one isKnownForm accepts of words the word lists support as such (WordForms.cpp).
    bool isOfferedForm(std::u16string_view w) const;
    // At most `max` words, best first: the words spelt alike but for their accents (the plain
    // one among them), typical confusions, one edit away, then two edits away (words of at most
    // 9 units, 20,000 probes), the more frequent first within each; the listed words of one slip
    // and the forms the rules make spelt as the word but for its accents before the other forms
    // the rules make that isOfferedForm holds for (Suggestions.h). Words longer than 40 units get only
    // the first two tiers, and those longer than 24 no made form one edit away. Never the word
    // itself.
    std::vector<std::u16string> suggest(std::u16string_view word, std::size_t max) const;

    const Lexicon& lexicon() const { return *lexicon_; }

private:
    // `stripped`: the prefixes stripped so far in one chain of isKnownForm, as bits of
    // wordPrefixes() (Prefixes.h). `offered`: the form is to be offered as a suggestion, which
    // asks more of it than acceptance does (Offered).
    bool isKnownForm(std::u16string_view w, int depth, const WordSet* extraWords, std::uint32_t stripped,
                     bool offered) const;
    // A lexicon word that takes all of `takes` (Lexicon::wordMask): the stripped prefixes, and
    // an ending; when `offered`, one the rules may make a suggestion of (Offered).
    bool containsTaking(std::u16string_view w, std::uint32_t takes, bool offered = false) const;
    // The stresses of the verb forms spelt `key` that carry pronouns (Lexicon::encliticStresses),
    // the prefixes `stripped` before it; when `offered`, only of a verb the rules may make a
    // suggestion of (Offered).
    std::uint8_t pronounHostStresses(std::u16string_view key, bool offered, std::uint32_t stripped) const;
    // A word of the user's or of the document's.
    bool isOwnWord(std::u16string_view w, const WordSet* extraWords) const;
    // False for a normalised word outside the lexicon that isKnownForm, without extra words,
    // certainly rejects: one with no prefix before four units or more and no ending the affix
    // rules strip (a pronoun, -mente, a diminutive or superlative), or whose only such ending is
    // a plural one after no word.
    bool mayBeMadeForm(std::u16string_view w) const;

    std::shared_ptr<const Lexicon> lexicon_;
    WordSet userWords_;                // this program adds none
    U16Set ignoredWords_;              // this program adds none
};

struct SpellReport {
    std::vector<SpellIssue> issues;
    bool truncated = false; // maxIssues were kept and at least one more issue was left
};

// The issues of every paragraph outside headers and footers (body, table cells, notes), in
// document order, up to the options' limit.
SpellReport checkDocument(const model::Document& document, const SpellChecker& checker, const SpellOptions& options);
std::vector<SpellIssue> checkParagraph(const model::Block& block, const SpellChecker& checker,
                                       const WordSet* extraWords);

// Text runs as written, every other run one U+FFFC.
std::u16string paragraphSpellText(const model::Block& block);
// Maximal runs of letters and soft hyphens, by code point, with the marks that follow a letter
// (pointed Hebrew, vocalised Arabic, combining accents), outside e-mail and web addresses
// (Addresses.h), whose letters are never words.
std::vector<WordSpan> tokenizeWords(std::u16string_view text);
// The span's units without soft hyphens; empty for a span outside the text.
std::u16string wordFromSpan(std::u16string_view text, WordSpan span);
// The orthographic rule a normalised word breaks, as its message.
std::optional<std::u16string> applySpellingRules(std::u16string_view w);
// The set holds w or its accentless form.
bool containsWordOrAccentless(std::u16string_view w, const WordSet& set);
// Without the white space (tab to CR, space, no-break spaces, the Unicode spaces, BOM) at either end.
std::u16string_view trimSpellSpaces(std::u16string_view text);
// The candidate dictionary forms of what a diminutive or superlative suffix leaves.
std::vector<std::u16string> stemVariants(std::u16string_view base);

} // namespace nolvar::spell
