// A clock and timer factory driven by hand: headless runs and tests set any
// date and advance time; due timers fire in time order during Advance.
#pragma once

#include <cstdint>
#include <vector>

#include "Clock.h"
#include "Timer.h"

namespace nv {

class TManualTime final : public IClock, public ITimerFactory {
public:
    explicit TManualTime(const TDateTime& start = TDateTime{});
    ~TManualTime();
    TManualTime(const TManualTime&) = delete;
    TManualTime& operator=(const TManualTime&) = delete;

    TDateTime Now() override;
    std::unique_ptr<ITimer> CreateTimer(uint32_t intervalMs, bool enabled, std::function<void()> onTimer) override;

    // Moves time forward, firing every timer that falls due on the way, each
    // at its due time (the clock reads that time inside the callback).
    void Advance(int64_t milliseconds);
    // Sets the calendar time without firing anything; timers keep their
    // remaining periods.
    void SetNow(const TDateTime& time);
    // Milliseconds advanced since creation.
    int64_t Elapsed() const { return FElapsed; }
    // Timers alive and enabled.
    int ActiveTimerCount() const;

    class Timer;

private:
    friend class Timer;
    void Remove(Timer* timer);

    int64_t FBase;     // calendar milliseconds at Elapsed 0
    int64_t FElapsed = 0;
    std::vector<Timer*> FTimers;
};

}  // namespace nv
