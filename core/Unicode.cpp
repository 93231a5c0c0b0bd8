#include "core/Unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nolvar::core {

namespace {

// Windows-1252 at 0x80..0x9F (WHATWG index); the five unassigned bytes map to themselves.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A code point as UTF-16; anything that is not a scalar value becomes U+FFFD.
void appendUtf16(std::u16string& out, std::uint32_t c) {
    if (c > 0x10FFFF || isSurrogate(c)) c = kReplacementCharacter;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Calls `emit` with each code point of UTF-16 text; a lone surrogate is passed on as it is.
template <typename Emit>
void forEachUtf16CodePoint(std::u16string_view text, Emit&& emit) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            c = joinSurrogates(c, text[++i]);
        }
        emit(c);
    }
}

// Decodes one UTF-8 sequence at `i`. A malformed sequence yields U+FFFD and a length of 1 with
// `valid` false, so that the bytes after its lead are read again on their own.
struct Decoded {
    std::uint32_t codePoint;
    std::size_t length;
    bool valid;
};

inline Decoded decodeUtf8(const unsigned char* p, std::size_t remaining) {
    const unsigned lead = p[0];
    if (lead < 0x80) return {lead, 1, true};

    std::size_t need;
    std::uint32_t value;
    std::uint32_t smallest;
    if (lead >= 0xC0 && lead <= 0xDF) {
        need = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        need = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {kReplacementCharacter, 1, false};
    }
    if (remaining < need) return {kReplacementCharacter, 1, false};
    for (std::size_t k = 1; k < need; ++k) {
        const unsigned b = p[k];
        if ((b & 0xC0) != 0x80) return {kReplacementCharacter, 1, false};
        value = (value << 6) | (b & 0x3F);
    }
    if (value < smallest || isSurrogate(value) || value > 0x10FFFF) {
        return {kReplacementCharacter, 1, false};
    }
    return {value, need, true};
}

bool inRanges(std::span<const CodePointRange> ranges, std::uint32_t c) {
    // The first range that starts after c; c can only lie in the one before it.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](std::uint32_t v, const CodePointRange& r) { return v < r.first; });
    if (it == ranges.begin()) return false;
    return std::prev(it)->last >= c;
}

struct CaseRow {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t lowerFirst;
};

constexpr CaseRow kCaseTable[] = {
    {0x0041, 0x005A, 0x0061}, {0x00C0, 0x00D6, 0x00E0}, {0x00D8, 0x00DE, 0x00F8},
    {0x0391, 0x03A1, 0x03B1}, {0x03A3, 0x03AB, 0x03C3}, {0x0410, 0x042F, 0x0430},
    {0x0400, 0x040F, 0x0450},
};

// Latin Extended-A runs that alternate upper and lower case.
constexpr bool inEvenUpperRuns(std::uint32_t c) {
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
}
constexpr bool inOddUpperRuns(std::uint32_t c) {
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
}

// U+00C0-U+00FF without their accents.
constexpr char32_t kAccentFold[64] = {
    U'A', U'A', U'A', U'A', U'A', U'A', U'Æ', U'C', U'E', U'E', U'E', U'E', U'I', U'I', U'I', U'I',
    U'Ð', U'N', U'O', U'O', U'O', U'O', U'O', U'×', U'Ø', U'U', U'U', U'U', U'U', U'Y', U'Þ', U'ß',
    U'a', U'a', U'a', U'a', U'a', U'a', U'æ', U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',
    U'ð', U'n', U'o', U'o', U'o', U'o', U'o', U'÷', U'ø', U'u', U'u', U'u', U'u', U'y', U'þ', U'y',
};

} // namespace

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c > 0x10FFFF || isSurrogate(c)) c = kReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        const char bytes[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[3] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                               static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[4] = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, 4);
    }
}

std::u32string utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const Decoded d = decodeUtf8(p + i, n - i);
        out.push_back(d.codePoint);
        i += d.length;
    }
    return out;
}

