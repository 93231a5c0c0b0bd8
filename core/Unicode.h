// Unicode text helpers: conversions between the three text forms (UTF-8 bytes, UTF-16 document
// text, UTF-32 code points), the UTF-8 well-formedness test, code point access in UTF-16, the
// letter and number classes that decide word boundaries, a simple length-preserving case mapping
// and a Latin-1 accent folding.
//
// Every function is pure and total: malformed input becomes U+FFFD, except where a function
// below says that lone surrogates pass through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::core {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// The halves of a UTF-16 surrogate pair: high 0xD800-0xDBFF, low 0xDC00-0xDFFF.
constexpr bool isHighSurrogate(std::uint32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(std::uint32_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(std::uint32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDFFF; }
// The code point of a high surrogate followed by a low one.
constexpr std::uint32_t joinSurrogates(std::uint32_t high, std::uint32_t low) noexcept {
    return 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00);
}

// Appends the UTF-8 bytes of `c`; a surrogate or a value above U+10FFFF appends U+FFFD.
void appendUtf8(std::string& out, std::uint32_t c);

// Decoding costs a malformed sequence exactly its first byte, which becomes U+FFFD; the bytes
// after it are then read on their own.
std::u32string utf8ToUtf32(std::string_view text);
std::u16string utf8ToUtf16(std::string_view text);

// Lone surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// Lone surrogates pass through as code points of their own value.
std::u32string utf16ToUtf32(std::u16string_view text);

// Surrogates and values above U+10FFFF become U+FFFD.
std::string utf32ToUtf8(std::u32string_view text);
std::u16string utf32ToUtf16(std::u32string_view text);

// The number of UTF-16 code units the code points take (2 above U+FFFF, else 1).
std::size_t utf16Length(std::u32string_view text);

// The UTF-16 length of UTF-8 text, each malformed byte counting as one U+FFFD.
std::size_t utf16LengthOfUtf8(std::string_view text);
// The length of utf16ToUtf8(text) in bytes, a lone surrogate counting as U+FFFD.
std::size_t utf8LengthOfUtf16(std::u16string_view text);

// The text itself when it is well-formed UTF-8; otherwise each malformed byte becomes U+FFFD
// (as utf8ToUtf32 decodes it).
std::string repairUtf8(std::string_view text);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no truncated
// sequence and no stray continuation byte. The empty text is valid.
bool isValidUtf8(std::string_view text);

// The code point at `index`: a high surrogate followed by a low one joins into one code point
// (count 2); any other unit, a lone surrogate included, is returned as it is (count 1). An index
// at or past the end gives 0 with count 0. `count` is written only when it is not null.
std::uint32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t* count = nullptr);

// Letters are General_Category L*; numbers are N* (Nd, Nl, No). ASCII is decided without the
// tables: only A-Z, a-z (and 0-9 for the second) count there.
bool isUnicodeLetter(std::uint32_t c);
bool isUnicodeLetterOrDigit(std::uint32_t c);

// Membership of the generated range tables (Unicode 17.0).
bool inLetterRanges(std::uint32_t c);
bool inNumberRanges(std::uint32_t c);

// One inclusive run of code points; the tables are sorted, disjoint and never adjacent.
struct CodePointRange {
    std::uint32_t first;
    std::uint32_t last;
};
std::span<const CodePointRange> letterRanges() noexcept;
std::span<const CodePointRange> numberRanges() noexcept;

// Simple case mapping of Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic; anything
// else (ß, µ, ĸ, ŉ, ſ included) is unchanged. Never changes the length of a text.
std::uint32_t toLowerUnit(std::uint32_t c);
std::uint32_t toUpperUnit(std::uint32_t c);

// Maps every unit that is not a surrogate; surrogate units are copied unchanged.
std::u16string toLowerText(std::u16string_view text);
std::u16string toUpperText(std::u16string_view text);

// `text` as a message repeats it: whole when it has at most `maxBytes` bytes, else the
// characters that fit in that many bytes followed by "…", so that a name taken from a
// hostile file cannot flood a message.
std::string echoedText(std::string_view text, std::size_t maxBytes);

// Windows-1252: bytes 0x80-0x9F as the WHATWG index maps them (the five unassigned ones,
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D, map to themselves); every other byte is its own code point.
std::uint32_t windows1252ToUnicode(std::uint8_t byte) noexcept;

// The letter without its accent for U+00C0-U+00FF (Æ, Ð, ×, Ø, Þ, ß, æ, ð, ÷, ø, þ stay);
// every other code point unchanged.
std::uint32_t foldAccent(std::uint32_t c);

} // namespace nolvar::core
