// Window timers. The table is guarded by a lock, but no lock is held while a
// timer callback or the host's driver runs: callbacks set and kill timers,
// and a driver may fire timers from inside wakeAt.
#include <nvplatform/gdi.h>
#include <nvplatform/timers.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

#include "TimersInternal.h"

namespace {

struct Timer {
    HWND window = 0;
    uintptr_t id = 0;
    DWORD elapse = 1;
    TIMERPROC callback = nullptr;
    uint64_t due = 0;
    uint64_t serial = 0;  // new on every (re)start: a restarted timer is a new one
};

struct TimerState {
    std::mutex mutex;
    std::vector<Timer> timers;
    std::optional<NvTimerDriver> driver;
    uintptr_t nextThreadId = 1;
    uint64_t nextSerial = 1;
};

TimerState& state() {
    static TimerState* s = new TimerState;  // never destroyed: usable while the process exits
    return *s;
}

uint64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

std::optional<NvTimerDriver> currentDriver() {
    TimerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.driver;
}

uint64_t nowWith(const std::optional<NvTimerDriver>& driver) {
    return driver ? driver->nowMs(driver->userData) : monotonicMs();
}

// Asks the driver to wake the layer at the earliest due time.
void scheduleWake() {
    std::optional<NvTimerDriver> driver;
    uint64_t earliest = UINT64_MAX;
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        driver = s.driver;
        for (const Timer& t : s.timers)
            earliest = std::min(earliest, t.due);
    }
    if (driver && driver->wakeAt)
        driver->wakeAt(driver->userData, earliest);
}

Timer* findTimer(std::vector<Timer>& timers, HWND window, uintptr_t id) {
    for (Timer& t : timers)
        if (t.window == window && t.id == id)
            return &t;
    return nullptr;
}

}  // namespace

namespace nvplatform {

void killWindowTimers(HWND window) {
    if (window == 0)
        return;
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        std::erase_if(s.timers, [window](const Timer& t) { return t.window == window; });
    }
    scheduleWake();
}

}  // namespace nvplatform

extern "C" {

NV_API uintptr_t SetTimer(HWND window, uintptr_t idEvent, DWORD elapseMs, TIMERPROC callback) {
    // There is no message queue to post WM_TIMER to: a timer needs a callback.
    if (!callback || (window != 0 && !IsWindow(window)))
        return 0;
    const uint64_t now = nowWith(currentDriver());
    const DWORD elapse = elapseMs == 0 ? 1 : elapseMs;
    uintptr_t answer;
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        Timer* timer = findTimer(s.timers, window, idEvent);
        if (!timer && window == 0) {
            // A thread timer whose id is not in use gets a fresh id.
            while (s.nextThreadId == 0 || findTimer(s.timers, 0, s.nextThreadId))
                ++s.nextThreadId;
            idEvent = s.nextThreadId++;
        }
        if (!timer) {
            s.timers.push_back({});
            timer = &s.timers.back();
            timer->window = window;
            timer->id = idEvent;
        }
        timer->elapse = elapse;
        timer->callback = callback;
        timer->due = now + elapse;
        timer->serial = s.nextSerial++;
        answer = idEvent != 0 ? idEvent : 1;
    }
    scheduleWake();
    return answer;
}

NV_API BOOL KillTimer(HWND window, uintptr_t idEvent) {
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        const auto removed = std::erase_if(
            s.timers, [&](const Timer& t) { return t.window == window && t.id == idEvent; });
        if (removed == 0)
            return FALSE;
    }
    scheduleWake();
    return TRUE;
}

NV_API DWORD GetTickCount(void) { return DWORD(nowWith(currentDriver())); }

NV_API void NvSetTimerDriver(const NvTimerDriver* driver) {
    // A driver without a clock cannot schedule anything: it counts as none.
    const bool install = driver && driver->nowMs;
    const uint64_t now = install ? driver->nowMs(driver->userData) : 0;
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        if (!install) {
            s.driver.reset();
            return;
        }
        s.driver = *driver;
        // Due times of the old clock mean nothing on the new one: every timer
        // starts its interval again.
        for (Timer& t : s.timers)
            t.due = now + t.elapse;
    }
    scheduleWake();
}

NV_API void NvTimersFire(void) {
    const std::optional<NvTimerDriver> driver = currentDriver();
    if (!driver)
        return;
    const uint64_t now = driver->nowMs(driver->userData);
    std::vector<std::pair<uint64_t, uint64_t>> due;  // (due time, serial)
    {
        TimerState& s = state();
        std::lock_guard lock(s.mutex);
        for (const Timer& t : s.timers)
            if (t.due <= now)
                due.emplace_back(t.due, t.serial);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [dueTime, serial] : due) {
        Timer fired;
        {
            TimerState& s = state();
            std::lock_guard lock(s.mutex);
            // Killed or restarted by an earlier callback: not this timer any more.
            auto it = std::find_if(s.timers.begin(), s.timers.end(),
                                   [serial = serial](const Timer& t) { return t.serial == serial; });
            if (it == s.timers.end() || it->due > now)
                continue;
            it->due = now + it->elapse;
            fired = *it;
        }
        fired.callback(fired.window, WM_TIMER, fired.id, DWORD(now));
    }
    scheduleWake();
}

}  // extern "C"
