#include "nvsysread/Rates.h"

namespace nvsys {

double TRateMeter::Sample(uint64_t counter, uint64_t atMs) {
    if (started_ && counter >= counter_ && atMs <= atMs_) {
        // No time has passed since the previous sample (the same cached read
        // polled again): the rate stands, and so does the baseline.
        return rate_;
    }
    if (!started_ || counter < counter_) {
        rate_ = 0.0;  // the first sample, or a counter that went backwards
    } else {
        rate_ = static_cast<double>(counter - counter_) * 1000.0 / static_cast<double>(atMs - atMs_);
    }
    started_ = true;
    counter_ = counter;
    atMs_ = atMs;
    return rate_;
}

double TRateTable::Sample(std::string_view key, uint64_t counter, uint64_t atMs) {
    auto found = meters_.find(key);
    if (found == meters_.end()) found = meters_.emplace(std::string(key), TRateMeter{}).first;
    return found->second.Sample(counter, atMs);
}

void TRateTable::Forget(std::string_view key) {
    auto found = meters_.find(key);
    if (found != meters_.end()) meters_.erase(found);
}

}  // namespace nvsys
