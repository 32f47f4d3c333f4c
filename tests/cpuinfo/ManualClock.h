// A timer driver for tests: time moves only when the test says so, and the
// timers due by then fire at once on the test's thread.
#pragma once

#include <cstdint>

#include <nvplatform/timers.h>

namespace nvtest {

class ManualClock {
public:
    ManualClock() { NvSetTimerDriver(&driver_); }
    ~ManualClock() { NvSetTimerDriver(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves the clock on by ms and fires what is due.
    void advance(uint64_t ms) {
        now_ += ms;
        NvTimersFire();
    }
    // The time a timer last asked to be woken at; UINT64_MAX when nothing is due.
    uint64_t nextWake() const { return wake_; }

private:
    static uint64_t nowMs(void* self) { return static_cast<ManualClock*>(self)->now_; }
    static void wakeAt(void* self, uint64_t dueMs) { static_cast<ManualClock*>(self)->wake_ = dueMs; }

    NvTimerDriver driver_{&ManualClock::nowMs, &ManualClock::wakeAt, this};
    uint64_t now_ = 5000;
    uint64_t wake_ = UINT64_MAX;
};

}  // namespace nvtest
