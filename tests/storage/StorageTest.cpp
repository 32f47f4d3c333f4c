// The storage plug-in over the fixture trees of a laptop, a server and a
// container: sizes, units, labels, disk rates over two polls, counters that
// go backwards, disks that go away and come back, and the pick lists.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "StorageTestSupport.h"

namespace {

using namespace nvtest;

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// The laptop's statvfs stand-in: fragment size, blocks, free, free to users.
struct Blocks {
    double fragment, blocks, free, available;
    double Total() const { return fragment * blocks; }
    double Used() const { return fragment * (blocks - free); }
    double Available() const { return fragment * available; }
    double Percent() const { return Used() * 100.0 / (Used() + Available()); }
};
constexpr Blocks kLaptopRoot{4096, 60191046, 31052199, 27974231};
constexpr Blocks kLaptopStick{32768, 488448, 365170, 365170};

std::string DiskLine(int major, int minor, const std::string& name, uint64_t sectorsRead, uint64_t sectorsWritten,
                     uint64_t ioTicksMs) {
    return std::to_string(major) + " " + std::to_string(minor) + " " + name + " 100 0 " +
           std::to_string(sectorsRead) + " 50 200 0 " + std::to_string(sectorsWritten) + " 80 0 " +
           std::to_string(ioTicksMs) + " 130 0 0 0 0 0 0\n";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StorageTest : public testing::Test {
protected:
    // A fresh copy of the machine's tree, and the plug-in started on it.
    StartedPlugIn& Start(const std::string& machine) {
        plug.reset();
        tree.reset();
        tree = std::make_unique<SystemRoot>("");
        CopyTree(machine, *tree);
        plug = std::make_unique<StartedPlugIn>(kStorageFile, kStorageClsid);
        return *plug;
    }
    // The laptop's disk counters with sda as given (nvme0n1p3 stays put).
    void WriteLaptopDisks(uint64_t sdaRead, uint64_t sdaWritten, uint64_t sdaTicks, bool withSda = true) const {
        std::string text = DiskLine(259, 2, "nvme0n1p2", 1000, 2000, 300) + DiskLine(259, 3, "nvme0n1p3", 500, 700, 90);
        if (withSda) text += DiskLine(8, 0, "sda", sdaRead, sdaWritten, sdaTicks) + DiskLine(8, 1, "sda1", sdaRead, sdaWritten, sdaTicks);
        tree->Write("proc/diskstats", text);
    }

    std::unique_ptr<SystemRoot> tree;
    std::unique_ptr<StartedPlugIn> plug;
};

TEST_F(StorageTest, DescribesItsSensorsAndTheirParameters) {
    StartedPlugIn& p = Start("laptop");
    const char* text = nullptr;
    ASSERT_EQ(p->GetName(&text), S_OK);
    EXPECT_STREQ(text, "Storage");
    struct Sensor {
        const char* name;
        uint8_t kind;
        std::vector<std::string> params;  // name=default
    };
    const Sensor sensors[] = {
        {"Used", 0, {"Mount=/", "Unit=GiB", "Decimal=-1"}},
        {"Free", 0, {"Mount=/", "Unit=GiB", "Decimal=-1"}},
        {"Total", 0, {"Mount=/", "Unit=GiB", "Decimal=-1"}},
        {"Percent Used", 0, {"Mount=/", "Decimal=0"}},
        {"Read Rate", 0, {"Device=Auto", "Mount=/", "Unit=KiB/s", "Decimal=-1"}},
        {"Write Rate", 0, {"Device=Auto", "Mount=/", "Unit=KiB/s", "Decimal=-1"}},
        {"Busy Percent", 0, {"Device=Auto", "Mount=/", "Decimal=0"}},
        {"Label", 1, {"Mount=/"}},
    };
    int32_t count = -1;
    ASSERT_EQ(p->GetSensorCount(&count), S_OK);
    ASSERT_EQ(count, 8);
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(sensors[i].name);
        uint8_t kind = 0xEE;
        ASSERT_EQ(p->GetSensor(i, &text, &kind), S_OK);
        EXPECT_STREQ(text, sensors[i].name);
        EXPECT_EQ(kind, sensors[i].kind);
        ASSERT_EQ(p->GetDefaultParamCount(i, &count), S_OK);
        std::vector<std::string> params;
        for (int32_t j = 0; j < count; ++j) {
            const char *name = nullptr, *value = nullptr, *description = nullptr;
            ASSERT_EQ(p->GetDefaultParam(i, j, &name, &value, &description), S_OK);
            EXPECT_STRNE(description, "");
            params.push_back(std::string(name) + "=" + value);
        }
        EXPECT_EQ(params, sensors[i].params);
        count = 8;
    }
}

// The pick lists show the real file systems and devices of the machine the
// tree stands for: no kernel interfaces, memory file systems, snaps, bind
// mounts of folders or a container's overlays; the overlay root of a
// container is its disk.
TEST_F(StorageTest, PickListsOfferTheMachinesFileSystemsAndDevices) {
    struct Case {
        const char* machine;
        std::string mounts, devices;
    };
    const Case cases[] = {
        {"laptop", "/|/boot/efi|/home|/media/anna/USB STICK", "Auto|nvme0n1|nvme0n1p1|nvme0n1p2|nvme0n1p3|sda|sda1"},
        {"server", "/|/boot|/var|/srv/data|/srv/archive|/srv/scratch|/srv/db|/mnt/backup",
         "Auto|sda|sdb|sdc|sdd|sde|sdf|sdg|sdh|md0|md1|nvme0n1|nvme0n1p1|nvme1n1|nvme1n1p1|dm-0|dm-1"},
        {"container", "/", "Auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        StartedPlugIn& p = Start(c.machine);
        for (int32_t sensor : {Used, Label}) EXPECT_EQ(p.Editor(sensor, "mount"), std::make_pair(1, c.mounts));
        EXPECT_EQ(p.Editor(ReadRate, "Device"), std::make_pair(1, c.devices));
        EXPECT_EQ(p.Editor(Used, "Unit"), std::make_pair(1, std::string("Bytes|KiB|MiB|GiB")));
        EXPECT_EQ(p.Editor(WriteRate, "Unit"), std::make_pair(1, std::string("B/s|KiB/s|MiB/s|bit/s|Kbit/s|Mbit/s")));
        EXPECT_EQ(p.Editor(Used, "Decimal").first, 0);
    }
}

TEST_F(StorageTest, SizesOfAFileSystemInEveryUnit) {
    StartedPlugIn& p = Start("laptop");
    struct Case {
        int32_t sensor;
        const char* params;
        double expected;
    };
    const Case cases[] = {
        {Total, "Unit=Bytes", kLaptopRoot.Total()},
        {Used, "Unit=Bytes", kLaptopRoot.Used()},
        {Free, "Unit=Bytes", kLaptopRoot.Available()},  // what a user may still write, as df's Available
        {Used, "Unit=KiB|Decimal=-3", kLaptopRoot.Used() / 1024},
        {Used, "Unit=mib|Decimal=-3", std::round(kLaptopRoot.Used() / 1024 / 1024 * 1e3) / 1e3},
        {Used, "Decimal=-6", std::round(kLaptopRoot.Used() / kGiB * 1e6) / 1e6},  // GiB by default
        {Used, "", std::round(kLaptopRoot.Used() / kGiB * 10) / 10},
        {PercentUsed, "Decimal=-6", std::round(kLaptopRoot.Percent() * 1e6) / 1e6},
        {PercentUsed, "", 51},
        // A mount point with a blank, written \040 in the mount table.
        {Total, "Mount=/media/anna/USB STICK|Unit=Bytes", kLaptopStick.Total()},
        {Total, "Mount=/media/anna/USB STICK/|Unit=Bytes", kLaptopStick.Total()},
        {PercentUsed, "Mount=/media/anna/USB STICK|Decimal=-4", std::round(kLaptopStick.Percent() * 1e4) / 1e4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_DOUBLE_EQ(p.Number(c.sensor, c.params), c.expected);
    }
}

// The label a disk tool shows where the file system has one (found through
// the device numbers or the source device), else the mount's source.
TEST_F(StorageTest, LabelNamesTheFileSystem) {
    struct Case {
        const char* machine;
        const char* mount;
        const char* label;
    };
    const Case cases[] = {
        {"laptop", "/media/anna/USB STICK", "USB STICK"},
        {"laptop", "/home", "home"},
        {"laptop", "/", "/dev/nvme0n1p2"},
        {"server", "/var", "var"},               // /dev/mapper/vg0-var is dm-1 by its numbers
        {"server", "/srv/archive", "archive"},   // btrfs has no numbers of its own: its source
        {"server", "/mnt/backup", "backup.example:/export/srv"},
        {"container", "/", "overlay"},
    };
    std::string machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        if (machine != c.machine) Start(machine = c.machine);
        EXPECT_EQ(plug->Text(Label, (std::string("Mount=") + c.mount).c_str()), c.label);
    }
}

// The first poll of a counter answers 0; then the change per second of the
// clock, whatever the time between polls; a counter that went backwards
// answers 0 for that poll and counts on from its new value.
TEST_F(StorageTest, RatesComeFromTwoPollsOfTheCounters) {
    StartedPlugIn& p = Start("laptop");
    WriteLaptopDisks(10000, 20000, 5000);
    const char* sda = "Device=sda|Unit=KiB/s|Decimal=-3";
    EXPECT_EQ(p.Number(ReadRate, sda), 0.0);
    EXPECT_EQ(p.Number(WriteRate, sda), 0.0);
    EXPECT_EQ(p.Number(BusyPercent, "Device=sda"), 0.0);

    // One second: 1 MiB read (2048 sectors of 512 bytes), 2 MiB written, busy a quarter of it.
    WriteLaptopDisks(10000 + 2048, 20000 + 4096, 5000 + 250);
    p.NextPass(1000);
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, sda), 1024.0);
    EXPECT_DOUBLE_EQ(p.Number(WriteRate, sda), 2048.0);
    EXPECT_DOUBLE_EQ(p.Number(BusyPercent, "Device=sda|Decimal=-1"), 25.0);
    // Polled again in the same pass: the same rates, not 0.
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, sda), 1024.0);

    // Two seconds for the same amount: half the rate, in other units.
    WriteLaptopDisks(10000 + 4096, 20000 + 8192, 5000 + 500);
    p.NextPass(2000);
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, "Device=sda|Unit=B/s"), 524288.0);
    EXPECT_DOUBLE_EQ(p.Number(WriteRate, "Device=sda|Unit=Mbit/s|Decimal=-6"), 8.388608);
    EXPECT_DOUBLE_EQ(p.Number(BusyPercent, "Device=sda|Decimal=-1"), 12.5);

    // The counters went backwards (a device re-attached): 0, never a negative rate or a spike.
    WriteLaptopDisks(100, 200, 10);
    p.NextPass(1000);
    EXPECT_EQ(p.Number(ReadRate, sda), 0.0);
    EXPECT_EQ(p.Number(WriteRate, sda), 0.0);
    EXPECT_EQ(p.Number(BusyPercent, "Device=sda"), 0.0);
    WriteLaptopDisks(100 + 1024, 200, 10 + 2000);  // and on from there; busy never above 100
    p.NextPass(1000);
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, sda), 512.0);
    EXPECT_DOUBLE_EQ(p.Number(BusyPercent, "Device=sda"), 100.0);
}

