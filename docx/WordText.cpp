#include "docx/WordText.h"

#include "docx/ControlBytes.h"
#include "core/Dates.h"
#include "core/Unicode.h"
#include "io/TextHelpers.h"

#include <cstdio>
#include <cstring>

namespace nolvar::docx {

namespace {

bool isNonCharacterAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
           static_cast<unsigned char>(text[i + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF);
}

// On well-formed UTF-8 the sequences of U+FFFE and U+FFFF start on character boundaries, so one
// pass removes them all without joining bytes into new ones.
std::string dropNonCharacters(std::string text) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isNonCharacterAt(text, i)) {
            i += 3;
            continue;
        }
        text[out++] = text[i++];
    }
    text.resize(out);
    return text;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 to the proleptic Gregorian date, counted in 400-year eras from
// 0000-03-01 so that the leap day ends each year of the count.
Civil civilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The inverse of civilFromDays; a day past the month's end runs on into the following days.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reads `count` digits at `pos` of `text` into `value`.
bool readDigits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!core::isAsciiDigit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::uint64_t wordAt(std::string_view text, std::size_t pos) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, sizeof word);
    return word;
}

// Whether one of the eight bytes is below 0x20, DEL or 0xEF. The tests are exact for "some
// byte": each sets a high bit only where, or above where, such a byte lies.
bool mayNeedCleaning(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
    const std::uint64_t below20 = (word - ones * 0x20) & ~word & highs;
    return (below20 | hasZeroByte(word ^ (ones * 0x7F)) | hasZeroByte(word ^ (ones * 0xEF))) != 0;
}

} // namespace

std::string cleanXmlText(std::string_view text) {
    // Nearly all text has no control byte and no U+FFFE/U+FFFF (whose first byte is 0xEF): the
    // clean lead, found eight bytes at a time, is copied whole and only the rest goes through
    // the byte walk, which looks no further back than the byte it is on.
    std::size_t lead = 0;
    while (lead + 8 <= text.size() && !mayNeedCleaning(wordAt(text, lead))) lead += 8;
    while (lead < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[lead]);
        if (c < 0x20 || c == 0x7F || c == 0xEF) break;
        ++lead;
    }
    std::string out(text.substr(0, lead));
    if (lead == text.size()) return out;
    out += detail::cleanControlBytes(text.substr(lead), [](std::string_view t, std::size_t i) -> std::size_t {
        return isNonCharacterAt(t, i) ? 3 : 0;
    });
    return out;
}

std::string xmlText(std::string_view text) {
    std::string cleaned = cleanXmlText(text);
    // Dropping a control byte can join the bytes around it into U+FFFE or U+FFFF, which the
    // byte walk has already passed; the repaired text is scanned once more for them.
    cleaned = core::repairUtf8(cleaned);
    return io::xmlEscapeApos(dropNonCharacters(std::move(cleaned)));
}

bool appendPlainXmlText(std::u16string_view text, std::string& out) {
    // One pass to check and size, one to write: a run's text is most of its part.
    const std::size_t n = text.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            if (unit < 0x20 || unit == 0x7F) return false;
            switch (unit) {
            case u'&': length += 5; break;
            case u'<': case u'>': length += 4; break;
            case u'"': case u'\'': length += 6; break;
            default: length += 1; break;
            }
        } else if (unit < 0x800) {
            length += 2;
        } else if (core::isHighSurrogate(unit)) {
            if (i + 1 >= n || !core::isLowSurrogate(text[i + 1])) return false;
            length += 4;
            ++i;
        } else if (core::isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
            return false;
        } else {
            length += 3;
        }
    }
    const std::size_t start = out.size();
    out.resize(start + length);
    char* write = out.data() + start;
    const auto put = [&](std::string_view entity) {
        for (char c : entity) *write++ = c;
    };
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            switch (c) {
            case u'&': put("&amp;"); break;
            case u'<': put("&lt;"); break;
            case u'>': put("&gt;"); break;
            case u'"': put("&quot;"); break;
            case u'\'': put("&apos;"); break;
            default: *write++ = static_cast<char>(c); break;
            }
            continue;
        }
        if (core::isHighSurrogate(c)) c = core::joinSurrogates(c, text[++i]);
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
    return true;
}

std::string formatIsoDateTime(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, 86400);
    std::int64_t secondOfDay = seconds % 86400; // days * 86400 can overflow at the low end
    if (secondOfDay < 0) secondOfDay += 86400;
    const Civil date = civilFromDays(days);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return buffer;
}

std::optional<std::string> normalizeIsoDateTime(std::string_view text) {
    io::trimAscii(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !readDigits(text, 5, 2, month) ||
        text[7] != '-' || !readDigits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;

    std::size_t pos = 10;
    std::int64_t offset = 0;
    if (pos < text.size()) {
        const char separator = text[pos];
        if (separator != 'T' && separator != 't' && separator != ' ') return std::nullopt;
        if (!readDigits(text, 11, 2, hour) || text.size() < 14 || text[13] != ':' || !readDigits(text, 14, 2, minute))
            return std::nullopt;
        pos = 16;
        if (pos < text.size() && text[pos] == ':') {
            if (!readDigits(text, 17, 2, second)) return std::nullopt;
            pos = 19;
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                ++pos;
                while (pos < text.size() && core::isAsciiDigit(text[pos])) ++pos;
            }
        }
        if (hour > 24 || minute > 59 || second > 60) return std::nullopt;

        if (pos < text.size()) {
            const char zone = text[pos];
            if (zone == 'Z' || zone == 'z') {
                if (pos + 1 != text.size()) return std::nullopt;
            } else if (zone == '+' || zone == '-') {
                int zoneHours = 0, zoneMinutes = 0;
                if (!readDigits(text, pos + 1, 2, zoneHours)) return std::nullopt;
                pos += 3;
                if (pos < text.size() && text[pos] == ':') ++pos;
                if (pos < text.size()) {
                    if (!readDigits(text, pos, 2, zoneMinutes)) return std::nullopt;
                    pos += 2;
                    if (pos != text.size()) return std::nullopt;
                }
                offset = (static_cast<std::int64_t>(zoneHours) * 60 + zoneMinutes) * 60;
                if (zone == '-') offset = -offset;
            } else {
                return std::nullopt;
            }
        }
    }
    const std::int64_t moment = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                                hour * 3600 + minute * 60 + second - offset;
    return formatIsoDateTime(moment);
}

std::string isoDateTimeOrNow(std::string_view text) {
    if (std::optional<std::string> normalized = normalizeIsoDateTime(text)) return *std::move(normalized);
    return formatIsoDateTime(core::unixTimeMillis() / 1000);
}

bool isSpanishLocale(std::string_view locale) {
    if (locale.size() < 2) return false;
    if ((locale[0] != 'e' && locale[0] != 'E') || (locale[1] != 's' && locale[1] != 'S')) return false;
    if (locale.size() == 2) return true;
    const unsigned char third = static_cast<unsigned char>(locale[2]);
    return !core::isAsciiLetter(static_cast<char>(third)) && !core::isAsciiDigit(static_cast<char>(third)) && third != '_';
}

} // namespace nolvar::docx
