#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/Clock.h"
#include "core/Dates.h"

using namespace nolvar::core;

namespace {

// Sets TZ for one test and puts the previous value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        if (hadOld_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadOld_ = false;
};

} // namespace


TEST(Dates, IsoTextFromTicks) {
    struct Case {
        long long ticks;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {17727196290421234LL, "2026-03-05T14:07:09.042Z"}, // sub-millisecond ticks are dropped
        {9466847990050000LL, "1999-12-31T23:59:59.005Z"},  // .005, never .5
        {-10000LL, "1969-12-31T23:59:59.999Z"},            // before 1970 the millis stay 0..999
    };
    for (const Case& c : cases) EXPECT_EQ(iso8601MillisFromTicks(c.ticks), c.text) << c.ticks;
}

TEST(Dates, NowTextHasTheFixedShapeInAnyTimeZone) {
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::string now = nowIso8601Millis();
    ASSERT_EQ(now.size(), 24u);
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << now;
    // The text is UTC whatever the local zone: it matches the breakdown of the clock in UTC.
    CalendarTime utc;
    ASSERT_TRUE(breakDownUtc(unixTimeMillis() / 1000, utc));
    EXPECT_EQ(std::stoi(now.substr(0, 4)), utc.year);
}

TEST(Dates, UnixMillisFollowsTheClock) {
    const long long before = static_cast<long long>(std::time(nullptr)) * 1000;
    const long long ms = unixTimeMillis();
    EXPECT_GE(ms, before - 1000);
    EXPECT_LE(ms, before + 5000);
}

TEST(Dates, BreakdownsHonourTheTimeZone) {
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const long long seconds = 1777595400; // 2026-05-01 00:30:00 UTC, a Friday
    CalendarTime utc, local;
    ASSERT_TRUE(breakDownUtc(seconds, utc));
    ASSERT_TRUE(breakDownLocal(seconds, local));
    EXPECT_EQ(utc.year, 2026);
    EXPECT_EQ(utc.month, 5);
    EXPECT_EQ(utc.day, 1);
    EXPECT_EQ(utc.weekday, 5);
    EXPECT_EQ(utc.hour, 0);
    EXPECT_EQ(utc.minute, 30);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 2); // summer time, UTC+2
}

TEST(Dates, LocalNowIsTheLocalBreakdownOfTheClock) {
    ScopedTz tz("UTC0");
    const DateTime now = localNow();
    CalendarTime utc;
    ASSERT_TRUE(breakDownUtc(unixTimeMillis() / 1000, utc));
    EXPECT_EQ(now.year, utc.year);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.weekday, 0);
    EXPECT_LE(now.weekday, 6);
}

TEST(Dates, ThreadIdDiffersBetweenThreads) {
    const std::uint32_t mine = currentThreadId();
    std::uint32_t other = 0;
    std::thread([&] { other = currentThreadId(); }).join();
    EXPECT_EQ(mine, static_cast<std::uint32_t>(getpid())); // the main thread's id is the process id
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

TEST(Dates, MonthNamesAreSpanishAndClamped) {
    struct Case {
        int month;
        const char* name;
    } cases[] = {{1, "enero"}, {9, "septiembre"}, {12, "diciembre"}, {0, "enero"}, {-3, "enero"},
                 {13, "diciembre"}, {-2147483647 - 1, "enero"}, {2147483647, "diciembre"}};
    for (const Case& c : cases) EXPECT_EQ(monthName(c.month), c.name) << c.month;
}

TEST(Dates, TwoDigits) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "00"}, {7, "07"}, {12, "12"}, {100, "100"}, {-5, "-5"}};
    for (const Case& c : cases) EXPECT_EQ(twoDigits(c.value), c.text) << c.value;
}

TEST(Dates, LongDate) {
    DateTime d;
    d.year = 2026;
    d.month = 5;
    d.day = 1;
    EXPECT_EQ(longDate(d), u"1 de mayo de 2026");
    d.month = 12;
    d.day = 9;
    EXPECT_EQ(formatDate(d, "d MMMM yyyy"), "9 de diciembre de 2026");
    EXPECT_EQ(formatDateUtf16(d, "d MMMM yyyy"), u"9 de diciembre de 2026");
    EXPECT_EQ(formatDate(d, "dd/MM/yyyy"), ""); // only the one pattern is known
}

