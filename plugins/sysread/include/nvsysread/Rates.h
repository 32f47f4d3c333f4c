// Rates from counters: the change between two samples of the same counter
// over the monotonic clock, per second.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace nvsys {

class TRateMeter {
public:
    // The change per second since the previous sample. The first sample
    // answers 0. A counter lower than before (a wrap, a reset, a re-created
    // interface) answers 0 and counts on from the new value: never a
    // negative rate or a spike. A sample taken at the same time as the
    // previous one (the same cached read, polled again in the same pass)
    // answers the rate last answered.
    double Sample(uint64_t counter, uint64_t atMs);
    // The next sample counts as the first again.
    void Reset() { started_ = false; }

private:
    bool started_ = false;
    uint64_t counter_ = 0;
    uint64_t atMs_ = 0;
    double rate_ = 0.0;
};

// Rate meters by key (for example "rx_bytes|eth0"): each sensor and
// parameter set that polls a counter keeps its own previous sample.
class TRateTable {
public:
    double Sample(std::string_view key, uint64_t counter, uint64_t atMs);
    // The source behind key went away: when it returns, its first sample answers 0.
    void Forget(std::string_view key);
    void Clear() { meters_.clear(); }
    size_t Count() const { return meters_.size(); }

private:
    std::map<std::string, TRateMeter, std::less<>> meters_;
};

}  // namespace nvsys
