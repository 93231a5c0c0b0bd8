// Text and dates on their way into and out of WordprocessingML: cleaning text of what XML 1.0
// forbids, escaping it, canonical UTC date texts, and the Spanish-locale test.
//
// Moments are whole seconds since 1970-01-01 00:00:00 UTC on the proleptic Gregorian calendar,
// without leap seconds. The canonical date text is "YYYY-MM-DDTHH:MM:SSZ".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nolvar::docx {

// CR, CR LF, TAB and LF become one space; other bytes below 0x20 and DEL are dropped, and so
// are the complete sequences of U+FFFE and U+FFFF. Malformed UTF-8 is not repaired.
std::string cleanXmlText(std::string_view text);

// cleanXmlText, made valid UTF-8 (each malformed byte becomes U+FFFD) and escaped, apostrophe
// included: fit for element content and for attribute values in either quotes. The result never
// holds a character that XML 1.0 forbids.
std::string xmlText(std::string_view text);

// Appends xmlText of the UTF-8 form of `text` to `out` in one pass and returns true, when the
// text holds nothing that cleaning would change (no character below U+0020, no DEL, U+FFFE,
// U+FFFF or lone surrogate); otherwise appends nothing and returns false.
bool appendPlainXmlText(std::u16string_view text, std::string& out);

// The canonical text of a moment; moments before 1970 count backwards.
std::string formatIsoDateTime(std::int64_t seconds);

// "YYYY-MM-DD", optionally followed by 'T', 't' or a space and "HH:MM", optional ":SS" with an
// ignored fraction, and an optional zone ('Z', 'z', "+HH", "+HHMM", "+HH:MM", '-' alike); the
// text is trimmed first. Days past a month's end, hour 24 and second 60 carry over. None for
// anything else.
std::optional<std::string> normalizeIsoDateTime(std::string_view text);

// normalizeIsoDateTime of the text, else the current moment; never empty.
std::string isoDateTimeOrNow(std::string_view text);

// "es" in any case, alone or followed by a byte that is not an ASCII letter, digit or '_'.
bool isSpanishLocale(std::string_view locale);

} // namespace nolvar::docx
