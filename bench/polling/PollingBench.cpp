// A polling pass of the variable manager over 10,000 interval items, none due
// and all due, against a trivial in-process plug-in; the limit is a bare loop
// making the same number of virtual Poll calls on that plug-in, with the
// arguments and out-parameters the host passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <nv2/NV2GenInterface.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvpolling/ManualTime.h>
#include <nvpolling/NV2VariableManager.h>

#include "TrivialGenPlug.h"

namespace {

constexpr int kItems = 10000;

const GUID kTrivialClsid{0x0B0B0001, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

// A manager with kItems interval items of `interval` seconds polling the
// trivial plug-in; the manager's timer is stopped, passes are run by hand.
struct Setup {
    explicit Setup(int interval) {
        auto plugin = nv::ComPtr<IUnknown>::attach(nvbench::NewTrivialGenPlug());
        plugins.Add(std::make_unique<nv::TGenPlugIn>(kTrivialClsid, plugin, 0));
        manager = std::make_unique<nv::TVarMgr>(time, time, &plugins, true);
        const std::string updateText = std::to_string(interval);
        for (int i = 0; i < kItems; ++i)
            manager->AddItem("SENSOR#" + std::to_string(i + 1) + "|Trivial.Value", updateText, "", false, "Decimal=1",
                             0, kTrivialClsid);
        manager->PollAll();  // every new item is due in its first pass
    }
    nv::TManualTime time;
    nv::TGenPlugInList plugins;
    std::unique_ptr<nv::TVarMgr> manager;
};

void PerItem(benchmark::State& state) {
    state.counters["per_item"] =
        benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PassNoneDue(benchmark::State& state) {
    Setup setup(1000000000);
    for (auto _ : state) setup.manager->PollAll();
    PerItem(state);
}
BENCHMARK(BM_PassNoneDue);

void BM_PassAllDue(benchmark::State& state) {
    Setup setup(1);
    for (auto _ : state) setup.manager->PollAll();
    PerItem(state);
}
BENCHMARK(BM_PassAllDue);

// The limit: the same number of virtual Poll calls, nothing else.
void BM_BareVirtualCalls(benchmark::State& state) {
    auto plugin = nv::ComPtr<INV2GenPlug>::attach(nvbench::NewTrivialGenPlug());
    INV2GenPlug* p = plugin.get();
    benchmark::DoNotOptimize(p);
    const std::string params = "Decimal=1";
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            const char* name = "";
            const char* str = "";
            uint8_t kind = 0;
            double num = 0;
            benchmark::DoNotOptimize(p->Poll(0, params.c_str(), &name, &kind, &str, &num));
            benchmark::DoNotOptimize(num);
        }
    }
    PerItem(state);
}
BENCHMARK(BM_BareVirtualCalls);

// Keeps each benchmark's time per item for the comparison at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            perItemNs[run.benchmark_name()] = run.GetAdjustedCPUTime() * NsPer(run.time_unit) / kItems;
        }
    }
    std::map<std::string, double> perItemNs;

private:
    static double NsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            default: return 1e9;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ns = reporter.perItemNs;
    if (ns.count("BM_PassNoneDue") && ns.count("BM_PassAllDue") && ns.count("BM_BareVirtualCalls")) {
        double bare = ns["BM_BareVirtualCalls"];
        std::printf("\nCPU time per item over %d items:\n", kItems);
        std::printf("  none due : %6.2f ns (goal under 5 ns)%s\n", ns["BM_PassNoneDue"],
                    ns["BM_PassNoneDue"] < 5 ? "" : "  ** above goal");
        std::printf("  all due  : %6.2f ns = %.2fx the bare call (goal under 3x)%s\n", ns["BM_PassAllDue"],
                    ns["BM_PassAllDue"] / bare, ns["BM_PassAllDue"] / bare < 3 ? "" : "  ** above goal");
        std::printf("  bare call: %6.2f ns (the limit)\n", bare);
    }
    benchmark::Shutdown();
    return 0;
}