namespace {

// Four bytes (the low half of `bytes`) spread into four UTF-16 units, in memory order on a
// little-endian machine.
constexpr std::uint64_t widenFour(std::uint64_t bytes) noexcept {
    std::uint64_t t = bytes & 0xFFFFFFFFULL;
    t = (t | (t << 16)) & 0x0000FFFF0000FFFFULL;
    return (t | (t << 8)) & 0x00FF00FF00FF00FFULL;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The units a UTF-16 string holds without a heap block of its own.
constexpr std::size_t kShortText = 15 / sizeof(char16_t);

// Writes the UTF-16 of the `n` bytes at `p` to `out`, which has room for `n` units, and returns
// how many it wrote.
std::size_t utf8ToUtf16Into(const unsigned char* p, std::size_t n, char16_t* out) {
    char16_t* write = out;
    for (std::size_t i = 0; i < n;) {
        if (kLittleEndian && n - i >= 8) {
            // Eight bytes are widened together. The units are written whole even when a byte
            // of the eight is not ASCII: only those before it count, the rest are overwritten
            // later or cut off at the end (the write position never passes the read one).
            std::uint64_t block;
            std::memcpy(&block, p + i, 8);
            const std::uint64_t units[2] = {widenFour(block), widenFour(block >> 32)};
            std::memcpy(write, units, 16);
            const std::uint64_t high = block & 0x8080808080808080ULL;
            if (high == 0) {
                write += 8;
                i += 8;
                continue;
            }
            const auto ascii = static_cast<std::size_t>(std::countr_zero(high) / 8);
            write += ascii;
            i += ascii;
        } else if (p[i] < 0x80) {
            *write++ = static_cast<char16_t>(p[i++]);
            continue;
        }
        // Two-byte sequences (Latin, Greek, Cyrillic letters) are the common case after ASCII;
        // C0 and C1 would be overlong and take the full decoding.
        const unsigned lead = p[i];
        if (lead >= 0xC2 && lead <= 0xDF && n - i >= 2 && (p[i + 1] & 0xC0) == 0x80) {
            *write++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        const Decoded d = decodeUtf8(p + i, n - i);
        i += d.length;
        std::uint32_t c = d.codePoint;
        if (c > 0x10FFFF || isSurrogate(c)) c = kReplacementCharacter;
        if (c >= 0x10000) {
            *write++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *write++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *write++ = static_cast<char16_t>(c);
        }
    }
    return static_cast<std::size_t>(write - out);
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    // Straight to UTF-16: document text is converted on every open, so no UTF-32 detour. No
    // text needs more UTF-16 units than it has UTF-8 bytes, so the units are written in place;
    // short texts (labels, list characters) go through a buffer on the stack, sparing the
    // string a fill it does not need.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n <= kShortText) {
        char16_t units[kShortText];
        return std::u16string(units, utf8ToUtf16Into(p, n, units));
    }
    std::u16string out(n, u'\0');
    out.resize(utf8ToUtf16Into(p, n, out.data()));
    return out;
}

std::size_t utf8LengthOfUtf16(std::u16string_view text) {
    const std::size_t n = text.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t unit = text[i];
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (isHighSurrogate(unit) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

std::string utf16ToUtf8(std::u16string_view text) {
    // The exact length first, then the bytes in place: most text is ASCII, one byte a unit.
    // A lone surrogate becomes U+FFFD.
    const std::size_t n = text.size();
    std::string out(utf8LengthOfUtf16(text), '\0');
    char* write = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            *write++ = static_cast<char>(c);
            continue;
        }
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            c = joinSurrogates(c, text[++i]);
        } else if (isSurrogate(c)) {
            c = kReplacementCharacter;
        }
        if (c < 0x800) {
            *write++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *write++ = static_cast<char>(0xE0 | (c >> 12));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *write++ = static_cast<char>(0xF0 | (c >> 18));
            *write++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *write++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::u32string utf16ToUtf32(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    forEachUtf16CodePoint(text, [&](std::uint32_t c) { out.push_back(c); });
    return out;
}

std::string utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::u16string utf32ToUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf16(out, c);
    return out;
}

std::size_t utf16Length(std::u32string_view text) {
    std::size_t units = 0;
    for (char32_t c : text) units += c > 0xFFFF ? 2 : 1;
    return units;
}

// Counted as the code points are decoded: the import asks this of every run's text.
std::size_t utf16LengthOfUtf8(std::string_view text) {
    std::size_t units = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++units;
            ++i;
            continue;
        }
        const Decoded d = decodeUtf8(p + i, n - i);
        units += d.codePoint > 0xFFFF ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::string repairUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    return utf32ToUtf8(utf8ToUtf32(text));
}

std::uint32_t windows1252ToUnicode(std::uint8_t byte) noexcept {
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII are the common case; skip them eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const Decoded d = decodeUtf8(p + i, n - i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::uint32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t* count) {
    if (index >= text.size()) {
        if (count) *count = 0;
        return 0;
    }
    const std::uint32_t unit = text[index];
    if (isHighSurrogate(unit) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
        if (count) *count = 2;
        return joinSurrogates(unit, text[index + 1]);
    }
    if (count) *count = 1;
    return unit;
}

bool inLetterRanges(std::uint32_t c) { return inRanges(letterRanges(), c); }
bool inNumberRanges(std::uint32_t c) { return inRanges(numberRanges(), c); }

bool isUnicodeLetter(std::uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return inLetterRanges(c);
}

bool isUnicodeLetterOrDigit(std::uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return inLetterRanges(c) || inNumberRanges(c);
}

std::uint32_t toLowerUnit(std::uint32_t c) {
    for (const CaseRow& row : kCaseTable) {
        if (c >= row.first && c <= row.last) return c - row.first + row.lowerFirst;
    }
    if (inEvenUpperRuns(c)) return (c % 2 == 0) ? c + 1 : c;
    if (inOddUpperRuns(c)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x0178) return 0x00FF;
    if (c == 0x0130) return 0x0069;
    return c;
}

std::uint32_t toUpperUnit(std::uint32_t c) {
    for (const CaseRow& row : kCaseTable) {
        const std::uint32_t lowerLast = row.lowerFirst + (row.last - row.first);
        if (c >= row.lowerFirst && c <= lowerLast) return c - row.lowerFirst + row.first;
    }
    if (c == 0x03C2) return 0x03A3;
    if (inEvenUpperRuns(c)) return (c % 2 == 1) ? c - 1 : c;
    if (inOddUpperRuns(c)) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x00FF) return 0x0178;
    if (c == 0x0131) return 0x0049;
    return c;
}

std::u16string toLowerText(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        if (!isSurrogate(unit)) unit = static_cast<char16_t>(toLowerUnit(unit));
    }
    return out;
}

std::u16string toUpperText(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        if (!isSurrogate(unit)) unit = static_cast<char16_t>(toUpperUnit(unit));
    }
    return out;
}

std::uint32_t foldAccent(std::uint32_t c) {
    if (c >= 0x00C0 && c <= 0x00FF) return kAccentFold[c - 0x00C0];
    return c;
}

std::string echoedText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\u2026";
}

} // namespace nolvar::core
