// Word's attribute vocabularies and the "document.json" values they stand for, in both
// directions. The import reads Word values through the *FromWord functions and the normalisers;
// the export writes model values through wordJustification, wordColor, highlightName and the
// style and size functions. Every function is total: a value outside the vocabulary maps to a
// fixed default or to no value, never to an error.
//
// "Any case" below means after io::asciiLower, "trimmed" after io::trimAscii.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nolvar::docx {

// Model alignment ("left", "center", "right", "justify") to a w:jc value: "center", "right",
// "both", and "left" for everything else.
std::string wordJustification(std::string_view alignment);
// w:jc to the model: left/start, center, right/end, both/justify/distribute; exact case.
std::optional<std::string> alignmentFromWord(std::string_view jc);

// Model colour to Word: six upper-case hex digits (leading '#'s dropped) or "auto".
std::string wordColor(std::string_view color);
// Word colour to the model: "#RRGGBB" or "auto"; none for absent, empty or anything else.
std::optional<std::string> colorFromWord(std::optional<std::string_view> color);
// Six hex digits after trimming and dropping leading '#'s, split into channels.
bool parseHexRgb(std::string_view text, int& red, int& green, int& blue);

// The colour a w:shd paints under the text, "#RRGGBB", from its pattern (w:val), pattern colour
// (w:color) and fill (w:fill). "clear" or no pattern paints the fill; "solid" the pattern
// colour, or the fill when that colour is auto or unreadable (auto text is drawn black, and
// Word's black under it would hide it); "pctN" the pattern colour over the fill at N percent
// (pct12, pct37, pct62 and pct87 are eighths), an auto colour black and an auto or absent fill
// white; "nil" nothing. Patterns it does not draw (stripes, crosses) paint the fill. None when
// nothing is painted: an auto, absent or unreadable fill where the fill is what counts.
std::optional<std::string> shadingFromWord(std::optional<std::string_view> pattern, std::optional<std::string_view> color,
                                           std::optional<std::string_view> fill);

// The nearest of Word's 16 highlight names (earlier row on a tie); "none" only when the colour
// is absent or not six hex digits.
std::string highlightName(std::optional<std::string_view> color);
// "#RRGGBB" of a highlight name written exactly as Word writes it; none otherwise.
std::optional<std::string> highlightColor(std::string_view name);

// Any case, trimmed, to "none", "single", "words", "double" or "dotted".
std::string normalizeUnderline(std::optional<std::string_view> value);
// A known numbering format (exact case) unchanged, anything else "decimal".
std::string normalizeNumFmt(std::optional<std::string_view> value);
// Trimmed and lowered; a known tab alignment, anything else "left".
std::string normalizeTabAlignment(std::optional<std::string_view> value);
// Absent or empty is on; "0", "false", "off", "none" in any case (untrimmed) are off.
bool wordOnOff(std::optional<std::string_view> value);

// ASCII letters, digits, '-' and '_' only, starting with a letter ("S" put in front otherwise),
// at most 253 characters.
std::string wordStyleId(std::string_view id);
// The built-in Word name of a known identifier, else the trimmed display name, else the id.
std::string wordStyleName(std::string_view id, std::string_view displayName);
// "DefaultParagraphFont", "TableNormal", "NoList": styles Word supplies by itself.
bool isWordDefaultStyleId(std::string_view id);

// Points to half-points rounded half away from zero; NaN gives 0 and values beyond the 32-bit
// range saturate.
int toHalfPoints(double points);
double halfPointsToPoints(double halfPoints);

struct SymbolFontChar {
    std::string text; // UTF-8
    std::string font; // empty when the text no longer needs the symbol font
};

// A w:sym character or a bullet text under the font the document names for it. Characters
// that Symbol and Wingdings-like fonts draw from their private-use or Latin-1 code points become
// ordinary Unicode characters; any other character is kept (first code point only).
SymbolFontChar mapSymbolFontChar(std::string_view text, std::string_view font);

} // namespace nolvar::docx
