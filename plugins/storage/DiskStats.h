// Block device counters as /proc/diskstats lists them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The kernel counts these in units of 512 bytes whatever the device's sector size.
inline constexpr uint64_t kDiskStatsSectorBytes = 512;

struct TDiskCounters {
    uint32_t Major = 0;
    uint32_t Minor = 0;
    std::string Name;             // "sda", "nvme0n1p2", "dm-0"
    uint64_t SectorsRead = 0;
    uint64_t SectorsWritten = 0;
    uint64_t IoTicksMs = 0;       // milliseconds the device had requests in flight
};

// Every well-formed line, in the file's order (lines with fewer than the 14
// classic fields are skipped).
std::vector<TDiskCounters> ParseDiskStats(std::string_view text);

const TDiskCounters* FindDisk(const std::vector<TDiskCounters>& disks, std::string_view name);
const TDiskCounters* FindDisk(const std::vector<TDiskCounters>& disks, uint32_t major, uint32_t minor);

// Devices a user may want to watch: all but loop and RAM disks.
bool IsWatchableDisk(const TDiskCounters& disk);

}  // namespace storage
