// Core and platform timers on Qt's event loop.
#include <gtest/gtest.h>

#include <QTest>
#include <nvplatform/timers.h>

#include "nvqthost/QtTimers.h"

namespace {

// The callback destroys its own timer on the third firing, through the unique_ptr it captures by
// reference.
TEST(QtTimers, FiresWhileEnabledAndMayBeDestroyedFromItsOwnCallback) {
    nvui::TQtTimerFactory factory;
    int fired = 0;
    std::unique_ptr<nv::ITimer> timer;
    timer = factory.CreateTimer(5, true, [&] {
        if (++fired == 3) timer.reset();  // stops for good
    });
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 5u);
    // The event loop runs until the timer is gone; the 30 ms after that show it never fires again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer; }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(fired, 3);

    int stopped = 0;
    // Made disabled, with an interval of 0 that is reported as 1; it fires only after
    // SetEnabled(true).
    auto idle = factory.CreateTimer(0, false, [&] { ++stopped; });
    EXPECT_EQ(idle->Interval(), 1u);  // zero counts as one millisecond
    EXPECT_FALSE(idle->Enabled());
    QTest::qWait(20);
    EXPECT_EQ(stopped, 0);
    idle->SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped > 0; }, 2000));
}

// A global counter, as the callback is a free function with a fixed signature and cannot capture.
int platformFired = 0;
void CALLBACK_onTimer(HWND, DWORD, uintptr_t, DWORD) { ++platformFired; }

TEST(QtTimers, PlatformWindowTimersFireOnTheEventLoop) {
    nvui::TPlatformTimerDriver driver;
    platformFired = 0;
    const uintptr_t id = SetTimer(0, 0, 10, &CALLBACK_onTimer);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(QTest::qWaitFor([] { return platformFired >= 2; }, 2000));
    // After KillTimer, 50 ms pass with no further firing.
    KillTimer(0, id);
    const int after = platformFired;
    QTest::qWait(50);
    EXPECT_EQ(platformFired, after);
}

}  // namespace
