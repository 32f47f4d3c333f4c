// Back-off of one server: the first failures are retried at the next poll;
// from then on the waits double up to a limit, so a server that is down is
// asked rarely, and a success resumes polling at once.
#pragma once

#include <algorithm>
#include <chrono>

namespace prometheus {

class TBackoff {
public:
    using Clock = std::chrono::steady_clock;
    // Failures in a row retried without waiting.
    static constexpr int kFreeFailures = 2;
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{15000};

    bool Allows(Clock::time_point now) const { return now >= retryAt_; }
    Clock::time_point RetryAt() const { return retryAt_; }
    int Failures() const { return failures_; }

    void Succeeded() {
        failures_ = 0;
        retryAt_ = {};
    }

    void Failed(Clock::time_point now) {
        ++failures_;
        if (failures_ <= kFreeFailures) return;
        const int doublings = std::min(failures_ - kFreeFailures - 1, 16);
        const auto wait = std::min<std::chrono::milliseconds>(kFirstWait * (1 << doublings), kLongestWait);
        retryAt_ = now + wait;
    }

private:
    int failures_ = 0;
    Clock::time_point retryAt_{};
};

}  // namespace prometheus
