// TNV2GEN_Storage: the general plug-in for disks: size, use and free space of
// a mounted file system (statvfs, /proc/self/mountinfo) and the read and
// write rates and busy time of a block device (/proc/diskstats).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nvsysread/SystemPlugIn.h>

#include "DiskStats.h"
#include "MountTable.h"
#include "SpaceSource.h"

namespace storage {

extern const nvsys::TPlugInSpec kStorageSpec;

// Sensor numbers, in the order of the table.
enum TStorageSensor : int32_t {
    ssUsed,
    ssFree,
    ssTotal,
    ssPercentUsed,
    ssReadRate,
    ssWriteRate,
    ssBusyPercent,
    ssLabel,
};

class TNV2GEN_Storage final : public nvsys::TSystemPlugIn {
public:
    TNV2GEN_Storage() : TSystemPlugIn(kStorageSpec) {}

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;
    std::string PickList(int32_t sensor, std::string_view param) override;
    void Started() override;
    void Stopping() override;

private:
    // The mount table and disk counters of this pass, parsed once per read
    // of their file; null when the file is missing.
    const std::vector<TMount>* Mounts();
    const std::vector<TDiskCounters>* Disks(uint64_t& readAtMs);
    TSpaceSource& Space();

    nvsys::TReading ReadSpace(int32_t sensor, const nvsys::TParams& params);
    nvsys::TReading ReadDevice(int32_t sensor, const nvsys::TParams& params);
    nvsys::TReading ReadLabel(const nvsys::TParams& params);
    // The device the Device parameter names, or with "Auto" the one holding
    // Mount; null with why set when there is none now.
    const TDiskCounters* DeviceOf(const nvsys::TParams& params, const std::vector<TDiskCounters>& disks,
                                  std::string& why);

    std::unique_ptr<TSpaceSource> space_;
    std::vector<TMount> mounts_;
    uint64_t mountsReadAt_ = 0;
    bool mountsParsed_ = false;
    std::vector<TDiskCounters> disks_;
    uint64_t disksReadAt_ = 0;
    bool disksParsed_ = false;
    std::vector<std::string> seenDevices_;  // devices with rate meters, forgotten when they go
};

}  // namespace storage
