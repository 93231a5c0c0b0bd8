// Spanish inflection for the lexicon build: verb conjugation by rule (regular paradigms, the
// stem-changing classes named by a conjugation code, stem-final spelling changes, strong stems
// read from the word tables), noun plurals and adjective forms. A generated form that is not a
// real word only widens what is accepted; the irregular forms no rule makes come from the
// irregularForms table instead.
//
// Words are lower-case UTF-16. `variant` is the lexicon's rule set: 0 is the one every check
// uses, 1 the alternative (see Lexicon.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nolvar::spell {

// Conjugation codes: "" (none), "ie", "ue", "hue", "i", "ie-i", "ue-u" (stem changes), "zc"
// (conozco), "y" (construyo), "iacc" (envío), "uacc" (continúo).
//
// Appends every generated form of the infinitive to `forms`, and the forms that can carry
// enclitic pronouns (infinitive, present subjunctive, imperatives, gerund) also to
// `encliticForms` when it is given. Forms may repeat; empty forms are never appended. An
// infinitive not ending in -ar, -er or -ir (oír, reír) yields only itself.
void conjugateVerb(std::u16string_view infinitive, std::u16string_view code, int variant,
                   std::vector<std::u16string>& forms, std::vector<std::u16string>* encliticForms);

std::u16string pluralOf(std::u16string_view noun, int variant);

// The adjective, its plural, its feminine and the feminine plural when it has a feminine, and
// its -mente adverb (built on the feminine when there is one).
std::vector<std::u16string> adjectiveForms(std::u16string_view adjective, int variant);

// The stem and an ending joined with the spelling change the stem's last consonant needs to
// keep its sound (busqué, llegué, empecé, averigüé; conozco, venzo, cojo, sigo).
std::u16string joinStemEnding(std::u16string_view stem, std::u16string_view ending,
                              std::u16string_view infinitiveEnding);

// `text` with the last occurrence of `from` replaced by `to`; unchanged when there is none.
std::u16string replaceLast(std::u16string_view text, std::u16string_view from,
                           std::u16string_view to);

} // namespace nolvar::spell
