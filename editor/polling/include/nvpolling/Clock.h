// Local date and time as the variable manager reads it, through a clock the
// host provides: the system clock in the editor, a manual one in tests.
#pragma once

#include <cstdint>
#include <string>

namespace nv {

struct TDateTime {
    int Year = 2000;
    int Month = 1;  // 1-12
    int Day = 1;    // 1-31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    // 1 Monday ... 7 Sunday.
    int DayOfTheWeek() const;
    // Milliseconds since 1970-01-01 00:00:00 of the same (local) calendar.
    int64_t ToMilliseconds() const;
    static TDateTime FromMilliseconds(int64_t ms);
    bool operator==(const TDateTime&) const = default;
};

// "dd mmmm yyyy @ hh:nn:ss,zzz": two-digit day, the month's full name in the
// current locale, four-digit year, then time with milliseconds.
std::string FormatUpdateTime(const TDateTime& time);

class IClock {
public:
    virtual TDateTime Now() = 0;

protected:
    ~IClock() = default;
};

// The machine's local time.
class TSystemClock final : public IClock {
public:
    TDateTime Now() override;
};

}  // namespace nv