// Device Auto watches the device that holds Mount: found by the mount's
// device numbers, or for btrfs (which has none of its own) by its source.
TEST_F(StorageTest, AutoDeviceIsTheOneHoldingTheMount) {
    StartedPlugIn& p = Start("server");
    const auto line = [](int major, int minor, const char* name, uint64_t read) {
        return DiskLine(major, minor, name, read, 0, 0);
    };
    tree->Write("proc/diskstats", line(253, 0, "dm-0", 0) + line(253, 1, "dm-1", 0) + line(8, 112, "sdh", 0) +
                                     line(9, 1, "md1", 0));
    const char* mounts[] = {"Mount=/|Unit=B/s", "Mount=/var|Unit=B/s", "Mount=/srv/archive|Unit=B/s",
                            "Mount=/srv/data|Unit=B/s"};
    for (const char* m : mounts) EXPECT_EQ(p.Number(ReadRate, m), 0.0) << m;
    tree->Write("proc/diskstats", line(253, 0, "dm-0", 2) + line(253, 1, "dm-1", 4) + line(8, 112, "sdh", 8) +
                                     line(9, 1, "md1", 16));
    p.NextPass(1000);
    const double expected[] = {1024, 2048, 4096, 8192};
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p.Number(ReadRate, mounts[i]), expected[i]) << mounts[i];

    // A network file system has no device to watch.
    const PollAnswer nfs = p.Poll(ReadRate, "Mount=/mnt/backup");
    EXPECT_EQ(nfs.hr, S_OK);
    EXPECT_EQ(nfs.strValue, "n/a");
    EXPECT_EQ(p.LastError(), "No block device holds \"/mnt/backup\" (backup.example:/export/srv)");
}

