// The storage and hardware plug-ins against the floor of their work, reading
// their sources once: a poll of one sensor in a new pass (its sources read
// again) against one read of those sources (goal: within 1.5x).
//
// - Storage Used of "/": the mount table (is "/" still mounted?) and one
//   statvfs call, against reading /proc/self/mountinfo and calling statvfs.
// - Storage Read Rate of the device holding "/": /proc/diskstats, against
//   reading it; with Device Auto also the mount table, against reading both.
// - Hardware Temperature and Battery Percent: the first temperature input of
//   /sys/class/hwmon and the first battery's uevent of this machine; where it
//   has none (a container), of the fixture laptop, read below NV_SYSTEM_ROOT
//   by the plug-in and by the floor alike.
//
// The modules are loaded from the bin folder ($NV_BIN_DIR, else ../bin beside
// this program) and reached through DllGetClassObject only; no registry is
// touched.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/timers.h>
#include <nvsysread/FileCache.h>

#include "GoalPairs.h"

namespace {

namespace fs = std::filesystem;

constexpr GUID kStorageClsid{0xCC6886C0, 0xD85D, 0x489A, {0x80, 0x9F, 0xA2, 0x22, 0xC9, 0xA6, 0x19, 0xA3}};
constexpr GUID kHardwareClsid{0xDB60E7A4, 0x6367, 0x4B87, {0x89, 0x39, 0x4B, 0x5A, 0xB7, 0x84, 0x2F, 0xD6}};
enum { kUsed = 0, kReadRate = 4 };
enum { kTemperature = 0, kBatteryPercent = 4 };

fs::path BinDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// Created after NV_SYSTEM_ROOT is set: Init fixes the root.
nv::ComPtr<INV2GenPlug> CreateFrom(const char* file, const GUID& clsid) {
    const std::string path = (BinDir() / file).string();
    void* module = dlopen(path.c_str(), RTLD_NOW);  // stays loaded for the run
    if (!module) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    auto getClassObject = reinterpret_cast<NvDllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    nv::ComPtr<IClassFactory> factory;
    if (!getClassObject || FAILED(getClassObject(&clsid, &nv_uuidof<IClassFactory>(), factory.putVoid())))
        throw std::runtime_error("no class factory in " + path);
    nv::ComPtr<INV2GenPlug> object;
    if (FAILED(factory->CreateInstance(nullptr, nv_uuidof<INV2GenPlug>(), object.putVoid())))
        throw std::runtime_error("no object from " + path);
    object->Init();
    return object;
}

// The plug-ins' clock: a pass later is one call away.
struct PassClock {
    static uint64_t Now(void*) { return now; }
    static void Wake(void*, uint64_t) {}
    static inline uint64_t now = 1000;
    NvTimerDriver driver{&Now, &Wake, nullptr};
    PassClock() { NvSetTimerDriver(&driver); }
    ~PassClock() { NvSetTimerDriver(nullptr); }
    void NextPass() { now += 1000; }
};

// NV_SYSTEM_ROOT for the lifetime of the object; empty: the live system.
struct RootFor {
    explicit RootFor(const std::string& root) {
        if (root.empty())
            unsetenv("NV_SYSTEM_ROOT");
        else
            setenv("NV_SYSTEM_ROOT", root.c_str(), 1);
    }
    ~RootFor() { unsetenv("NV_SYSTEM_ROOT"); }
};

// Numbers only: a poll that answers "n/a" read nothing to compare.
void PollInNewPasses(benchmark::State& state, INV2GenPlug* plug, int32_t index, const char* params, PassClock& clock) {
    for (auto _ : state) {
        clock.NextPass();
        const char* name = nullptr;
        const char* text = nullptr;
        uint8_t kind = 0;
        double value = 0;
        if (plug->Poll(index, params, &name, &kind, &text, &value) != S_OK || kind != 0) {
            state.SkipWithError("the sensor answered no number");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
}

void ReadOnce(const std::string& file, std::string& buffer) {
    if (!nvsys::ReadWholeFile(file, buffer)) buffer.clear();
    benchmark::DoNotOptimize(buffer.data());
}

// ---- Storage --------------------------------------------------------------

void BM_PollStorageUsed(benchmark::State& state) {
    PassClock clock;
    RootFor live("");
    auto plug = CreateFrom("NV2Gen_Storage.so", kStorageClsid);
    PollInNewPasses(state, plug.get(), kUsed, "Mount=/|Unit=GiB|Decimal=-2", clock);
    plug->Terminate();
}
void BM_ReadMountinfoAndStatvfs(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        ReadOnce("/proc/self/mountinfo", buffer);
        struct statvfs info {};
        benchmark::DoNotOptimize(::statvfs("/", &info));
    }
}

// The /proc/diskstats name of the device holding "/" ("vda"), empty when
// none does (an overlay root).
std::string RootDevice() {
    struct stat info {};
    if (::stat("/", &info) != 0) return {};
    std::string text;
    nvsys::ReadWholeFile("/proc/diskstats", text);
    std::istringstream lines(text);
    unsigned major = 0, minor = 0;
    std::string name, rest;
    while (lines >> major >> minor >> name && std::getline(lines, rest))
        if (major == ::major(info.st_dev) && minor == ::minor(info.st_dev)) return name;
    return {};
}

void PollReadRate(benchmark::State& state, const std::string& params) {
    PassClock clock;
    RootFor live("");
    auto plug = CreateFrom("NV2Gen_Storage.so", kStorageClsid);
    PollInNewPasses(state, plug.get(), kReadRate, params.c_str(), clock);
    plug->Terminate();
}

// A device named: its counters only.
void BM_PollStorageReadRate(benchmark::State& state) {
    const std::string device = RootDevice();
    if (device.empty()) return state.SkipWithError("no block device holds / here");
    PollReadRate(state, "Device=" + device + "|Unit=KiB/s");
}
void BM_ReadDiskstats(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) ReadOnce("/proc/diskstats", buffer);
}

// Device Auto: the mount table finds the device holding the mount.
void BM_PollStorageReadRateAuto(benchmark::State& state) {
    if (RootDevice().empty()) return state.SkipWithError("no block device holds / here");
    PollReadRate(state, "Device=Auto|Mount=/|Unit=KiB/s");
}
void BM_ReadMountinfoAndDiskstats(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        ReadOnce("/proc/self/mountinfo", buffer);
        ReadOnce("/proc/diskstats", buffer);
    }
}

