// A window timer of the platform owned by one object: started on creation,
// killed when the object goes, so no callback can reach a freed plug-in.
#pragma once

#include <cstdint>
#include <functional>

#include <nvplatform/timers.h>

namespace cpuinfo {

class TTickTimer {
public:
    // Starts a timer that runs onTick every intervalMs on the host's
    // user-interface thread. running() is false when the platform refused it.
    TTickTimer(DWORD intervalMs, std::function<void()> onTick);
    ~TTickTimer();
    TTickTimer(const TTickTimer&) = delete;
    TTickTimer& operator=(const TTickTimer&) = delete;

    bool running() const { return id_ != 0; }

private:
    // The platform's callback carries only the timer id; the id finds the object.
    static void TimerProc(HWND window, DWORD message, uintptr_t idEvent, DWORD time);

    uintptr_t id_ = 0;
    std::function<void()> onTick_;
};

}  // namespace cpuinfo
