// The small platform layer under the date services: the system clock in 100-nanosecond
// ticks since 1970, thread-safe breakdowns of a time into UTC and local calendar fields, and
// the calling thread's 32-bit identifier.
#pragma once

#include <cstdint>

namespace nolvar::core {

// Calendar fields of one instant, as the C library counts them except that `month` runs
// 1..12, `year` is the full year and `weekday` counts from Sunday = 0.
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int weekday = 4;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// 100-nanosecond ticks since 1970-01-01 00:00:00 UTC.
std::int64_t clockTicks100ns() noexcept;
// Breakdown of whole seconds since 1970 in UTC; false (and the fields untouched) when the
// value cannot be represented.
bool breakDownUtc(std::int64_t unixSeconds, CalendarTime& out) noexcept;
// The same in the machine's local time zone (TZ is honoured).
bool breakDownLocal(std::int64_t unixSeconds, CalendarTime& out) noexcept;
// The operating system's identifier of the calling thread.
std::uint32_t currentThreadId() noexcept;

} // namespace nolvar::core
