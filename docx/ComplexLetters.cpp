#include "docx/ComplexLetters.h"

#include "core/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace nolvar::docx {

namespace {

struct Block {
    char32_t first;
    char32_t last;
};

// Sorted and disjoint.
constexpr Block kComplexBlocks[] = {
    {0x0590, 0x08FF},   // Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic, Arabic extensions
    {0x0900, 0x0DFF},   // Devanagari, Bengali, Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam, Sinhala
    {0x0E00, 0x0FFF},   // Thai, Lao, Tibetan
    {0x1000, 0x109F},   // Myanmar
    {0x1780, 0x18AF},   // Khmer, Mongolian
    {0x1900, 0x1AAF},   // Limbu, Tai Le, New Tai Lue, Khmer symbols, Buginese, Tai Tham
    {0x1B00, 0x1C4F},   // Balinese, Sundanese, Batak, Lepcha
    {0xA800, 0xA8FF},   // Syloti Nagri, Indic number forms, Phags-pa, Saurashtra, Devanagari extended
    {0xA900, 0xA95F},   // Kayah Li, Rejang
    {0xA980, 0xAAFF},   // Javanese, Myanmar extensions, Cham, Tai Viet, Meetei Mayek extensions
    {0xABC0, 0xABFF},   // Meetei Mayek
    {0xFB1D, 0xFDFF},   // Hebrew and Arabic presentation forms
    {0xFE70, 0xFEFE},   // Arabic presentation forms B
    {0x10800, 0x10FFF}, // the right-to-left scripts of the supplementary plane
    {0x11000, 0x11FFF}, // Brahmi and the Brahmic scripts after it
    {0x1E800, 0x1EFFF}, // Mende Kikakui, Adlam, Siyaq numbers, Arabic mathematical letters
};

// The code point at `at` and its length in bytes; a malformed byte is U+FFFD of length 1.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t count = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) count = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) count = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) count = 4, value = lead & 0x07;
    else return core::kReplacementCharacter;
    if (text.size() - at < count) return core::kReplacementCharacter;
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return core::kReplacementCharacter;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters either.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[count] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return core::kReplacementCharacter;
    length = count;
    return value;
}

enum class Kind { Neutral, Latin, Complex };

Kind kindOf(char32_t c) {
    if (isComplexScriptLetter(c)) return Kind::Complex;
    return core::isUnicodeLetter(c) ? Kind::Latin : Kind::Neutral;
}

} // namespace

bool isComplexScriptLetter(char32_t c) {
    if (c < kComplexBlocks[0].first) return false;
    const Block* block = std::upper_bound(std::begin(kComplexBlocks), std::end(kComplexBlocks), c,
                                          [](char32_t value, const Block& b) { return value < b.first; });
    return block != std::begin(kComplexBlocks) && c <= std::prev(block)->last;
}

bool mayHoldComplexLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; });
}

std::vector<ScriptStretch> scriptStretches(std::string_view text, bool afterComplex) {
    std::vector<ScriptStretch> stretches;
    bool current = afterComplex;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const Kind kind = kindOf(decodeAt(text, at, length));
        if (kind != Kind::Neutral) current = kind == Kind::Complex;
        if (stretches.empty() || stretches.back().complex != current) stretches.push_back({at, at, current});
        at += length;
        stretches.back().end = at;
    }
    return stretches;
}

bool endsAfterComplex(std::string_view text, bool afterComplex) {
    for (std::size_t end = text.size(); end > 0;) {
        // Back to the start of the character that ends at `end`: at most three continuation
        // bytes before its lead.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t length = 1;
        char32_t c = decodeAt(text, start, length);
        if (start + length != end) {
            // Not one character ending here: the last byte is a malformed one of its own.
            start = end - 1;
            c = core::kReplacementCharacter;
        }
        if (const Kind kind = kindOf(c); kind != Kind::Neutral) return kind == Kind::Complex;
        end = start;
    }
    return afterComplex;
}

} // namespace nolvar::docx