// A removed USB disk answers "n/a" (a failed poll would switch the sensor
// off for the session) and a value again when it is back; its rates start
// over from a first sample.
TEST_F(StorageTest, ARemovedDiskAnswersNotAvailableUntilItReturns) {
    StartedPlugIn& p = Start("laptop");
    const std::string mountTable = ReadText(tree->path() / "proc/self/mountinfo");
    const char* stick = "Mount=/media/anna/USB STICK|Unit=Bytes";
    const char* sda = "Device=sda|Unit=B/s";
    WriteLaptopDisks(1000, 0, 0);
    EXPECT_DOUBLE_EQ(p.Number(Total, stick), kLaptopStick.Total());
    EXPECT_EQ(p.Number(ReadRate, sda), 0.0);
    WriteLaptopDisks(1002, 0, 0);
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, sda), 1024.0);

    // Unplugged: gone from the mount table and the disk counters.
    std::string without = mountTable;
    without.erase(without.find("701 28 8:1"));
    tree->Write("proc/self/mountinfo", without);
    WriteLaptopDisks(0, 0, 0, false);
    p.NextPass();
    struct Gone {
        int32_t sensor;
        const char* params;
        const char* error;
    };
    const Gone gone[] = {
        {Total, stick, "Nothing is mounted at \"/media/anna/USB STICK\" (/proc/self/mountinfo)"},
        {Label, stick, "Nothing is mounted at \"/media/anna/USB STICK\" (/proc/self/mountinfo)"},
        {ReadRate, sda, "No block device \"sda\" (/proc/diskstats)"},
        {BusyPercent, "Mount=/media/anna/USB STICK", "Nothing is mounted at \"/media/anna/USB STICK\" (/proc/self/mountinfo)"},
    };
    for (const Gone& g : gone) {
        SCOPED_TRACE(g.params);
        const PollAnswer a = p.Poll(g.sensor, g.params);
        EXPECT_EQ(a.hr, S_OK);
        EXPECT_EQ(a.kind, 1);
        EXPECT_EQ(a.strValue, "n/a");
        EXPECT_EQ(p.LastError(), g.error);
    }
    EXPECT_EQ(p.Editor(Used, "Mount").second, "/|/boot/efi|/home");
    // The other disks go on answering.
    EXPECT_DOUBLE_EQ(p.Number(Total, "Unit=Bytes"), kLaptopRoot.Total());

    // Plugged in again, its counters starting from scratch.
    tree->Write("proc/self/mountinfo", mountTable);
    WriteLaptopDisks(10, 0, 0);
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(Total, stick), kLaptopStick.Total());
    EXPECT_EQ(p.Text(Label, stick), "USB STICK");
    EXPECT_EQ(p.Number(ReadRate, sda), 0.0);
    WriteLaptopDisks(14, 0, 0);
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(ReadRate, sda), 2048.0);
}

