#include "TickTimer.h"

#include <map>
#include <utility>

namespace cpuinfo {

namespace {
// Timers of this library by id. One user-interface thread: no lock.
std::map<uintptr_t, TTickTimer*>& liveTimers() {
    static std::map<uintptr_t, TTickTimer*> timers;
    return timers;
}
}  // namespace

TTickTimer::TTickTimer(DWORD intervalMs, std::function<void()> onTick) : onTick_(std::move(onTick)) {
    id_ = SetTimer(0, 0, intervalMs, &TTickTimer::TimerProc);
    if (id_ == 0) return;
    try {
        liveTimers()[id_] = this;
    } catch (...) {
        KillTimer(0, id_);
        id_ = 0;
    }
}

TTickTimer::~TTickTimer() {
    if (id_ == 0) return;
    KillTimer(0, id_);
    liveTimers().erase(id_);
}

void TTickTimer::TimerProc(HWND, DWORD, uintptr_t idEvent, DWORD) {
    auto found = liveTimers().find(idEvent);
    if (found == liveTimers().end()) return;
    // The platform calls us from C: nothing may be thrown back into it.
    try {
        found->second->onTick_();
    } catch (...) {
    }
}

}  // namespace cpuinfo
