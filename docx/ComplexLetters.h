// Which characters of a Word run take its complex-script bold, italic and size (w:bCs, w:iCs,
// w:szCs) by their script, when the run itself is not marked right to left or complex script:
// the letters of the complex scripts, and the characters of no script of their own (spaces,
// digits, punctuation, symbols, marks, joiners) that follow such a letter.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace nolvar::docx {

// The right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic, their
// presentation forms and the right-to-left blocks of the supplementary planes) and the shaping
// scripts of South and South-East Asia (Devanagari through Sinhala, Thai, Lao, Tibetan, Myanmar,
// Khmer, Mongolian, the Tai scripts, Balinese, Javanese, Cham, Meetei Mayek and the Brahmic
// blocks of the supplementary plane). Every code point of their blocks counts, their own digits
// and punctuation too. Greek, Cyrillic, Armenian, Georgian, Ethiopic and the East Asian scripts
// take the Latin values.
bool isComplexScriptLetter(char32_t c);

// Bytes [begin, end) of a text, and whether they take the complex-script values.
struct ScriptStretch {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool complex = false;
};

// Cuts UTF-8 `text` where it changes between the two kinds: a letter of a complex script is
// complex, any other letter is not, and every other character goes with the nearest letter
// before it. `afterComplex` says whether the nearest letter before the text (in its paragraph)
// is complex; where there is none, the characters before the text's first letter are not. A
// malformed byte is a character of no script. Neighbouring stretches differ; an empty text has
// none.
std::vector<ScriptStretch> scriptStretches(std::string_view text, bool afterComplex);

// Whether the last letter of `text` is of a complex script; `afterComplex` when it holds none.
// Reads from the end, so the cost is the length of the text's tail of neutral characters.
bool endsAfterComplex(std::string_view text, bool afterComplex);

// Whether `text` may hold a letter of a complex script: false when every byte is below the
// lead byte of the first such block (U+0590), so most Latin text is passed over whole.
bool mayHoldComplexLetter(std::string_view text);

} // namespace nolvar::docx
