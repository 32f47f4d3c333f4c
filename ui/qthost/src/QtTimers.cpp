/*
 * Implements the platform timers on Qt. TQtTimer wraps a heap QTimer behind nv::ITimer, clamps
 * intervals to the int range QTimer accepts, and lets a callback destroy its own timer;
 * TQtTimerFactory hands these out. TPlatformTimerDriver registers itself as the C timer driver for
 * its lifetime. It answers the current time from an elapsed clock and arms one single-shot QTimer
 * for the next due time, whose timeout calls NvTimersFire.
 */
#include "nvqthost/QtTimers.h"

#include <nvplatform/timers.h>

#include <algorithm>
#include <limits>

namespace nvui {
namespace {

class TQtTimer final : public nv::ITimer {
public:
    TQtTimer(uint32_t intervalMs, bool enabled, std::function<void()> onTimer) : timer_(new QTimer) {
        // Example: an interval of 0 becomes 1 ms, and 3000000000 becomes the int maximum.
        timer_->setInterval(static_cast<int>(std::clamp<uint32_t>(intervalMs, 1, std::numeric_limits<int>::max())));
        // The callback lives in the connection, so the timer may be destroyed
        // from inside it; the QTimer itself then goes once the callback is done.
        QObject::connect(timer_, &QTimer::timeout, timer_, [callback = std::move(onTimer), firing = firing_] {
            // The counter is captured through the shared_ptr, so it stays valid even if the
            // callback deletes this TQtTimer.
            ++*firing;
            if (callback) callback();
            --*firing;
        });
        if (enabled) timer_->start();
    }
    ~TQtTimer() override {
        timer_->stop();
        // While a callback runs, the QTimer is still inside its own slot, so it is deleted later
        // from the event loop; otherwise it is deleted at once.
        if (*firing_ > 0) timer_->deleteLater();
        else delete timer_;
    }
    void SetEnabled(bool enabled) override {
        if (enabled) timer_->start();
        else timer_->stop();
    }
    bool Enabled() const override { return timer_->isActive(); }
    void SetInterval(uint32_t milliseconds) override {
        const bool running = timer_->isActive();
        // start() restarts a running timer with the new interval, counting from now; a stopped
        // timer stays stopped.
        timer_->setInterval(static_cast<int>(std::clamp<uint32_t>(milliseconds, 1, std::numeric_limits<int>::max())));
        if (running) timer_->start();
    }
    uint32_t Interval() const override { return static_cast<uint32_t>(timer_->interval()); }

private:
    // Shared with the timeout lambda so it outlives this object; the destructor reads it to choose
    // between delete and deleteLater.
    std::shared_ptr<int> firing_ = std::make_shared<int>(0);  // callbacks running
    QTimer* timer_;
};

}  // namespace

std::unique_ptr<nv::ITimer> TQtTimerFactory::CreateTimer(uint32_t intervalMs, bool enabled,
                                                         std::function<void()> onTimer) {
    return std::make_unique<TQtTimer>(intervalMs, enabled, std::move(onTimer));
}

TPlatformTimerDriver::TPlatformTimerDriver(QObject* parent) : QObject(parent) {
    // The clock starts before registration, so nowMs is meaningful from the first call.
    clock_.start();
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, [] { NvTimersFire(); });
    const NvTimerDriver driver{&TPlatformTimerDriver::nowMs, &TPlatformTimerDriver::wakeAt, this};
    NvSetTimerDriver(&driver);
}

// Unregistering ensures the C timers stop calling back into this driver once it is gone.
TPlatformTimerDriver::~TPlatformTimerDriver() { NvSetTimerDriver(nullptr); }

uint64_t TPlatformTimerDriver::nowMs(void* self) {
    return static_cast<uint64_t>(static_cast<TPlatformTimerDriver*>(self)->clock_.elapsed());
}

// A due time of UINT64_MAX means nothing is due and stops the wake-up. Past due times wait 0 and
// fire on the next event loop pass. Waits over the int maximum are capped. Example: due 1500 at
// now 1000 arms a 500 ms wait.
void TPlatformTimerDriver::wakeAt(void* self, uint64_t dueMs) {
    auto* driver = static_cast<TPlatformTimerDriver*>(self);
    if (dueMs == std::numeric_limits<uint64_t>::max()) {
        driver->wake_.stop();
        return;
    }
    const uint64_t now = nowMs(self);
    const uint64_t wait = dueMs > now ? dueMs - now : 0;
    driver->wake_.start(static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max())));
}

}  // namespace nvui
