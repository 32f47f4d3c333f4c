// The hand-driven clock and timers that tests and headless runs use.
#include <gtest/gtest.h>

#include <nvpolling/ManualTime.h>

using namespace nv;

namespace {

TEST(ManualTime, TimersFireInTimeOrderAndSeeTheirDueTime) {
    TManualTime time(TDateTime{2026, 12, 11, 10, 0, 0, 0});
    std::vector<std::string> fired;
    // Each due time is read back as milliseconds plus 1000 times the second, so a firing at
    // 10:00:01.500 records "slow@1500". At 3000 ms both timers are due, and slow, created first,
    // fires first.
    auto slow = time.CreateTimer(1500, true, [&] { fired.push_back("slow@" + std::to_string(time.Now().Millisecond + 1000 * time.Now().Second)); });
    auto fast = time.CreateTimer(1000, true, [&] { fired.push_back("fast@" + std::to_string(time.Now().Millisecond + 1000 * time.Now().Second)); });
    time.Advance(3200);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@1000", "slow@1500", "fast@2000", "slow@3000", "fast@3000"}));
    EXPECT_EQ(time.Now(), (TDateTime{2026, 12, 11, 10, 0, 3, 200}));
}

TEST(ManualTime, EnablingRestartsThePeriodAndDestroyingStops) {
    TManualTime time;
    int count = 0;
    // The timer is created disabled, so 5000 ms pass without a firing. Enabling it starts a full
    // 1000 ms period from that moment.
    auto timer = time.CreateTimer(1000, false, [&] { ++count; });
    time.Advance(5000);
    EXPECT_EQ(count, 0);
    timer->SetEnabled(true);
    time.Advance(999);
    EXPECT_EQ(count, 0);
    time.Advance(1);
    EXPECT_EQ(count, 1);
    // Changing the interval restarts the period, so 2999 ms later nothing has fired.
    timer->SetInterval(3000);
    time.Advance(2999);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(time.ActiveTimerCount(), 1);
    // Destroying the timer removes it from the active timers, so advancing further fires nothing.
    timer.reset();
    time.Advance(10000);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(time.ActiveTimerCount(), 0);
}

TEST(ManualTime, ATimerMayDestroyItselfAndOthersInItsCallback) {
    TManualTime time;
    std::unique_ptr<ITimer> a, b;
    int aFired = 0, bFired = 0;
    a = time.CreateTimer(1000, true, [&] {
        ++aFired;
        // At 1000 ms, a fires once and destroys both timers; b, due at the same moment, never
        // fires.
        a.reset();
        b.reset();
    });
    b = time.CreateTimer(1000, true, [&] { ++bFired; });
    time.Advance(5000);
    EXPECT_EQ(aFired, 1);
    EXPECT_EQ(bFired, 0);
}

TEST(ManualTime, SetNowJumpsTheCalendarOnly) {
    TManualTime time;
    int count = 0;
    auto timer = time.CreateTimer(1000, true, [&] { ++count; });
    // SetNow moves only the calendar. The timer still needs a full 1000 ms of Advance before it
    // fires.
    time.SetNow(TDateTime{2030, 6, 1, 12, 0, 0, 0});
    EXPECT_EQ(count, 0);
    time.Advance(1000);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(time.Now(), (TDateTime{2030, 6, 1, 12, 0, 1, 0}));
}

}  // namespace
