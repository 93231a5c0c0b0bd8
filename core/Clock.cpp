/*
 * Reads the POSIX clock and breaks times down with the reentrant C library calls. Both breakdowns
 * fill a local tm and pass it to fromTm, which alone writes the caller's fields, and only on
 * success.
 */
#include "core/Clock.h"

#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace nolvar::core {

namespace {

bool fromTm(bool ok, const std::tm& tm, CalendarTime& out) noexcept {
    if (!ok) return false;
    // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.weekday = tm.tm_wday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return true;
}

} // namespace

std::int64_t clockTicks100ns() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // A second holds 10,000,000 ticks: 1 s and 500,000,000 ns give 15,000,000.
    return static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
}

bool breakDownUtc(std::int64_t unixSeconds, CalendarTime& out) noexcept {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    return fromTm(gmtime_r(&t, &tm) != nullptr, tm, out);
}

bool breakDownLocal(std::int64_t unixSeconds, CalendarTime& out) noexcept {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // localtime_r need not read TZ again by itself; tzset makes a changed TZ take effect.
    tzset();
    return fromTm(localtime_r(&t, &tm) != nullptr, tm, out);
}

std::uint32_t currentThreadId() noexcept {
    return static_cast<std::uint32_t>(::gettid());
}

} // namespace nolvar::core
