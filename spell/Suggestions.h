// The parts of ranked suggestions (SpellChecker::suggest): the typical Spanish confusions, the
// strings one edit away, and the order of candidates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::spell {

struct SpellCandidate {
    std::u16string word;
    int tier = 0; // 0 accents only, 1 a confusion, 2 one edit, 3 two edits
    int rank = 0; // Lexicon::frequencyRank; kUnranked for a made form
    bool made = false; // a form the word-form rules make of a listed word, not a listed word
    int changes = 0; // changesBetween the word as typed and this one, kMostChangesCounted
};

// Changes from the typed word only order candidates of one tier and rank, which lie a few
// changes away: past this many they are not told apart, and a long word costs its length times it.
inline constexpr int kMostChangesCounted = 8;

// Exactly 16 strings, in this order: b→v, v→b, ll→y, y→ll, g→j and j→g before e/i, s→c,
// c→s before e/i, z→c, c→z before a/o/u, without a leading h, with a leading h before a vowel,
// x→s, k→qu, nb→mb, np→mp. A rule that does not apply gives the word itself.
std::vector<std::u16string> confusionVariants(std::u16string_view w);

// The distinct strings one deletion, transposition, substitution or insertion (of the 33
// letters "abcdefghijklmnñopqrstuvwxyzáéíóúü") away, in first-produced order; it may hold w.
std::vector<std::u16string> editsOf(std::u16string_view w);

// The deletions, insertions, substitutions and swaps of two neighbours that take `a` to `b`, an
// accented vowel counting as another letter (fué to fue is one), or `cap` when there are at least
// that many; the cost grows with the length times the cap, so a pasted run of letters is cheap.
int changesBetween(std::u16string_view a, std::u16string_view b, int cap);

struct CollationKey {
    std::uint32_t primary;
    std::uint32_t secondary;
};
// Spanish order of one unit: ñ between n and o, an accented vowel level with its plain vowel at
// the first level and after it at the second, ü after ú.
CollationKey spanishCollationKey(char16_t unit);

// Listed words of one slip (tiers 0 to 2) and made forms of the accent tier, then the other made
// forms of one slip, then two edits; within each, lower tier, then lower rank, then fewer
// changes from the word as typed, then Spanish alphabetical order; total over distinct words.
// A listed word thus comes before a form the rules make of a confusion or an edit, whatever tier
// found either (soporte before a made coporte for zoporte), while a made form spelt as the word
// but for its accents stands with the listed ones of its tier (déjeme before a listed dejame
// for dejeme); within a tier and rank the nearer form comes first (habló before hablo for
// abló).
bool compareCandidates(const SpellCandidate& a, const SpellCandidate& b);

} // namespace nolvar::spell
