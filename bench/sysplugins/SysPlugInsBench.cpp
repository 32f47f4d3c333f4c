// The system plug-ins against the floor of their work, reading their source
// files once:
// - a poll of one sensor of each plug-in in a new pass (its file read again)
//   against one read of that file (goal: within 1.5x);
// - a pass of 100 mixed memory, network and clock sensors against one read
//   of each file they use (goal: within 1.5x).
//
// The modules are loaded from the bin folder ($NV_BIN_DIR, else ../bin beside
// this program) and reached through DllGetClassObject only; no registry is
// touched. They read the live system.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/timers.h>
#include <nvsysread/FileCache.h>

#include "GoalPairs.h"

namespace {

constexpr GUID kMemoryClsid{0xFC9A9A6C, 0xC45D, 0x4C44, {0x9E, 0xFE, 0xB4, 0x02, 0x46, 0x2F, 0xFB, 0xE5}};
constexpr GUID kNetworkClsid{0x78324429, 0x22FE, 0x4AEF, {0xAA, 0x63, 0x9A, 0x49, 0xEF, 0x83, 0x8C, 0x50}};
constexpr GUID kClockClsid{0xC219BAC1, 0x43B5, 0x43CC, {0xAB, 0xAD, 0x55, 0x7C, 0x7E, 0x61, 0x80, 0xC7}};
enum { kMemoryUsed = 0, kMemoryPercent = 5, kSwapUsed = 6 };
enum { kDownloadRate = 0, kUploadRate = 1, kReceived = 2, kLink = 5 };
enum { kTime = 0, kUptime = 3, kLoad1 = 5, kLoad15 = 7 };

std::filesystem::path BinDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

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

// The first interface of this machine that is not loopback ("lo" when none).
std::string SomeInterface() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        if (n != "lo") return n;
    return "lo";
}

std::vector<std::string> Interfaces() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec))
        names.push_back(entry.path().filename());
    return names;
}

HRESULT Poll(INV2GenPlug* plug, int32_t index, const char* params) {
    const char* name = nullptr;
    const char* text = nullptr;
    uint8_t kind = 0;
    double value = 0;
    const HRESULT hr = plug->Poll(index, params, &name, &kind, &text, &value);
    benchmark::DoNotOptimize(value);
    return hr;
}

struct Sensor {
    INV2GenPlug* plug;
    int32_t index;
    std::string params;
};

struct Plugins {
    PassClock clock;
    nv::ComPtr<INV2GenPlug> memory = CreateFrom("NV2Gen_Memory.so", kMemoryClsid);
    nv::ComPtr<INV2GenPlug> network = CreateFrom("NV2Gen_Network.so", kNetworkClsid);
    nv::ComPtr<INV2GenPlug> clock_ = CreateFrom("NV2Gen_Clock.so", kClockClsid);
    ~Plugins() {
        for (auto* p : {memory.get(), network.get(), clock_.get()}) p->Terminate();
    }
};

// One read of each file, as the floor of a poll.
void ReadOnce(const std::vector<std::string>& files, std::string& buffer) {
    for (const std::string& f : files) {
        if (!nvsys::ReadWholeFile(f, buffer)) buffer.clear();
        benchmark::DoNotOptimize(buffer.data());
    }
}

void PollOneInANewPass(benchmark::State& state, INV2GenPlug* plug, int32_t index, const std::string& params,
                       PassClock& clock) {
    for (auto _ : state) {
        clock.NextPass();
        if (Poll(plug, index, params.c_str()) != S_OK) state.SkipWithError("poll failed");
    }
}

void BM_PollMemoryUsed(benchmark::State& state) {
    Plugins p;
    PollOneInANewPass(state, p.memory.get(), kMemoryUsed, "Unit=MiB|Decimal=0", p.clock);
}
void BM_ReadMeminfo(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) ReadOnce({"/proc/meminfo"}, buffer);
}
void BM_PollNetworkDownloadRate(benchmark::State& state) {
    Plugins p;
    PollOneInANewPass(state, p.network.get(), kDownloadRate, "Interface=" + SomeInterface() + "|Unit=KiB/s",
                      p.clock);
}
void BM_ReadRxBytes(benchmark::State& state) {
    std::string buffer;
    const std::string file = "/sys/class/net/" + SomeInterface() + "/statistics/rx_bytes";
    for (auto _ : state) ReadOnce({file}, buffer);
}
void BM_PollClockLoad1(benchmark::State& state) {
    Plugins p;
    PollOneInANewPass(state, p.clock_.get(), kLoad1, "Decimal=-2", p.clock);
}
void BM_ReadLoadavg(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) ReadOnce({"/proc/loadavg"}, buffer);
}

