#include "io/HtmlWriter.h"

#include "io/XmlEscape.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nolvar::io {
namespace {

// Text runs are most of a page: both passes below go eight UTF-16 units at a time where the
// machine allows, one unit at a time only for what is left over or needs more than one byte.

// What one UTF-16 unit becomes, in bytes, for text without surrogates.
constexpr std::size_t htmlBytesOf(std::uint32_t unit) {
    return 1u + (unit >= 0x80) + (unit >= 0x800) + (unit == '&') * 4u + (unit == '<') * 3u + (unit == '>') * 3u +
           (unit == '"') * 5u;
}

struct Measure {
    std::size_t bytes = 0;
    bool surrogates = false;
};

Measure measure(const char16_t* units, std::size_t n) {
    Measure measured;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sums per 16-bit lane, emptied every 4,096 blocks: a unit adds 6 at most, so a lane stays
    // below 32,768 and reads back right as a signed lane.
    constexpr std::size_t kBlocksPerSum = 4096;
    const __m128i three = _mm_set1_epi16(3);
    __m128i surrogates = _mm_setzero_si128();
    while (n - i >= 8) {
        __m128i sums = _mm_setzero_si128();
        for (std::size_t blocks = 0; blocks < kBlocksPerSum && n - i >= 8; ++blocks, i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            // 3 less one below U+0080 and one more below U+0800 (the compares give -1).
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                                  _mm_setzero_si128());
            const __m128i top5 = _mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xF800)));
            const __m128i twoBytes = _mm_cmpeq_epi16(top5, _mm_setzero_si128());
            surrogates = _mm_or_si128(surrogates, _mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800))));
            const __m128i angle = _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('<')),
                                               _mm_cmpeq_epi16(eight, _mm_set1_epi16('>')));
            const __m128i entities =
                _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('&')), _mm_set1_epi16(4)),
                                          _mm_and_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('"')), _mm_set1_epi16(5))),
                             _mm_and_si128(angle, three));
            sums = _mm_add_epi16(sums, _mm_add_epi16(_mm_add_epi16(three, entities), _mm_add_epi16(ascii, twoBytes)));
        }
        const __m128i pairs = _mm_madd_epi16(sums, _mm_set1_epi16(1));
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), pairs);
        measured.bytes += static_cast<std::size_t>(lanes[0]) + static_cast<std::size_t>(lanes[1]) +
                          static_cast<std::size_t>(lanes[2]) + static_cast<std::size_t>(lanes[3]);
    }
    measured.surrogates = _mm_movemask_epi8(surrogates) != 0;
#endif
    for (; i < n; ++i) {
        const std::uint32_t unit = units[i];
        measured.bytes += htmlBytesOf(unit);
        measured.surrogates |= (unit & 0xF800u) == 0xD800u;
    }
    return measured;
}

} // namespace

void appendHtmlText(std::u16string_view text, std::string& out) {
    const char16_t* units = text.data();
    const std::size_t n = text.size();
    const Measure measured = measure(units, n);
    // Pairs and lone halves are rare enough to take the general path.
    if (measured.surrogates) {
        appendXmlEscaped(text, out);
        return;
    }
    const std::size_t length = measured.bytes;

    const std::size_t start = out.size();
    out.resize(start + length);
    char* write = out.data() + start;
    if (length == n) {
        // Nothing but plain ASCII: every unit is its own byte.
        for (std::size_t i = 0; i < n; ++i) write[i] = static_cast<char>(units[i]);
        return;
    }
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Eight units at a time while they are plain ASCII. Eight bytes are stored even when
        // fewer are plain: the bytes after those are written again by what follows, and there
        // is room, every unit left taking at least one byte.
        if (n - i >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                                  _mm_setzero_si128());
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('&')),
                                          _mm_cmpeq_epi16(eight, _mm_set1_epi16('<'))),
                             _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('>')),
                                          _mm_cmpeq_epi16(eight, _mm_set1_epi16('"'))));
            const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, ascii)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(write), _mm_packus_epi16(eight, eight));
            const int plainUnits = std::countr_one(plain) / 2;
            write += plainUnits;
            i += static_cast<std::size_t>(plainUnits);
            if (plainUnits == 8) continue;
        }
#endif
        const std::uint32_t c = units[i++];
        if (c < 0x80) {
            switch (c) {
            case '&': write = std::copy_n("&amp;", 5, write); break;
            case '<': write = std::copy_n("&lt;", 4, write); break;
            case '>': write = std::copy_n("&gt;", 4, write); break;
            case '"': write = std::copy_n("&quot;", 6, write); break;
            default: *write++ = static_cast<char>(c); break;
            }
        } else if (c < 0x800) {
            *write++ = static_cast<char>(0xC0 | (c >> 6));
            *write++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *write++ = static_cast<char>(0xE0 | (c >> 12));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *write++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

void appendHtmlEscaped(std::string_view text, std::string& out) {
    // Ids and labels seldom hold a special character: then they go in whole.
    const auto special = [](char c) { return c == '&' || c == '<' || c == '>' || c == '"'; };
    if (std::none_of(text.begin(), text.end(), special)) {
        out += text;
        return;
    }
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text.data() + plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

} // namespace nolvar::io
