// Byte searches shared by the XML passes and the tree reader. Markup text is mostly long
// stretches where only two or three byte values matter (the next '<' or '&', the closing quote),
// so these jump to the next byte of interest sixteen bytes at a time instead of testing every
// byte in a loop of their own.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nolvar::io::xmlscan {

inline constexpr std::size_t npos = std::string_view::npos;

// The first index at or after `from` holding `c`, or npos.
inline std::size_t findByte(std::string_view text, std::size_t from, char c) {
    if (from >= text.size()) return npos;
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

// The first index at or after `from` holding any of the bytes `a`, `b`, `c`, `d` (repeat one to
// look for fewer), or npos.
inline std::size_t findAnyOf(std::string_view text, std::size_t from, char a, char b, char c, char d) {
    const std::size_t n = text.size();
    const char* data = text.data();
    std::size_t i = from;
    // Markup is dense: the byte looked for is often the very next one.
    if (i < n && (data[i] == a || data[i] == b || data[i] == c || data[i] == d)) return i;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                                          _mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, vd)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i) {
        const char x = data[i];
        if (x == a || x == b || x == c || x == d) return i;
    }
    return npos;
}

inline std::size_t findAnyOf(std::string_view text, std::size_t from, char a, char b, char c) {
    return findAnyOf(text, from, a, b, c, c);
}

inline std::size_t findAnyOf(std::string_view text, std::size_t from, char a, char b) {
    return findAnyOf(text, from, a, b, b, b);
}

// Calls `visit(i)` for each index holding one of the bytes `a` … `e`, in order: for scans whose
// state changes only at those bytes, with no call at all for the bytes between.
template <class Visit>
void forEachOf(std::string_view text, char a, char b, char c, char d, char e, Visit&& visit) {
    const std::size_t n = text.size();
    const char* data = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    const __m128i ve = _mm_set1_epi8(e);
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, vd))),
            _mm_cmpeq_epi8(block, ve));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1)
            visit(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < n; ++i) {
        const char x = data[i];
        if (x == a || x == b || x == c || x == d || x == e) visit(i);
    }
}

// Whether `pattern` is written at `i` (i <= text.size()).
inline bool startsAt(std::string_view text, std::size_t i, std::string_view pattern) {
    if (text.size() - i < pattern.size()) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k)
        if (text[i + k] != pattern[k]) return false;
    return true;
}

// The first '>' outside quotes after the '<' at `i`, or npos: where a tag ends.
inline std::size_t tagEnd(std::string_view text, std::size_t i) {
    std::size_t k = i + 1;
    for (;;) {
        k = findAnyOf(text, k, '>', '"', '\'');
        if (k == npos || text[k] == '>') return k;
        k = findByte(text, k + 1, text[k]); // the closing quote
        if (k == npos) return npos;
        ++k;
    }
}

inline bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace nolvar::io::xmlscan
