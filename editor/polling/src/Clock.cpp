/*
 * Converts between calendar fields and milliseconds since 1970-01-01 in a proleptic Gregorian
 * calendar with no time zone. It also derives the weekday, formats the update stamp shown to users
 * and reads the local wall clock. ToMilliseconds and FromMilliseconds invert each other through
 * DaysFromCivil and CivilFromDays, so a TDateTime can be moved by plain millisecond arithmetic.
 */
#include "nvpolling/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace nv {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counting years from March puts a leap day at the end of the year. Trace 1970-01-01: y
    // becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds toward minus infinity where / truncates. FloorDiv(-1, 86400000) is -1, so one millisecond
// before 1970 lands on the previous day at 23:59:59,999 rather than on day 0 at a negative hour.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr int64_t kMsPerDay = 86400000;

}  // namespace

int TDateTime::DayOfTheWeek() const {
    // 1970-01-01 was a Thursday (4).
    int64_t days = DaysFromCivil(Year, Month, Day);
    // The + 7 lifts a negative remainder: day -1 gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
    int64_t wd = ((days % 7) + 7 + 3) % 7;  // 0 Monday
    return static_cast<int>(wd) + 1;
}

int64_t TDateTime::ToMilliseconds() const {
    return DaysFromCivil(Year, Month, Day) * kMsPerDay + ((Hour * 60 + Minute) * 60 + Second) * 1000LL + Millisecond;
}

TDateTime TDateTime::FromMilliseconds(int64_t ms) {
    TDateTime t;
    int64_t days = FloorDiv(ms, kMsPerDay);
    int64_t rest = ms - days * kMsPerDay;
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600000);
    t.Minute = static_cast<int>(rest / 60000 % 60);
    t.Second = static_cast<int>(rest / 1000 % 60);
    t.Millisecond = static_cast<int>(rest % 1000);
    return t;
}

std::string FormatUpdateTime(const TDateTime& time) {
    std::tm tm{};
    tm.tm_year = time.Year - 1900;
    tm.tm_mon = time.Month - 1;
    tm.tm_mday = time.Day;
    // strftime counts Sunday as 0, so 7 wraps to 0. A failed month lookup prints an empty name
    // instead of an unset buffer.
    tm.tm_wday = time.DayOfTheWeek() % 7;
    char month[64];
    if (std::strftime(month, sizeof month, "%B", &tm) == 0) month[0] = '\0';
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%02d %s %04d @ %02d:%02d:%02d,%03d", time.Day, month, time.Year, time.Hour,
                  time.Minute, time.Second, time.Millisecond);
    return buffer;
}

TDateTime TSystemClock::Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTime t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hour = local.tm_hour;
    t.Minute = local.tm_min;
    // A leap second (tm_sec 60) is clamped, so Second stays in 0..59 for the schedules that
    // compare against it.
    t.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // The milliseconds come from the same reading as the seconds.
    t.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

}  // namespace nv