TEST_F(StorageTest, MissingSourcesSayWhatIsMissing) {
    struct Case {
        const char* machine;
        const char* remove;  // a file of the tree taken away first
        int32_t sensor;
        const char* params;
        const char* error;
    };
    const Case cases[] = {
        {"container", nullptr, ReadRate, "", "No disk counters (/proc/diskstats)"},
        {"container", nullptr, BusyPercent, "Device=vda", "No disk counters (/proc/diskstats)"},
        {"container", "proc/self/mountinfo", Used, "", "No mount table (/proc/self/mountinfo)"},
        {"laptop", nullptr, Used, "Mount=/mnt/nothing", "Nothing is mounted at \"/mnt/nothing\" (/proc/self/mountinfo)"},
        {"laptop", nullptr, WriteRate, "Device=sdz", "No block device \"sdz\" (/proc/diskstats)"},
        {"laptop", "statvfs", Free, "", "Cannot read the file system at / ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.error);
        Start(c.machine);
        if (c.remove) tree->Remove(c.remove);
        const PollAnswer a = plug->Poll(c.sensor, c.params);
        EXPECT_EQ(a.hr, S_OK);
        EXPECT_EQ(a.strValue, "n/a");
        EXPECT_EQ(plug->LastError().substr(0, std::string(c.error).size()), c.error);
    }
    // The container's own disk still answers.
    Start("container");
    EXPECT_DOUBLE_EQ(plug->Number(Total, "Unit=Bytes"), 4096.0 * 25671918);
}

// Lines of a mount table that lack the fields of the format are skipped;
// escapes are decoded; a later mount at the same place hides the earlier.
TEST_F(StorageTest, MountTableEdgeCases) {
    Start("laptop");
    tree->Write("proc/self/mountinfo",
               "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
               "garbage line\n"
               "40 28 8:1 / /media/tab\\011and\\134slash rw - vfat /dev/sda1 rw\n"
               "41 28 8:2 / /mnt/data rw shared:3 master:4 - ext4 /dev/sda2 rw\n"
               "42 41 0:60 / /mnt/data rw - tmpfs tmpfs rw\n"
               "43 28 8:3 / /mnt/short rw\n");
    EXPECT_EQ(plug->Editor(Used, "Mount").second, "/|/media/tab\tand\\slash");
    const PollAnswer hidden = plug->Poll(Label, "Mount=/mnt/data");
    EXPECT_EQ(hidden.strValue, "tmpfs");
}

}  // namespace
