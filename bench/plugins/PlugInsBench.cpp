// Poll of the CPU plug-in (goal: under 200 ns, it only copies), one
// measurement tick compared with reading /proc/stat alone (goal: within 3x),
// and one paint of a 100-point graph at 200 x 100 pixels.
//
// The modules are loaded from the bin folder ($NV_BIN_DIR, else ../bin beside
// this program) and reached through DllGetClassObject only; no registry is
// touched.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/gdi.h>
#include <nvplatform/timers.h>

namespace {

// Class IDs handed to each module's DllGetClassObject; a module that does not recognise the ID it
// is given makes CreateFrom throw "no class factory".
constexpr GUID kCpuInfoClsid{0xBC0ED0ED, 0x4443, 0x4FD6, {0x8A, 0x7C, 0xBC, 0xA7, 0x2B, 0x8A, 0x58, 0xC9}};
constexpr GUID kGraphClsid{0x06F41C22, 0xD432, 0x4328, {0x99, 0x99, 0xE2, 0x24, 0x50, 0x2C, 0x30, 0xA4}};

std::filesystem::path BinDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    // /proc/self/exe resolves to this program's file, so the first parent_path gives its folder
    // and the second steps up one level before "bin" is appended.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// Creates an object of the library's class through its own class factory.
template <typename T>
nv::ComPtr<T> CreateFrom(const char* file, const GUID& clsid) {
    const std::string path = (BinDir() / file).string();
    // The handle is never closed, so the code behind every object the module hands out stays
    // mapped; opening the same path again returns the module already loaded.
    void* module = dlopen(path.c_str(), RTLD_NOW);  // stays loaded for the run
    if (!module) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    // A missing symbol gives a null pointer, which the next check treats like a failing call, so
    // both end in the same error.
    auto getClassObject = reinterpret_cast<NvDllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    nv::ComPtr<IClassFactory> factory;
    if (!getClassObject || FAILED(getClassObject(&clsid, &nv_uuidof<IClassFactory>(), factory.putVoid())))
        throw std::runtime_error("no class factory in " + path);
    nv::ComPtr<T> object;
    // No outer object is passed, and T's own interface ID is asked for directly; the factory is
    // released when it leaves scope, while the returned object holds its own reference.
    if (FAILED(factory->CreateInstance(nullptr, nv_uuidof<T>(), object.putVoid())))
        throw std::runtime_error("no object from " + path);
    return object;
}

// Time moves when the benchmark says so.
struct ManualClock {
    // Now reads a static counter, so every ManualClock shares one time; it starts at 1000 and only
    // Tick moves it, always forward.
    static uint64_t Now(void*) { return now; }
    // The requested wake-up time is ignored: timers fire only when Tick calls NvTimersFire.
    static void Wake(void*, uint64_t) {}
    static inline uint64_t now = 1000;
    NvTimerDriver driver{&Now, &Wake, nullptr};
    // The driver is a member, so it lives exactly as long as its registration; the destructor
    // clears it so the timer system never calls into a destroyed clock.
    ManualClock() { NvSetTimerDriver(&driver); }
    ~ManualClock() { NvSetTimerDriver(nullptr); }
    void Tick() {
        // Each tick advances 1000 of the driver's units and then fires whatever timers are due at
        // the new time.
        now += 1000;
        NvTimersFire();
    }
};

// A started CPU plug-in whose timer runs on the manual clock.
struct CpuFixture {
    ManualClock clock;
    // The clock is declared first, so its driver is installed before the plug-in is created and
    // its Init starts a timer; the destructor body calls Terminate before the clock is torn down.
    nv::ComPtr<INV2GenPlug> plug = CreateFrom<INV2GenPlug>("NV2Gen_CPUinfo.so", kCpuInfoClsid);
    CpuFixture() {
        plug->Init();
        // One poll, then two ticks, so the timed loops begin after the plug-in's timer has already
        // run twice rather than on its first call.
        Poll(0, "");
        clock.Tick();
        clock.Tick();
    }
    ~CpuFixture() { plug->Terminate(); }
    HRESULT Poll(int32_t index, const char* params) {
        const char* name = nullptr;
        const char* text = nullptr;
        uint8_t kind = 0;
        double value = 0;
        HRESULT hr = plug->Poll(index, params, &name, &kind, &text, &value);
        // Only the number is kept from the optimiser; the name, kind and text are discarded on
        // return.
        benchmark::DoNotOptimize(value);
        return hr;
    }
};

void BM_PollPercentUsage(benchmark::State& state) {
    CpuFixture cpu;
    // The clock never ticks inside this loop, so every poll returns what the last tick left.
    for (auto _ : state) cpu.Poll(0, "");
}
BENCHMARK(BM_PollPercentUsage);

void BM_PollWithParameters(benchmark::State& state) {
    CpuFixture cpu;
    for (auto _ : state) cpu.Poll(0, "Decimal=-1|ProcessorNumber=All");
}
BENCHMARK(BM_PollWithParameters);

void BM_Tick(benchmark::State& state) {
    CpuFixture cpu;
    // Each iteration is one tick, and with it one run of the plug-in's timer; this is set against
    // BM_ReadProcStat in main.
    for (auto _ : state) cpu.clock.Tick();
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// What every tick needs at least: one read of /proc/stat.
void BM_ReadProcStat(benchmark::State& state) {
    // One 64 KiB buffer is reused, and the read loop continues until end of file, so a longer file
    // is still read completely.
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        int fd = open("/proc/stat", O_RDONLY | O_CLOEXEC);
        ssize_t total = 0, got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0) total += got;
        close(fd);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadProcStat)->Unit(benchmark::kMicrosecond);

void BM_PaintGraph100PointsAt200x100(benchmark::State& state) {
    // 32-bit pixels, so one row is 200 * 4 = 800 bytes, the stride passed next.
    std::vector<uint32_t> pixels(200 * 100);
    HWND window = NvCreateWindow(pixels.data(), 200, 100, 200 * 4);
    HDC dc = GetDC(window);
    {
        // The inner scope releases the graph before the DC and window it painted on.
        auto graph = CreateFrom<INV2VisPlug>("NV2Vis_Graph.so", kGraphClsid);
        graph->Init(dc);
        graph->SetDimensions(0, 0, 200, 100);
        graph->SetConfigString("LENGTH=100|MAX=100|SECONDARY=AVERAGE");
        // (i * 37) % 101 gives 0, 37, 74, 10, 47, …; because 37 and 101 share no factor, the 100
        // values are distinct and neighbouring points jump instead of forming a line.
        for (int i = 0; i < 100; ++i) graph->SetResult(0, "", (i * 37) % 101);
        for (auto _ : state)
            if (graph->Paint() != S_OK) state.SkipWithError("Paint failed");
        graph->Terminate();
    }
    ReleaseDC(window, dc);
    NvDestroyWindow(window);
}
BENCHMARK(BM_PaintGraph100PointsAt200x100)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (ns), the mean when the run is
// repeated. The goals are judged on processor time: on a shared machine the
// wall-clock time also counts the waits for a free core.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double real = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            // Of the aggregates only the mean is kept; median and standard deviation are dropped.
            if (run.run_type == Run::RT_Aggregate && !mean) continue;
            Figure& f = figures[run.run_name.function_name];
            // Single runs overwrite one another until a mean arrives, and once the mean is seen
            // for a function, no later single run replaces it.
            if (mean || !seenMean.count(run.run_name.function_name)) {
                f.real = run.GetAdjustedRealTime() * Scale(run.time_unit);
                f.cpu = run.GetAdjustedCPUTime() * Scale(run.time_unit);
            }
            if (mean) seenMean.insert(run.run_name.function_name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Figure> figures;

private:
    // Converts to nanoseconds; kNanosecond falls to the default factor of 1.
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1;
        }
    }
    std::set<std::string> seenMean;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& f = reporter.figures;
    auto has = [&](const char* name) { return f.count(name) != 0; };
    std::printf("\nGoals (processor time per call; wall-clock in brackets)\n");
    // A benchmark left out, for example by --benchmark_filter, prints no goal line.
    for (const char* poll : {"BM_PollPercentUsage", "BM_PollWithParameters"}) {
        if (!has(poll)) continue;
        const auto& p = f.at(poll);
        std::printf("  %-28s %9.1f ns  (%9.1f ns)  goal under 200 ns: %s\n", poll, p.cpu, p.real,
                    p.cpu < 200 ? "met" : "MISSED");
    }
    if (has("BM_Tick") && has("BM_ReadProcStat")) {
        const auto& tick = f.at("BM_Tick");
        const auto& stat = f.at("BM_ReadProcStat");
        // Compared on processor time: a 30 us tick against a 12 us read gives 2.50x, which meets
        // the goal.
        const double ratio = tick.cpu / stat.cpu;
        std::printf("  %-28s %9.1f us  (%9.1f us)  /proc/stat read %.1f us (%.1f us): %.2fx, goal within 3x: %s\n",
                    "BM_Tick", tick.cpu / 1e3, tick.real / 1e3, stat.cpu / 1e3, stat.real / 1e3, ratio,
                    ratio <= 3 ? "met" : "MISSED");
    }
    if (has("BM_PaintGraph100PointsAt200x100")) {
        const auto& paint = f.at("BM_PaintGraph100PointsAt200x100");
        std::printf("  %-28s %9.1f us  (%9.1f us)\n", "Paint 100 points at 200x100", paint.cpu / 1e3, paint.real / 1e3);
    }
    // The exit status is 0 whether or not the goals were met.
    return 0;
}