// 100 sensors as a layout of system panels has them: every memory sensor,
// rates and totals of each interface and of all of them, the link, the time,
// uptime and loads, with their own parameters.
std::vector<Sensor> MixedSensors(Plugins& p) {
    std::vector<Sensor> all;
    const std::vector<std::string> interfaces = Interfaces();
    for (size_t i = 0; all.size() < 100; ++i) {
        const std::string iface = interfaces.empty() ? "Total" : interfaces[i % interfaces.size()];
        switch (i % 10) {
            case 0: all.push_back({p.memory.get(), kMemoryUsed, "Unit=MiB"}); break;
            case 1: all.push_back({p.memory.get(), kMemoryPercent, "Decimal=-1"}); break;
            case 2: all.push_back({p.memory.get(), static_cast<int32_t>(i % 9), "Unit=GiB|Decimal=-2"}); break;
            case 3: all.push_back({p.network.get(), kDownloadRate, "Interface=" + iface + "|Unit=Mbit/s"}); break;
            case 4: all.push_back({p.network.get(), kUploadRate, "Interface=Total|Unit=KiB/s"}); break;
            case 5: all.push_back({p.network.get(), kReceived, "Interface=" + iface + "|Unit=GiB"}); break;
            case 6: all.push_back({p.network.get(), kLink, "Interface=" + iface}); break;
            case 7: all.push_back({p.clock_.get(), kLoad1, ""}); break;
            case 8: all.push_back({p.clock_.get(), kUptime, ""}); break;
            default: all.push_back({p.clock_.get(), kTime, "Format=%H:%M:%S"}); break;
        }
    }
    return all;
}

// What those sensors read: each file once (the speed only of a link that is
// up, as the plug-in reads it).
std::vector<std::string> MixedSensorFiles() {
    std::vector<std::string> files = {"/proc/meminfo", "/proc/loadavg", "/proc/uptime"};
    std::string state;
    for (const std::string& iface : Interfaces()) {
        const std::string base = "/sys/class/net/" + iface;
        for (const char* leaf : {"/type", "/operstate", "/statistics/rx_bytes", "/statistics/tx_bytes"})
            files.push_back(base + leaf);
        if (nvsys::ReadWholeFile(base + "/operstate", state) && state.rfind("up", 0) == 0)
            files.push_back(base + "/speed");
    }
    return files;
}

void BM_PassOf100MixedSensors(benchmark::State& state) {
    Plugins p;
    const std::vector<Sensor> sensors = MixedSensors(p);
    for (auto _ : state) {
        p.clock.NextPass();
        for (const Sensor& s : sensors)
            if (Poll(s.plug, s.index, s.params.c_str()) != S_OK) state.SkipWithError("poll failed");
    }
}
void BM_ReadEachFileOfThePass(benchmark::State& state) {
    std::string buffer;
    const std::vector<std::string> files = MixedSensorFiles();
    for (auto _ : state) {
        ReadOnce(files, buffer);
        // and the listing of the interfaces
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec))
            benchmark::DoNotOptimize(entry.path().c_str());
    }
}

BENCHMARK(BM_PollMemoryUsed);
BENCHMARK(BM_ReadMeminfo);
BENCHMARK(BM_PollNetworkDownloadRate);
BENCHMARK(BM_ReadRxBytes);
BENCHMARK(BM_PollClockLoad1);
BENCHMARK(BM_ReadLoadavg);
BENCHMARK(BM_PassOf100MixedSensors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEachFileOfThePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<nvbench::TGoalPair> pairs{
        {"BM_PollMemoryUsed", "BM_ReadMeminfo"},
        {"BM_PollNetworkDownloadRate", "BM_ReadRxBytes"},
        {"BM_PollClockLoad1", "BM_ReadLoadavg"},
        {"BM_PassOf100MixedSensors", "BM_ReadEachFileOfThePass"}};
    return nvbench::RunAgainstFloors(argc, argv, "a poll in a new pass against reading its file once", pairs);
}
