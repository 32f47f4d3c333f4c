/*
 * Answers the Storage plug-in's sensors: the space of a mounted file system, the read and write
 * rates and busy time of a block device, and a file system's label. Read sends each sensor index
 * to ReadSpace, ReadDevice or ReadLabel, which share Mounts() and Disks(); these parse mountinfo
 * and diskstats again only when the file cache hands out a read with a new time, so the sensors
 * polled in one pass parse each file once. Disks also drops the rate meters of devices in
 * seenDevices_ that left diskstats, so ReadDevice records each device it samples. The space source
 * is made on first use and dropped by Started and Stopping.
 */
#include "Storage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nv2/NV2PlugInTypes.h>
#include <nvsysread/Numbers.h>
#include <nvsysread/Root.h>
#include <nvsysread/Units.h>

namespace storage {

namespace {

constexpr const char* kMountInfoFile = "/proc/self/mountinfo";
constexpr const char* kDiskStatsFile = "/proc/diskstats";
constexpr const char* kByLabelFolder = "/dev/disk/by-label";
constexpr const char* kAuto = "Auto";

constexpr const char* kMountName = "Mount";
constexpr const char* kDeviceName = "Device";

const nvsys::TParamSpec kMount{kMountName, "/", "Mount point of the file system: /, /home, /media/usb ..."};
const nvsys::TParamSpec kDevice{kDeviceName, kAuto,
                                "Block device as /proc/diskstats names it (sda, nvme0n1 ...); Auto: the device "
                                "holding Mount"};
const nvsys::TParamSpec kSizeUnit{nvsys::kUnitName, "GiB", "Unit of the answer: Bytes/KiB/MiB/GiB"};
const nvsys::TParamSpec kRateUnit{nvsys::kUnitName, "KiB/s",
                                  "Unit of the answer: B/s/KiB/s/MiB/s/bit/s/Kbit/s/Mbit/s"};
const nvsys::TParamSpec kSizeDecimal{nvsys::kDecimalName, "-1", nvsys::kDecimalDescription};
const nvsys::TParamSpec kWholeDecimal{nvsys::kDecimalName, "0", nvsys::kDecimalDescription};

// An empty Device parameter counts as Auto, as does "Auto" in any ASCII case.
bool IsAuto(std::string_view text) { return text.empty() || nv::SameTextAscii(text, kAuto); }

// Keeps the text after the last slash ("/dev/sda1" gives "sda1"), or the whole text when it has no
// slash.
std::string BaseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// udev writes unsafe characters of a label as \xHH ("My\x20Disk").
std::string DecodeLabel(std::string_view text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        // i + 3 < size makes sure both hex digits exist before they are read; a backslash without
        // "x" and two hex digits is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            label += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            label += text[i];
        }
    }
    return label;
}

// The Mount parameter as the mount table writes mount points: "/home/" is "/home".
std::string MountOf(const nvsys::TParams& params) {
    std::string mount(params.Get(kMountName));
    while (mount.size() > 1 && mount.back() == '/') mount.pop_back();
    return mount;
}

}  // namespace

// The sensor rows must stay in the order of TStorageSensor, since Read dispatches on the index.
// Label is the only text sensor (kind 1), and it takes no unit or Decimal.
const nvsys::TPlugInSpec kStorageSpec{
    "Storage",
    100,
    470,
    "https://updates.norvane.example/plugins/NV2Gen_Storage.upd",
    {
        {"Programmed By", "Norvane plug-in team"},
        {"Created", "2025"},
        {"Sources", "statvfs, /proc/self/mountinfo, /proc/diskstats"},
        {"Copyright", "Copyright (C) 2025 The Norvane Project"},
    },
    {
        {"Used", 0, {kMount, kSizeUnit, kSizeDecimal}},
        {"Free", 0, {kMount, kSizeUnit, kSizeDecimal}},
        {"Total", 0, {kMount, kSizeUnit, kSizeDecimal}},
        {"Percent Used", 0, {kMount, kWholeDecimal}},
        {"Read Rate", 0, {kDevice, kMount, kRateUnit, kSizeDecimal}},
        {"Write Rate", 0, {kDevice, kMount, kRateUnit, kSizeDecimal}},
        {"Busy Percent", 0, {kDevice, kMount, kWholeDecimal}},
        {"Label", 1, {kMount}},
    },
};

void TNV2GEN_Storage::Started() {
    // Init has made a new file cache. The old space source holds a reference to the old cache, and
    // a read time from the new cache could equal a stored one, so both caches are cleared here.
    space_.reset();
    mountsParsed_ = disksParsed_ = false;
    seenDevices_.clear();
}

void TNV2GEN_Storage::Stopping() { space_.reset(); }

TSpaceSource& TNV2GEN_Storage::Space() {
    // Made on first use, so it is bound to the cache Files() holds at that time.
    if (!space_) space_ = MakeSpaceSource(Files());
    return *space_;
}

