// Readers of the system-wide /proc files behind the performance counters.
// Each parser takes the file's text and answers false for anything it does
// not recognise: the text may come from a fixture, be truncated or be odd.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nvplatform::pdh {

// Jiffies of one stat line: all time, and the part spent idle (idle + iowait).
struct CpuTimes {
    uint64_t total = 0;
    uint64_t idle = 0;
};

struct StatSample {
    CpuTimes all;                                // the "cpu" line
    std::vector<std::pair<uint32_t, CpuTimes>> cpus;  // "cpuN" lines in file order: (N, times)
};

bool parseStat(std::string_view text, StatSample& sample);

// Percent busy between two samples of one line; false when no time passed or
// the counters went backwards.
bool busyPercent(const CpuTimes& before, const CpuTimes& after, double& percent);

// /proc/loadavg: "1.00 0.50 0.25 running/total lastpid". total counts every
// scheduling entity, i.e. every thread of every process.
struct LoadAvg {
    uint64_t tasks = 0;
    uint64_t lastPid = 0;
};
bool parseLoadAvg(std::string_view text, LoadAvg& load);

// /proc/sys/fs/file-nr: "allocated free maximum"; the answer is the number of
// file handles in use.
bool parseFileNr(std::string_view text, uint64_t& handles);

// Reads a whole (small) file; false when it cannot be read or is larger than
// limit bytes.
bool readSmallFile(const std::string& path, std::string& text, size_t limit = 1u << 20);

// Counts the entries of directory whose names are all digits: the processes
// /proc lists. Names only; no entry is opened.
bool countNumericEntries(const std::string& directory, uint64_t& count);

}  // namespace nvplatform::pdh
