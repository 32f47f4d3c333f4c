// visuals_bench: the Text, Bar and Gauge plug-ins beside the Graph, each
// figure beside its goal.
//
//   1. one paint at 320 x 120 pixels of each, through its interface, against
//      the Graph's paint of a 100-point history at the same size in the same
//      run (goal: at most 1x; they draw less than a history). The Text and
//      the Gauge are also measured without a background of their own
//      (clNone), where each paint first puts back what lay under the last;
//      those figures are for information.
//   2. processor use of an idle layout of 500 of them (50 forms of 10), each
//      fed once a second by a live CPU Info sensor, in an editor session
//      without a display whose clock keeps pace with real time: user +
//      system time over wall time, for the Graph and each of the three in
//      turn (goal under 5 % of one core, as the Graph's).
//
// The modules are loaded from the bin folder ($NV_BIN_DIR, else the build's).
// usage: visuals_bench [--idle-seconds N (default 10, 0 skips)] [benchmark options]
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/gdi.h>
#include <nvsession/EditorSession.hpp>
#include <nvsession/Headless.hpp>

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 120;
constexpr int kForms = 50;
constexpr int kVisualsPerForm = 10;
constexpr double kIdleGoalPercent = 5;

struct TPlugIn {
    const char* Name;
    const char* File;
    GUID Clsid;
};
constexpr TPlugIn kGraph{"Graph", "NV2Vis_Graph.so",
                         {0x06F41C22, 0xD432, 0x4328, {0x99, 0x99, 0xE2, 0x24, 0x50, 0x2C, 0x30, 0xA4}}};
constexpr TPlugIn kText{"Text", "NV2Vis_Text.so",
                        {0x5A655642, 0x7756, 0x4C40, {0xB1, 0xD9, 0x42, 0x33, 0x6B, 0x86, 0xDB, 0x65}}};
constexpr TPlugIn kBar{"Bar", "NV2Vis_Bar.so",
                       {0x596E7AA9, 0x588D, 0x4CAA, {0x86, 0xD5, 0x67, 0x94, 0xD0, 0x40, 0xAE, 0x00}}};
constexpr TPlugIn kGauge{"Gauge", "NV2Vis_Gauge.so",
                         {0x70454D8A, 0xD1E0, 0x4EB1, {0x9F, 0xB2, 0xE9, 0x29, 0x5F, 0x51, 0x80, 0x28}}};
constexpr const TPlugIn* kAll[] = {&kGraph, &kText, &kBar, &kGauge};

fs::path BinDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    return NV_BENCH_BIN_DIR;
}

// An object of the library's class through its own class factory.
nv::ComPtr<INV2VisPlug> CreateFrom(const TPlugIn& plugIn) {
    const std::string path = (BinDir() / plugIn.File).string();
    void* module = dlopen(path.c_str(), RTLD_NOW);  // stays loaded for the run
    if (!module) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    auto getClassObject = reinterpret_cast<NvDllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    nv::ComPtr<IClassFactory> factory;
    if (!getClassObject || FAILED(getClassObject(&plugIn.Clsid, &nv_uuidof<IClassFactory>(), factory.putVoid())))
        throw std::runtime_error("no class factory in " + path);
    nv::ComPtr<INV2VisPlug> object;
    if (FAILED(factory->CreateInstance(nullptr, nv_uuidof<INV2VisPlug>(), object.putVoid())))
        throw std::runtime_error("no object from " + path);
    return object;
}

// ------------------------------------------------------------- 1. one paint

// Paints of one instance at 320 x 120 after its configuration and results.
void PaintLoop(benchmark::State& state, const TPlugIn& plugIn, const std::string& config, bool graphHistory) {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0xFF34506Eu);
    HWND window = NvCreateWindow(pixels.data(), kWidth, kHeight, kWidth * 4);
    HDC dc = GetDC(window);
    {
        auto plug = CreateFrom(plugIn);
        plug->Init(dc);
        plug->SetDimensions(0, 0, kWidth, kHeight);
        plug->SetConfigString(config.c_str());
        if (graphHistory) {
            for (int i = 0; i < 100; ++i) plug->SetResult(0, "", (i * 37) % 101);
        } else {
            plug->SetResult(0, "", 64.5);
        }
        for (auto _ : state)
            if (plug->Paint() != S_OK) state.SkipWithError("Paint failed");
        plug->Terminate();
    }
    ReleaseDC(window, dc);
    NvDestroyWindow(window);
}

struct TPaintCase {
    const TPlugIn* PlugIn;
    std::string Config;
    bool Goal;  // false: measured for information (no background of its own)
};

const std::map<std::string, TPaintCase>& PaintCases() {
    static const std::map<std::string, TPaintCase> cases = {
        {"Graph", {&kGraph, "LENGTH=100|MAX=100|SECONDARY=AVERAGE", false}},
        {"Text", {&kText, "Suffix= %|Decimal=1|Align=Center", true}},
        {"TextOnNone", {&kText, "Suffix= %|Decimal=1|Align=Center|Background=clNone", false}},
        {"Bar", {&kBar, "ShowValue=Yes|Suffix= %", true}},
        {"BarSegments", {&kBar, "Segments=20", true}},
        {"Gauge", {&kGauge, "Suffix= %", true}},
        {"GaugeNeedle", {&kGauge, "Suffix= %|Style=Needle", true}},
        {"GaugeOnNone", {&kGauge, "Suffix= %|Background=clNone", false}},
    };
    return cases;
}