const std::vector<TMount>* TNV2GEN_Storage::Mounts() {
    const auto source = Files().Read(kMountInfoFile);
    if (!source.Present()) return nullptr;
    // The flag forces the first parse, even when the cache's time happens to equal the zero that
    // mountsReadAt_ starts with.
    if (!mountsParsed_ || source.ReadAtMs != mountsReadAt_) {
        mounts_ = ParseMountInfo(*source.Text);
        mountsReadAt_ = source.ReadAtMs;
        mountsParsed_ = true;
    }
    return &mounts_;
}

const std::vector<TDiskCounters>* TNV2GEN_Storage::Disks(uint64_t& readAtMs) {
    const auto source = Files().Read(kDiskStatsFile);
    if (!source.Present()) return nullptr;
    if (!disksParsed_ || source.ReadAtMs != disksReadAt_) {
        disks_ = ParseDiskStats(*source.Text);
        disksReadAt_ = source.ReadAtMs;
        disksParsed_ = true;
        // A device that went away starts again from a first sample when it returns.
        for (auto it = seenDevices_.begin(); it != seenDevices_.end();) {
            if (FindDisk(disks_, *it)) {
                ++it;
                continue;
            }
            // These prefixes must match the keys ReadDevice builds, or a returning device would be
            // measured against its old counters.
            for (const char* counter : {"read|", "write|", "busy|"}) Rates().Forget(counter + *it);
            it = seenDevices_.erase(it);
        }
    }
    // Set on cached returns too, so a meter gets the time of the read behind the counters and not
    // the time of the poll.
    readAtMs = source.ReadAtMs;
    return &disks_;
}

nvsys::TReading TNV2GEN_Storage::Read(int32_t sensor, const nvsys::TParams& params) {
    switch (sensor) {
        case ssUsed:
        case ssFree:
        case ssTotal:
        case ssPercentUsed: return ReadSpace(sensor, params);
        case ssReadRate:
        case ssWriteRate:
        case ssBusyPercent: return ReadDevice(sensor, params);
        // ssLabel and any other index end here.
        default: return ReadLabel(params);
    }
}

nvsys::TReading TNV2GEN_Storage::ReadSpace(int32_t sensor, const nvsys::TParams& params) {
    const std::string mountPoint = MountOf(params);
    const std::vector<TMount>* mounts = Mounts();
    if (!mounts) return nvsys::TReading::Missing(std::string("No mount table (") + kMountInfoFile + ")");
    // statvfs of a folder whose disk was removed would answer the disk below it.
    if (!FindMount(*mounts, mountPoint))
        return nvsys::TReading::Missing("Nothing is mounted at \"" + mountPoint + "\" (" + kMountInfoFile + ")");
    std::string why;
    const std::optional<TSpace> space = Space().SpaceOf(mountPoint, why);
    if (!space) return nvsys::TReading::Missing(why);
    if (sensor == ssPercentUsed) return nvsys::TReading::Of(space->PercentUsed());
    const nvsys::TByteUnit unit = ByteUnitOf(params, sensor);
    // Free answers AvailableBytes, not FreeBytes, so blocks that only root may use are not counted
    // as free, as df reports them.
    const uint64_t bytes = sensor == ssUsed   ? space->UsedBytes()
                           : sensor == ssFree ? space->AvailableBytes
                                              : space->TotalBytes;
    return nvsys::TReading::Of(nvsys::InByteUnit(static_cast<double>(bytes), unit));
}

const TDiskCounters* TNV2GEN_Storage::DeviceOf(const nvsys::TParams& params,
                                              const std::vector<TDiskCounters>& disks, std::string& why) {
    const std::string_view device = params.Get(kDeviceName);
    // A named device is looked up directly, and Mount is ignored.
    if (!IsAuto(device)) {
        const TDiskCounters* disk = FindDisk(disks, device);
        if (!disk) why = "No block device \"" + std::string(device) + "\" (" + kDiskStatsFile + ")";
        return disk;
    }
    const std::string mountPoint = MountOf(params);
    const std::vector<TMount>* mounts = Mounts();
    const TMount* mount = mounts ? FindMount(*mounts, mountPoint) : nullptr;
    if (!mount) {
        why = "Nothing is mounted at \"" + mountPoint + "\" (" + kMountInfoFile + ")";
        return nullptr;
    }
    // The mount's device numbers; btrfs and the like report none of their
    // own, but name their device as the source.
    const TDiskCounters* disk = mount->Major != 0 ? FindDisk(disks, mount->Major, mount->Minor) : nullptr;
    if (!disk && mount->Source.rfind("/dev/", 0) == 0) disk = FindDisk(disks, BaseName(mount->Source));
    if (!disk) why = "No block device holds \"" + mountPoint + "\" (" + mount->Source + ")";
    return disk;
}

