/*
 * Provides a clock and timer factory that are driven by hand for tests. The time is FBase plus
 * FElapsed, and only Advance moves FElapsed and fires timers. Each Timer registers a raw pointer
 * in FTimers and unregisters itself when destroyed. The source unlinks surviving timers in its own
 * destructor, so neither side is left pointing at freed memory.
 */
#include "nvpolling/ManualTime.h"

#include <algorithm>
#include <limits>

namespace nv {

class TManualTime::Timer final : public ITimer {
public:
    Timer(TManualTime* owner, uint32_t interval, bool enabled, std::function<void()> onTimer)
        : FOwner(owner), FInterval(interval ? interval : 1), FOnTimer(std::move(onTimer)) {
        SetEnabled(enabled);
    }
    ~Timer() override {
        if (FOwner) FOwner->Remove(this);
    }
    void SetEnabled(bool enabled) override {
        FEnabled = enabled;
        if (enabled && FOwner) FDue = FOwner->FElapsed + FInterval;
    }
    bool Enabled() const override { return FEnabled; }
    void SetInterval(uint32_t milliseconds) override {
        FInterval = milliseconds ? milliseconds : 1;
        if (FEnabled && FOwner) FDue = FOwner->FElapsed + FInterval;
    }
    uint32_t Interval() const override { return FInterval; }

    TManualTime* FOwner;
    uint32_t FInterval;
    bool FEnabled = false;
    int64_t FDue = 0;
    std::function<void()> FOnTimer;
};

TManualTime::TManualTime(const TDateTime& start) : FBase(start.ToMilliseconds()) {}

TManualTime::~TManualTime() {
    // Timers that outlive the source simply never fire again.
    for (Timer* t : FTimers) t->FOwner = nullptr;
}

TDateTime TManualTime::Now() { return TDateTime::FromMilliseconds(FBase + FElapsed); }

// Only FBase moves, and due times are kept in elapsed milliseconds, so jumping the date fires no
// timer.
void TManualTime::SetNow(const TDateTime& time) { FBase = time.ToMilliseconds() - FElapsed; }

std::unique_ptr<ITimer> TManualTime::CreateTimer(uint32_t intervalMs, bool enabled, std::function<void()> onTimer) {
    auto timer = std::make_unique<Timer>(this, intervalMs, enabled, std::move(onTimer));
    FTimers.push_back(timer.get());
    return timer;
}

void TManualTime::Remove(Timer* timer) { std::erase(FTimers, timer); }

int TManualTime::ActiveTimerCount() const {
    return static_cast<int>(std::count_if(FTimers.begin(), FTimers.end(), [](Timer* t) { return t->FEnabled; }));
}

void TManualTime::Advance(int64_t milliseconds) {
    // A negative step counts as 0. Trace: with interval 100 enabled at elapsed 0, Advance(250)
    // fires at 100 and at 200, then leaves elapsed at 250 and the next due time at 300.
    const int64_t target = FElapsed + std::max<int64_t>(milliseconds, 0);
    for (;;) {
        // The earliest due timer; ties fire in order of creation.
        Timer* next = nullptr;
        for (Timer* t : FTimers)
            if (t->FEnabled && t->FDue <= target && (!next || t->FDue < next->FDue)) next = t;
        if (!next) break;
        // The max keeps the time from ever moving backwards.
        FElapsed = std::max(FElapsed, next->FDue);
        next->FDue += next->FInterval;
        // The callback may destroy this or any other timer: nothing of `next`
        // is touched after it.
        auto callback = next->FOnTimer;
        if (callback) callback();
    }
    FElapsed = target;
}

}  // namespace nv