// Keeps each benchmark's processor time per iteration (ns), the mean when
// repeated: on a shared machine wall-clock time also counts waits for a core.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Aggregate && !mean) continue;
            const std::string name = run.run_name.function_name;
            if (mean || !means.count(name)) cpu[name] = run.GetAdjustedCPUTime() * Scale(run.time_unit);
            if (mean) means[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;

private:
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
    std::map<std::string, bool> means;
};

// --------------------------------------------------------- 2. idle layouts

double ProcessSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string GeneratedLayout(const TPlugIn& plugIn) {
    const std::string extra = plugIn.Name == std::string("Text")  ? "<Suffix> %</Suffix>"
                              : plugIn.Name == std::string("Bar") ? "<ShowValue>Yes</ShowValue>"
                                                                  : "";
    std::string nml = "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < kForms; ++f) {
        nml += "    <form name=\"Form" + std::to_string(f) + "\">\n      <parameters><left>" +
               std::to_string(10 + (f % 5) * 340) + "</left><top>" + std::to_string(10 + (f / 5) * 320) +
               "</top><width>330</width><height>310</height><show>Yes</show></parameters>\n      <content>\n";
        for (int v = 0; v < kVisualsPerForm; ++v)
            nml += std::string("        <visual name=\"") + plugIn.Name + "\"><parameters><Left>" +
                   std::to_string((v % 2) * 165) + "</Left><Top>" + std::to_string((v / 2) * 62) +
                   "</Top><Width>160</Width><Height>60</Height>" + extra +
                   "</parameters><content><sensor name=\"CPU Info.Percent Usage\" update=\"1\" dedicated=\"no\"/>"
                   "</content></visual>\n";
        nml += "      </content>\n    </form>\n";
    }
    nml += "  </display>\n</nml>\n";
    return nml;
}

// Per cent of one core over `seconds` of real time, the session's clock
// keeping pace; negative when the layout could not be opened.
double IdlePercent(const TPlugIn& plugIn, const fs::path& folder, int seconds) {
    nvbench::QuietBoxes boxes;
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop(1920, 1200);
    nv::TOptions options;
    nv::TEditorSession session(nv::HeadlessServices(boxes, time, desktop, &options));
    session.LoadPlugIns();
    const fs::path layout = folder / (std::string(plugIn.Name) + ".nml");
    std::ofstream(layout) << GeneratedLayout(plugIn);
    if (!session.OpenDocument(layout) || session.VarMgr().Count() != kForms * kVisualsPerForm) return -1;
    const auto run = [&](int ms) {
        const auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < ms;) {
            done += 100;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(done));
            time.Advance(100);
        }
    };
    run(2000);  // the first passes and the processor measurements settle
    const double cpuStart = ProcessSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    run(seconds * 1000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return (ProcessSeconds() - cpuStart) / wall * 100;
}

int IdleBench(int seconds) {
    char folder[] = "/tmp/visuals_bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("NV_REGISTRY_DIR", folder, 1);
    bool installed = nvbench::InstallPlugIn(BinDir() / "NV2Gen_CPUinfo.so", nv::TPlugInKind::General, "CPU Info");
    for (const TPlugIn* p : kAll)
        installed = installed && nvbench::InstallPlugIn(BinDir() / p->File, nv::TPlugInKind::Visual, p->Name);
    int result = 0;
    if (!installed) {
        std::fprintf(stderr, "the plug-ins are missing in %s\n", BinDir().c_str());
        result = 1;
    } else {
        std::printf("\nIdle layouts of %d visuals, each with a live CPU Info sensor, %d s each:\n",
                    kForms * kVisualsPerForm, seconds);
        for (const TPlugIn* p : kAll) {
            const double percent = IdlePercent(*p, folder, seconds);
            if (percent < 0) {
                std::printf("  %-6s the layout could not be opened\n", p->Name);
                result = 1;
                continue;
            }
            const bool met = percent < kIdleGoalPercent;
            std::printf("  %-6s %5.2f %% of one core (goal under %.0f %%): %s\n", p->Name, percent,
                        kIdleGoalPercent, met ? "met" : "MISSED");
            if (!met) result = 3;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int idleSeconds = 10;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::atoi(argv[++i]);
            if (idleSeconds < 0 || idleSeconds > 3600) {
                std::fprintf(stderr, "--idle-seconds takes 0 to 3600\n");
                return 2;
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = int(rest.size());
    for (const auto& [name, setup] : PaintCases()) {
        const TPlugIn* plugIn = setup.PlugIn;
        const std::string config = setup.Config;
        benchmark::RegisterBenchmark(("BM_Paint320x120/" + name).c_str(), [plugIn, config](benchmark::State& s) {
            PaintLoop(s, *plugIn, config, plugIn == &kGraph);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&restCount, rest.data());
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int result = 0;
    const auto graph = reporter.cpu.find("BM_Paint320x120/Graph");
    if (graph != reporter.cpu.end()) {
        std::printf("\nOne paint at %d x %d (processor time), against the Graph's %.1f us:\n", kWidth, kHeight,
                    graph->second / 1e3);
        for (const auto& [name, ns] : reporter.cpu) {
            if (name == graph->first) continue;
            const double ratio = ns / graph->second;
            const auto found = PaintCases().find(name.substr(name.find('/') + 1));
            const bool goal = found != PaintCases().end() && found->second.Goal;
            std::printf("  %-34s %8.1f us  %.2fx  %s\n", name.c_str(), ns / 1e3, ratio,
                        !goal ? "(no background of its own: for information)"
                        : ratio <= 1 ? "goal at most 1x: met"
                                     : "goal at most 1x: MISSED");
            if (goal && ratio > 1) result = 3;
        }
    }
    if (idleSeconds > 0) result = std::max(result, IdleBench(idleSeconds));
    return result;
}
