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

// Text runs are most of a page: they are written in one pass, eight UTF-16 units at a time
// where the machine allows, one unit at a time only for what is left over or needs more than
// one byte. The room is that of the longest result, six bytes a unit ("&quot;"), and what is
// not used is given back at the end.
constexpr std::size_t kMostBytesPerUnit = 6;
// A long text goes a slice at a time, so that the room asked for stays small beside the page.
constexpr std::size_t kSliceUnits = std::size_t{1} << 16;

// Appends one slice; false, with `out` as it was, when the slice holds a surrogate.
bool appendSlice(const char16_t* units, std::size_t n, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + n * kMostBytesPerUnit);
    char* write = out.data() + start;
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
        if ((c & 0xF800u) == 0xD800u) {
            out.resize(start);
            return false;
        }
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
    out.resize(static_cast<std::size_t>(write - out.data()));
    return true;
}

} // namespace

void appendHtmlText(std::u16string_view text, std::string& out) {
    for (std::size_t done = 0; done < text.size(); done += kSliceUnits) {
        const std::u16string_view slice = text.substr(done, kSliceUnits);
        // Pairs and lone halves are rare enough to take the general path for the rest of the
        // text; the slices before hold neither, so nothing is split.
        if (!appendSlice(slice.data(), slice.size(), out)) {
            appendXmlEscaped(text.substr(done), out);
            return;
        }
    }
}

namespace {

// How many bytes the character at `at` takes when the page leaves it out, else 0: a C0 control
// other than the whitespace a page may hold, DEL, a C1 control (C2 80 to C2 9F), or a
// noncharacter (U+FDD0 to U+FDEF, EF B7 90 to EF B7 AF; U+FFFE and U+FFFF, EF BF BE and BF; the
// last two code points of every other plane, F0 to F4 then x F, BF and BE or BF). The page is
// valid UTF-8, so a lead byte is never mistaken for the middle of another character.
std::size_t droppedAt(const std::string& html, std::size_t at) {
    const auto byte = static_cast<unsigned char>(html[at]);
    const auto next = [&](std::size_t k) { return static_cast<unsigned char>(html[at + k]); };
    if (byte == 0xC2) {
        if (at + 1 >= html.size()) return 0;
        return next(1) >= 0x80 && next(1) < 0xA0 ? 2 : 0;
    }
    if (byte == 0xEF) {
        if (at + 2 >= html.size()) return 0;
        const bool arabicBlock = next(1) == 0xB7 && next(2) >= 0x90 && next(2) <= 0xAF;
        const bool planeEnd = next(1) == 0xBF && (next(2) == 0xBE || next(2) == 0xBF);
        return arabicBlock || planeEnd ? 3 : 0;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        if (at + 3 >= html.size()) return 0;
        return (next(1) & 0x0F) == 0x0F && next(2) == 0xBF && (next(3) == 0xBE || next(3) == 0xBF) ? 4 : 0;
    }
    const bool control = (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') || byte == 0x7F;
    return control ? 1 : 0;
}

// Where the first character left out stands. Sixteen bytes at a time: pages are megabytes of
// plain text, where only line feeds, letters such as ¿ (C2 BF) and the rarer characters that
// begin with EF or F0 to F4 look like one.
std::size_t firstDropped(const std::string& html) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(0xC2));
    const __m128i ef = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= html.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(html.data() + i));
        // Signed: bytes from 0x80 are negative, so "below 0x20" also takes them; C2, EF, DEL
        // and F0 to F4 (-16 to -12) are asked for apart.
        const __m128i low = _mm_and_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-1)));
        const __m128i fourByteLead =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(-11)));
        const __m128i leads = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, c2), _mm_cmpeq_epi8(bytes, ef)), fourByteLead);
        const __m128i hit = _mm_or_si128(_mm_or_si128(low, leads), _mm_cmpeq_epi8(bytes, del));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0; bits &= bits - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
            if (droppedAt(html, at) != 0) return at;
        }
    }
#endif
    for (; i < html.size(); ++i)
        if (droppedAt(html, i) != 0) return i;
    return html.size();
}

} // namespace

void dropHtmlForbiddenCharacters(std::string& html) {
    std::size_t write = firstDropped(html);
    for (std::size_t read = write; read < html.size();) {
        if (const std::size_t dropped = droppedAt(html, read); dropped != 0) {
            read += dropped;
            continue;
        }
        html[write++] = html[read++];
    }
    html.resize(write);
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