nvsys::TReading TNV2GEN_Storage::ReadDevice(int32_t sensor, const nvsys::TParams& params) {
    uint64_t readAtMs = 0;
    const std::vector<TDiskCounters>* disks = Disks(readAtMs);
    if (!disks) return nvsys::TReading::Missing(std::string("No disk counters (") + kDiskStatsFile + ")");
    std::string why;
    const TDiskCounters* disk = DeviceOf(params, *disks, why);
    if (!disk) return nvsys::TReading::Missing(why);
    // Registering the device lets Disks forget its meters when it disappears.
    if (std::find(seenDevices_.begin(), seenDevices_.end(), disk->Name) == seenDevices_.end())
        seenDevices_.push_back(disk->Name);

    if (sensor == ssBusyPercent) {
        // Milliseconds busy per second of time, in percent.
        const double busyMsPerSecond = Rates().Sample("busy|" + disk->Name, disk->IoTicksMs, readAtMs);
        // The meter gives milliseconds busy per second, and dividing by 10 gives percent: 500 ms
        // busy in each second reads 50. The clamp keeps the answer within 0 to 100.
        return nvsys::TReading::Of(std::clamp(busyMsPerSecond / 10.0, 0.0, 100.0));
    }
    const bool reading = sensor == ssReadRate;
    const uint64_t sectors = reading ? disk->SectorsRead : disk->SectorsWritten;
    // Each sensor keys its own meter ("read|sda" or "write|sda"), so reading one never moves the
    // other's previous sample.
    const double sectorsPerSecond = Rates().Sample((reading ? "read|" : "write|") + disk->Name, sectors, readAtMs);
    const nvsys::TRateUnit unit = RateUnitOf(params, sensor);
    return nvsys::TReading::Of(
        nvsys::InRateUnit(sectorsPerSecond * static_cast<double>(kDiskStatsSectorBytes), unit));
}

// The file system's label where udev lists one, else its device.
nvsys::TReading TNV2GEN_Storage::ReadLabel(const nvsys::TParams& params) {
    const std::string mountPoint = MountOf(params);
    const std::vector<TMount>* mounts = Mounts();
    if (!mounts) return nvsys::TReading::Missing(std::string("No mount table (") + kMountInfoFile + ")");
    const TMount* mount = FindMount(*mounts, mountPoint);
    if (!mount)
        return nvsys::TReading::Missing("Nothing is mounted at \"" + mountPoint + "\" (" + kMountInfoFile + ")");

    // Starts from the source's name; the device numbers below replace it when diskstats knows
    // them.
    std::string device = mount->Source.rfind("/dev/", 0) == 0 ? BaseName(mount->Source) : std::string();
    uint64_t readAtMs = 0;
    if (const auto* disks = Disks(readAtMs); disks && mount->Major != 0) {
        if (const TDiskCounters* disk = FindDisk(*disks, mount->Major, mount->Minor)) device = disk->Name;
    }
    // The listing comes through the cache, but each link is read from disk below Root(). The first
    // link whose target has the device's name wins.
    if (const std::vector<std::string>* labels = Files().List(kByLabelFolder); labels && !device.empty()) {
        const std::string folder = Files().Root() + kByLabelFolder + "/";
        for (const std::string& link : *labels) {
            std::error_code error;
            const auto target = std::filesystem::read_symlink(folder + link, error);
            if (!error && target.filename() == device) return nvsys::TReading::OfText(DecodeLabel(link));
        }
    }
    // Without a label, or with no known device, the mount's source is the answer.
    return nvsys::TReading::OfText(mount->Source);
}

std::string TNV2GEN_Storage::PickList(int32_t sensor, std::string_view param) {
    if (nv::SameTextAscii(param, kMountName)) {
        std::string choices;
        if (const std::vector<TMount>* mounts = Mounts()) {
            for (const std::string& point : RealMountPoints(*mounts)) {
                // A mount point that contains "|" cannot be offered, because it would split into
                // two choices.
                if (point.find('|') != std::string::npos) continue;  // "|" separates choices
                if (!choices.empty()) choices += '|';
                choices += point;
            }
        }
        // Falls back to "/" so the list is never empty.
        return choices.empty() ? "/" : choices;
    }
    if (nv::SameTextAscii(param, kDeviceName)) {
        // Auto is always the first choice, followed by the disks that IsWatchableDisk accepts.
        std::string choices = kAuto;
        uint64_t readAtMs = 0;
        if (const auto* disks = Disks(readAtMs))
            for (const TDiskCounters& disk : *disks)
                if (IsWatchableDisk(disk)) choices += "|" + disk.Name;
        return choices;
    }
    if (nv::SameTextAscii(param, nvsys::kUnitName))
        return sensor == ssReadRate || sensor == ssWriteRate ? nvsys::kRateUnitChoices : nvsys::kByteUnitChoices;
    // Empty means the parameter is edited as free text.
    return {};
}

}  // namespace storage
