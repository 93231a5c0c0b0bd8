/*
 * Turns the clock's 100-nanosecond ticks into milliseconds, ISO text or local calendar fields, and
 * calendar fields into Spanish dates. The current-time functions each read the clock afresh, so
 * two calls may see different instants. The full date texts come from formatDate, whose UTF-8
 * result the UTF-16 forms convert.
 */
#include "core/Dates.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/Clock.h"
#include "core/Unicode.h"

namespace nolvar::core {

namespace {

constexpr std::array<const char*, 12> kMonths{"enero", "febrero", "marzo", "abril", "mayo", "junio",
                                              "julio", "agosto", "septiembre", "octubre",
                                              "noviembre", "diciembre"};

} // namespace

std::int64_t unixTimeMillis() noexcept { return clockTicks100ns() / 10000; }

std::string iso8601MillisFromTicks(std::int64_t ticks) {
    // Floor division, so that an instant before 1970 still has milliseconds 0..999.
    std::int64_t seconds = ticks / 10000000;
    // C++ division rounds toward zero, so a negative remainder takes one more off: -1 tick gives
    // second -1 and, below, millisecond 999, that is 1969-12-31T23:59:59.999Z.
    if (ticks % 10000000 < 0) --seconds;
    std::int64_t millis = ticks / 10000 - 1000 * seconds;
    if (ticks % 10000 < 0) --millis;
    CalendarTime c;
    breakDownUtc(seconds, c);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second, static_cast<int>(millis));
    return buf;
}

std::string nowIso8601Millis() { return iso8601MillisFromTicks(clockTicks100ns()); }

DateTime localNow() {
    CalendarTime c;
    breakDownLocal(clockTicks100ns() / 10000000, c);
    // The values are given by position, so they must follow the order of DateTime's fields.
    return DateTime{c.year, c.month, c.day, c.weekday, c.hour, c.minute, c.second};
}

std::string monthName(int month) {
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    return kMonths[static_cast<std::size_t>(month - 1)];
}

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) text.insert(text.begin(), '0');
    return text;
}

std::string formatDate(const DateTime& date, std::string_view pattern) {
    // Any other pattern gives an empty text, not an error.
    if (pattern != "d MMMM yyyy") return {};
    return std::to_string(date.day) + " de " + monthName(date.month) + " de " + std::to_string(date.year);
}

std::u16string formatDateUtf16(const DateTime& date, std::string_view pattern) {
    return utf8ToUtf16(formatDate(date, pattern));
}

std::u16string longDate(const DateTime& date) { return formatDateUtf16(date, "d MMMM yyyy"); }


} // namespace nolvar::core
