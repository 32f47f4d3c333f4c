// Timers of the core and of the platform layer, run by Qt's event loop on the
// user-interface thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <nvpolling/Timer.h>

namespace nvui {

// Makes a QTimer per core timer (the variable manager's pass timer and the
// dedicated sensor timers).
class TQtTimerFactory final : public nv::ITimerFactory {
public:
    std::unique_ptr<nv::ITimer> CreateTimer(uint32_t intervalMs, bool enabled,
                                            std::function<void()> onTimer) override;
};

// Drives the platform layer's window timers (SetTimer of plug-ins): wakes
// when the next one is due and fires it. Installed while the object lives.
class TPlatformTimerDriver : public QObject {
    Q_OBJECT
public:
    explicit TPlatformTimerDriver(QObject* parent = nullptr);
    ~TPlatformTimerDriver() override;

private:
    static uint64_t nowMs(void* self);
    static void wakeAt(void* self, uint64_t dueMs);

    QElapsedTimer clock_;
    QTimer wake_;
};

}  // namespace nvui
