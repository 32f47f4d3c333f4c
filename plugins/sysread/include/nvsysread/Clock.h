// The monotonic clock rates and the file cache measure time with.
#pragma once

#include <cstdint>

namespace nvsys {

class TMonotonicClock {
public:
    virtual ~TMonotonicClock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual uint64_t NowMs() = 0;
};

// The platform layer's clock (GetTickCount): the host's timer driver when one
// is installed, so tests that drive the timers with a manual clock drive the
// plug-ins' rates and caches with it too. The 32-bit tick count is widened to
// 64 bits, so a wrap after 49 days is not a step back.
class TPlatformClock final : public TMonotonicClock {
public:
    uint64_t NowMs() override;

private:
    bool started_ = false;
    uint32_t last_ = 0;
    uint64_t total_ = 0;
};

}  // namespace nvsys
