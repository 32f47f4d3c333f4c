// Fixed calendar schedules of sensors: "Min30" (every minute at second 30),
// "Hour15", "Day08:30", "FRIDAY17:00". Keywords ignore case.
#pragma once

#include <string>

#include "Clock.h"

namespace nv {

class TSchedule {
public:
    enum class TKind { Never, Minute, Hour, Day, Weekday };

    // Prefixes are tested in the order MIN, HOUR, DAY, then the weekday
    // names. A number part that is not a number (MinXX, Day12 without a
    // minute) gives a schedule that is never due.
    static TSchedule Parse(const std::string& text);

    bool IsDue(const TDateTime& now) const;
    TKind Kind() const { return FKind; }

private:
    TKind FKind = TKind::Never;
    int FSecond = 0;
    int FMinute = 0;
    int FHour = 0;
    int FWeekday = 0;  // 1 Monday ... 7 Sunday
};

}  // namespace nv
