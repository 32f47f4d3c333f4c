/*
 * Drives the platform timers from a simulated clock. Construction installs static callbacks bound
 * to this object, and destruction removes them. Advance moves the platform time and the core time
 * forward together in bounded steps.
 */
#include "nvsession/Headless.hpp"

#include <algorithm>

#include <nvplatform/timers.h>

namespace nv {

THeadlessTime::THeadlessTime(const TDateTime& start) : core_(start) {
    const NvTimerDriver driver{&THeadlessTime::NowMs, &THeadlessTime::WakeAt, this};
    NvSetTimerDriver(&driver);
}

THeadlessTime::~THeadlessTime() { NvSetTimerDriver(nullptr); }

uint64_t THeadlessTime::NowMs(void* self) { return static_cast<THeadlessTime*>(self)->platformNow_; }

void THeadlessTime::WakeAt(void* self, uint64_t dueMs) { static_cast<THeadlessTime*>(self)->platformWake_ = dueMs; }

void THeadlessTime::Advance(int64_t milliseconds, int64_t stepMs) {
    if (stepMs < 1) stepMs = 1;
    while (milliseconds > 0) {
        // Advance(250, 100) takes steps of 100, 100 and 50, and any timer due by the new platform
        // time fires before the core clock advances by that step.
        const int64_t step = std::min(milliseconds, stepMs);
        milliseconds -= step;
        platformNow_ += uint64_t(step);
        if (platformWake_ <= platformNow_) NvTimersFire();
        core_.Advance(step);
    }
}

}  // namespace nv
