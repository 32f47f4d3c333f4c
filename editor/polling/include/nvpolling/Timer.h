// Repeating timers on the user-interface thread, made by a factory the host
// provides (a QTimer per timer in the editor, TManualTime in tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace nv {

class ITimer {
public:
    virtual ~ITimer() = default;
    // Enabling (re)starts the period from now.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    // Changing the interval of a running timer restarts its period.
    virtual void SetInterval(uint32_t milliseconds) = 0;
    virtual uint32_t Interval() const = 0;
};

class ITimerFactory {
public:
    // A timer firing `onTimer` every intervalMs (at least 1) while enabled.
    // Destroying the timer stops it; it never fires after that. A timer may
    // be destroyed from inside its own callback.
    virtual std::unique_ptr<ITimer> CreateTimer(uint32_t intervalMs, bool enabled, std::function<void()> onTimer) = 0;

protected:
    ~ITimerFactory() = default;
};

}  // namespace nv
