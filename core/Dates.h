// Dates and the clock as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::core {

// A local date and time.
struct DateTime {
    std::int32_t year = 0;
    std::int32_t month = 1;   // 1..12
    std::int32_t day = 1;     // 1..31
    std::int32_t weekday = 0; // 0 = Sunday
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;  // 0..60
};

// Whole milliseconds since 1970-01-01 00:00:00 UTC.
std::int64_t unixTimeMillis() noexcept;
// "YYYY-MM-DDTHH:MM:SS.mmmZ" of the current UTC time.
std::string nowIso8601Millis();
// The same text for a given count of 100-ns ticks since 1970.
std::string iso8601MillisFromTicks(std::int64_t ticks);
// The current time in whole seconds, in the local time zone.
DateTime localNow();
// Spanish month name; months outside 1..12 are limited to that range.
std::string monthName(int month);
// "07" for 7, "12" for 12, "-5" for -5.
std::string twoDigits(int value);
// Only the pattern "d MMMM yyyy" is known: "9 de diciembre de 2026".
std::string formatDate(const DateTime& date, std::string_view pattern);
std::u16string formatDateUtf16(const DateTime& date, std::string_view pattern);
std::u16string longDate(const DateTime& date);

} // namespace nolvar::core
