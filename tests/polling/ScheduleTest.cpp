// Calendar schedules, the date arithmetic under them and the update-time text.
#include <gtest/gtest.h>

#include <nvpolling/Clock.h>
#include <nvpolling/Schedule.h>

using namespace nv;

namespace {

// 2026-12-11 is a Friday.
TDateTime At(int day, int hour, int minute, int second) { return TDateTime{2026, 12, day, hour, minute, second, 0}; }

// One table row: a schedule text, the moment it is checked at, and whether it should be due then.
struct Case {
    const char* schedule;
    TDateTime now;
    bool due;
};

class ScheduleDue : public ::testing::TestWithParam<Case> {};

TEST_P(ScheduleDue, Table) {
    const Case& c = GetParam();
    // On failure, the schedule and the checked day and time are printed.
    EXPECT_EQ(TSchedule::Parse(c.schedule).IsDue(c.now), c.due)
        << c.schedule << " at " << c.now.Day << " " << c.now.Hour << ":" << c.now.Minute << ":" << c.now.Second;
}

// Schedule prefixes match in any case, and a missing number part counts as 0. So "min" is due at
// second 0 and "Min" is not due at second 30, while "Day08:30" is due only at 08:30:00.
INSTANTIATE_TEST_SUITE_P(
    Schedules, ScheduleDue,
    ::testing::Values(
        // once a minute at the named second
        Case{"Min30", At(11, 10, 15, 30), true}, Case{"Min30", At(11, 10, 15, 31), false},
        Case{"MIN30", At(11, 3, 59, 30), true}, Case{"min", At(11, 10, 15, 0), true},
        Case{"Min", At(11, 10, 15, 30), false}, Case{"Min05", At(11, 10, 15, 5), true},
        // once an hour at second 0 of the named minute
        Case{"Hour15", At(11, 10, 15, 0), true}, Case{"Hour15", At(11, 10, 15, 1), false},
        Case{"hour15", At(11, 10, 16, 0), false}, Case{"HOUR", At(11, 23, 0, 0), true},
        // once a day
        Case{"Day08:30", At(11, 8, 30, 0), true}, Case{"Day08:30", At(11, 8, 30, 1), false},
        Case{"Day08:30", At(11, 20, 30, 0), false}, Case{"DAY", At(11, 0, 0, 0), true},
        Case{"day", At(11, 0, 1, 0), false},
        // weekdays: only today's name can be due
        Case{"FRIDAY17:00", At(11, 17, 0, 0), true}, Case{"Friday17:00", At(10, 17, 0, 0), false},
        Case{"Friday", At(11, 0, 0, 0), true}, Case{"friday", At(11, 0, 0, 1), false},
        Case{"MONDAY08:30", At(11, 8, 30, 0), false}, Case{"Monday08:30", At(14, 8, 30, 0), true},
        Case{"SUNDAY", At(13, 0, 0, 0), true},
        // number parts that are not numbers are never due
        Case{"MinXX", At(11, 0, 0, 0), false}, Case{"Day12", At(11, 12, 0, 0), false},
        Case{"Day12:", At(11, 12, 0, 0), false}, Case{"DayAB:CD", At(11, 0, 0, 0), false},
        Case{"Hour-5", At(11, 0, 0, 0), false}, Case{"Sometimes", At(11, 0, 0, 0), false},
        Case{"", At(11, 0, 0, 0), false}));

TEST(DateTime, WeekdaysAndArithmetic) {
    // Weekdays run from Monday as 1 to Sunday as 7. Friday 2026-12-11 gives 5 and Sunday the 13th
    // gives 7.
    EXPECT_EQ(At(11, 0, 0, 0).DayOfTheWeek(), 5);
    EXPECT_EQ(At(13, 0, 0, 0).DayOfTheWeek(), 7);
    EXPECT_EQ((TDateTime{2024, 1, 1}).DayOfTheWeek(), 1);
    // The weekday also works before 1970: 1969-12-31 was a Wednesday, so it gives 3.
    EXPECT_EQ((TDateTime{1969, 12, 31}).DayOfTheWeek(), 3);

    TDateTime leap{2024, 2, 28, 23, 59, 59, 999};
    // One millisecond after 23:59:59.999 on 2024-02-28 rolls into the leap day, not into March.
    EXPECT_EQ(TDateTime::FromMilliseconds(leap.ToMilliseconds() + 1), (TDateTime{2024, 2, 29, 0, 0, 0, 0}));
    TDateTime newYear{2026, 12, 31, 23, 59, 59, 500};
    EXPECT_EQ(TDateTime::FromMilliseconds(newYear.ToMilliseconds() + 500), (TDateTime{2027, 1, 1, 0, 0, 0, 0}));
    // A negative count maps to the time before the zero point: -1 ms gives 1969-12-31
    // 23:59:59.999, so the count is measured from 1970-01-01 00:00.
    EXPECT_EQ(TDateTime::FromMilliseconds(-1), (TDateTime{1969, 12, 31, 23, 59, 59, 999}));
}

TEST(DateTime, UpdateTimeText) {
    // The text is a two-digit day, the full month name and the year, then " @ ", the time as
    // hh:mm:ss, a comma and the three-digit millisecond.
    EXPECT_EQ(FormatUpdateTime(TDateTime{2027, 3, 7, 9, 5, 3, 42}), "07 March 2027 @ 09:05:03,042");
    EXPECT_EQ(FormatUpdateTime(TDateTime{2026, 12, 11, 23, 59, 0, 999}), "11 December 2026 @ 23:59:00,999");
}

}  // namespace
