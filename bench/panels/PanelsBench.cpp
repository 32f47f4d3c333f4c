// panels_bench: opening and closing a layout of N small forms, N from 10,000
// to 80,000, headless (each form gets its panel from the form-panel
// registry, and gives it back when the layout closes). Goal: the time per
// form of closing (and of opening) at 80,000 forms stays within 2x of the
// time per form at 10,000, i.e. both grow linearly with the forms.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <nvsession/Headless.hpp>

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmallest = 10000;
constexpr int kLargest = 80000;

fs::path Folder() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/panels_bench.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made ? fs::path(made) : fs::temp_directory_path();
    }();
    return folder;
}

// N forms of 8 by 8 pixels (a panel keeps a picture of its size).
fs::path Layout(int forms) {
    const fs::path file = Folder() / ("forms-" + std::to_string(forms) + ".nml");
    if (fs::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < forms; ++f)
        out << "    <form name=\"F" << f << "\"><parameters><left>" << f % 1000 << "</left><top>" << f / 1000
            << "</top><width>8</width><height>8</height></parameters><content></content></form>\n";
    out << "  </display>\n</nml>\n";
    return file;
}

struct Session {
    nvbench::QuietBoxes boxes;
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop{1920, 1080};
    nv::TOptions options;
    nv::TEditorSession session{nv::HeadlessServices(boxes, time, desktop, &options)};
};

std::map<std::string, double> g_perForm;  // microseconds per form, by benchmark and size

void Record(benchmark::State& state, const char* what, double seconds) {
    state.counters["us_per_form"] = seconds * 1e6 / double(state.range(0));
    g_perForm[std::string(what) + "/" + std::to_string(state.range(0))] = seconds * 1e6 / double(state.range(0));
}

void BM_OpenForms(benchmark::State& state) {
    const fs::path file = Layout(int(state.range(0)));
    Session s;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.session.OpenDocument(file);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        state.PauseTiming();
        s.session.NewDocument();
        state.ResumeTiming();
    }
    Record(state, "open", total / double(state.iterations()));
}

void BM_CloseForms(benchmark::State& state) {
    const fs::path file = Layout(int(state.range(0)));
    Session s;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.session.OpenDocument(file);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s.session.NewDocument();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    Record(state, "close", total / double(state.iterations()));
}

BENCHMARK(BM_OpenForms)->RangeMultiplier(2)->Range(kSmallest, kLargest)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_CloseForms)->RangeMultiplier(2)->Range(kSmallest, kLargest)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

void PrintGrowth(const char* what) {
    const auto small = g_perForm.find(std::string(what) + "/" + std::to_string(kSmallest));
    const auto large = g_perForm.find(std::string(what) + "/" + std::to_string(kLargest));
    if (small == g_perForm.end() || large == g_perForm.end() || small->second <= 0) return;
    const double growth = large->second / small->second;
    std::printf("%s: time per form at %d forms / at %d forms %6.2fx  (goal <= 2x)  %s\n", what, kLargest, kSmallest,
                growth, growth <= 2 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    // A registry of the program's own: nothing of the user's is read.
    setenv("NV_REGISTRY_DIR", (Folder() / "registry").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintGrowth("open");
    PrintGrowth("close");
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    return 0;
}