// ---- Hardware -------------------------------------------------------------

// This machine's root if it has a file under folder whose name passes
// `wanted`, else the fixture laptop's; and that file.
struct Source {
    std::string root;  // "" for the live system
    std::string file;  // the full path the floor reads
};

Source FindSource(const std::string& folder, bool (*wanted)(const std::string& name)) {
    const std::string fixture = NV_HARDWARE_FIXTURE;
    for (const std::string& root : {std::string(), fixture}) {
        std::error_code ec;
        // The chip folders are links; their files lie one level down.
        for (const auto& chip : fs::directory_iterator(root + folder, ec))
            for (const auto& entry : fs::directory_iterator(chip.path(), ec))
                if (wanted(entry.path().filename().string())) return {root, entry.path().string()};
    }
    return {fixture, ""};
}

bool IsTemperatureInput(const std::string& name) { return name.rfind("temp", 0) == 0 && name.find("_input") != std::string::npos; }

void BM_PollHardwareTemperature(benchmark::State& state) {
    PassClock clock;
    const Source source = FindSource("/sys/class/hwmon", IsTemperatureInput);
    RootFor root(source.root);
    auto plug = CreateFrom("NV2Gen_Hardware.so", kHardwareClsid);
    state.SetLabel(source.root.empty() ? "this machine" : "fixture laptop");
    PollInNewPasses(state, plug.get(), kTemperature, "Decimal=-1", clock);
    plug->Terminate();
}
void BM_ReadTemperatureInput(benchmark::State& state) {
    const Source source = FindSource("/sys/class/hwmon", IsTemperatureInput);
    std::string buffer;
    for (auto _ : state) ReadOnce(source.file, buffer);
}

// The first battery of the root's power supplies: its uevent.
Source FindBattery() {
    for (const std::string& root : {std::string(), std::string(NV_HARDWARE_FIXTURE)}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root + "/sys/class/power_supply", ec)) {
            std::string type;
            nvsys::ReadWholeFile((entry.path() / "type").string(), type);
            if (type.rfind("Battery", 0) == 0) return {root, (entry.path() / "uevent").string()};
        }
    }
    return {NV_HARDWARE_FIXTURE, ""};
}

void BM_PollHardwareBatteryPercent(benchmark::State& state) {
    PassClock clock;
    const Source source = FindBattery();
    RootFor root(source.root);
    auto plug = CreateFrom("NV2Gen_Hardware.so", kHardwareClsid);
    state.SetLabel(source.root.empty() ? "this machine" : "fixture laptop");
    const std::string params = "Battery=" + fs::path(source.file).parent_path().filename().string();
    PollInNewPasses(state, plug.get(), kBatteryPercent, params.c_str(), clock);
    plug->Terminate();
}
void BM_ReadBatteryUevent(benchmark::State& state) {
    const Source source = FindBattery();
    std::string buffer;
    for (auto _ : state) ReadOnce(source.file, buffer);
}

BENCHMARK(BM_PollStorageUsed);
BENCHMARK(BM_ReadMountinfoAndStatvfs);
BENCHMARK(BM_PollStorageReadRate);
BENCHMARK(BM_ReadDiskstats);
BENCHMARK(BM_PollStorageReadRateAuto);
BENCHMARK(BM_ReadMountinfoAndDiskstats);
BENCHMARK(BM_PollHardwareTemperature);
BENCHMARK(BM_ReadTemperatureInput);
BENCHMARK(BM_PollHardwareBatteryPercent);
BENCHMARK(BM_ReadBatteryUevent);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<nvbench::TGoalPair> pairs{
        {"BM_PollStorageUsed", "BM_ReadMountinfoAndStatvfs"},
        {"BM_PollStorageReadRate", "BM_ReadDiskstats"},
        {"BM_PollStorageReadRateAuto", "BM_ReadMountinfoAndDiskstats"},
        {"BM_PollHardwareTemperature", "BM_ReadTemperatureInput"},
        {"BM_PollHardwareBatteryPercent", "BM_ReadBatteryUevent"}};
    return nvbench::RunAgainstFloors(argc, argv, "a poll in a new pass against reading its sources once", pairs);
}
