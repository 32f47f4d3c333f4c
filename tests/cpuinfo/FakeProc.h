// A stand-in for /proc in a temporary folder, pointed at by the performance
// counters, whose figures the test sets: processor loads as shares of the
// jiffies added between two samples, tasks, handles and process folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"

namespace nvtest {

class FakeProc {
public:
    // A system of `processors` processors, every figure zero.
    explicit FakeProc(int32_t processors);
    ~FakeProc();  // the counters read the real /proc again
    FakeProc(const FakeProc&) = delete;
    FakeProc& operator=(const FakeProc&) = delete;

    // Adds one sample's worth of jiffies so that the load since the previous
    // sample is `total` percent overall and perProcessor[i] on processor i
    // (100000 jiffies a sample: loads may have three decimals).
    void AddLoad(double total, const std::vector<double>& perProcessor);
    // Tasks of /proc/loadavg, handles in use of file-nr, process folders.
    void SetCounts(uint64_t tasks, uint64_t handles, uint64_t processes);

private:
    struct Times {
        uint64_t busy = 0, idle = 0;
    };
    void WriteStat() const;

    TempDir dir_;
    Times all_;
    std::vector<Times> cpus_;
    uint64_t processes_ = 0;
    uint64_t lastPid_ = 100;
};

}  // namespace nvtest
