// What the lexicon of a rule set holds, worked out from the word tables (WordTables.h) and the
// rules that inflect their rows: every accepted form with what it takes, the accentless index,
// the verb forms that may carry enclitics and where they are stressed, and the frequency ranks.
//
// Working it out takes the tables' every row through inflection, a fifth of a second: the
// program ships it ready made (LexiconImage.h, written at build time by spell_lexicon_builder),
// and builds it at run time only for the second rule set and for checks of the image itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spell/Lexicon.h"

namespace nolvar::spell {

struct LexiconContent {
    int variant = 0;
    // Every normalised form with what it takes (Lexicon::wordMask).
    U16Map<std::uint32_t> words;
    // The forms with an acute accent under their accentless spelling, in code-unit order.
    U16Map<std::vector<std::u16string>> byAccentlessKey;
    // Rule set 0: the accentless verb forms that can carry enclitics.
    U16Set accentlessVerbForms;
    // Of those, the ones whose stress is not where their accentless spelling puts it (esta of
    // está, manten of mantén), with every stress a form of that spelling has, as bits of
    // Lexicon::encliticStresses.
    U16Map<std::uint8_t> unspeltStresses;
    // The frequency list's words by position, the most frequent 0.
    U16Map<int> frequencyRank;
};

// Variant 1 gives the rule-set-1 content; any other value the rule-set-0 one.
LexiconContent buildLexiconContent(int variant);

} // namespace nolvar::spell
