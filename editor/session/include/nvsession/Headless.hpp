// What a session needs from the window system when there is none: a fixed
// set of monitors, and a clock that moves only when told, driving both the
// core's timers (the variable manager) and the platform layer's window
// timers (the plug-ins' own timers).
#pragma once

#include <cstdint>
#include <vector>

#include <nvdesigner/DesktopImage.hpp>
#include <nvpolling/ManualTime.h>
#include <nvsession/EditorSession.hpp>

namespace nv {

// Monitors given at construction; pictures are not decoded (a wallpaper is
// then left out of the desktop picture).
class TFixedDesktopServices final : public IDesktopServices {
public:
    explicit TFixedDesktopServices(std::vector<TMonitor> monitors) : monitors_(std::move(monitors)) {}
    // One primary monitor of that size.
    TFixedDesktopServices(int32_t width, int32_t height) : monitors_{TMonitor{width, height, true}} {}
    std::vector<TMonitor> Monitors() override { return monitors_; }
    std::optional<TPixelBuffer> DecodeImage(const std::filesystem::path&) override { return std::nullopt; }

private:
    std::vector<TMonitor> monitors_;
};

// A manual clock for the core and, while this object lives, the driver of
// the platform layer's timers (there is one driver per process: only one
// object of this kind may exist at a time).
class THeadlessTime {
public:
    explicit THeadlessTime(const TDateTime& start = TDateTime{});
    ~THeadlessTime();
    THeadlessTime(const THeadlessTime&) = delete;
    THeadlessTime& operator=(const THeadlessTime&) = delete;

    // The clock and timer factory to give the session.
    TManualTime& Core() { return core_; }

    // Moves time on by `milliseconds` in steps of at most `stepMs`; at each
    // step the due platform timers fire, then the due core timers. Errors of
    // timer callbacks propagate (time has moved up to that step).
    void Advance(int64_t milliseconds, int64_t stepMs = 10);
    // Milliseconds since creation.
    int64_t Elapsed() const { return core_.Elapsed(); }

private:
    static uint64_t NowMs(void* self);
    static void WakeAt(void* self, uint64_t dueMs);

    TManualTime core_;
    uint64_t platformNow_ = 1000;
    uint64_t platformWake_ = UINT64_MAX;
};

// The services of a session without a window system (tools, tests and
// benchmarks); each part must outlive the session. Null options: the
// process-wide ones.
inline TSessionServices HeadlessServices(IMessageBoxes& messages, THeadlessTime& time, IDesktopServices& desktop,
                                         TOptions* options) {
    TSessionServices services;
    services.Messages = &messages;
    services.Clock = &time.Core();
    services.Timers = &time.Core();
    services.Desktop = &desktop;
    services.Options = options;
    return services;
}

}  // namespace nv
