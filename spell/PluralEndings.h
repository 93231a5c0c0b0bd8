// Which plural ending Spanish spelling lets a singular take. Word-form acceptance strips a
// plural ending and looks the singular up; these tests keep it from accepting an ending the
// singular cannot take (móduloes, desarrolladors, camiónes). They are deliberately loose: a
// singular the rules below do not rule out keeps both endings.
//
// A singular ending in an unstressed vowel takes -s (módulos); one ending in a consonant takes
// -es (desarrolladores, reyes), and so does one ending in a stressed í or ú (rubíes, bambúes,
// beside rubís, menús), while a stressed á, é or ó takes -s only (sofás, cafés, dominós).
// Loanwords ending in a consonant Spanish words do not end in take -s (robots, clubs, cómics,
// tests).
//
// The -es adds a syllable and the stress stays where it was, so the written accent follows:
// camión gives camiones and común comunes (the accent goes), examen gives exámenes and imagen
// imágenes (an accent comes); país keeps its accent in países, which marks a split vowel pair.
// Unaccented words in s of two syllables or more are not judged (las crisis, yet aliases).
// A final z becomes c (luces, veces).
//
// Words are lower case (`normalizeWord`).
#pragma once

#include <string_view>

namespace nolvar::spell {

// Whether `singular` + "es" may be a plural: not when the singular ends in an unstressed vowel,
// in á, é or ó, or in z, nor when it ends in n or s and the plural would keep a written accent it must lose
// (camiónes, interéses), nor when it ends in n and the plural would lack one it must gain
// (examenes).
bool mayTakePluralEs(std::u16string_view singular);

// Whether `singular` + "s" may be a plural: not when the singular ends in d, j, l, n, r, s, x,
// y or z, the consonants of Spanish words, which take -es.
bool mayTakePluralS(std::u16string_view singular);

} // namespace nolvar::spell
