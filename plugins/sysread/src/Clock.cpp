#include "nvsysread/Clock.h"

#include <nvplatform/timers.h>

namespace nvsys {

uint64_t TPlatformClock::NowMs() {
    const uint32_t now = GetTickCount();
    if (!started_) {
        total_ = now;
        started_ = true;
    } else {
        // Unsigned difference: correct across a wrap of the 32-bit count. A
        // "difference" above 2^31 ms is the clock stepping back (a host that
        // swapped its timer driver): time then stands still instead.
        const uint32_t step = now - last_;
        if (step < 0x80000000u) total_ += step;
    }
    last_ = now;
    return total_;
}

}  // namespace nvsys
