// Checking a 5 MB layout against reading it. Goal: nmltool check's work
// (parse, the nodes, the elements left out, positions of the problems, and
// letting the tree go) within 2x of reading the same text into a tree,
// headless as nmltool reads, and letting it go. Reading with the tree kept
// (its release untimed, as the document benchmark measures) is shown too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include <nvchecks/LayoutCheck.hpp>
#include <nvdoc/Reader.h>

#include "RatioReporter.h"

namespace {

using namespace nv;

constexpr int kForms = 480;  // about 5 MB

// Forms of ten graphs with two sensors each, as a user builds them; one
// visual in fifty has a parameter the plug-in does not know, one sensor in
// a hundred an update text that is no schedule: a few problems to place.
std::string MakeLayout(int forms) {
    std::string s = "<nml version=\"1.4\">\n  <display>\n";
    char buf[768];
    int visuals = 0, sensors = 0;
    for (int f = 0; f < forms; ++f) {
        std::snprintf(buf, sizeof buf,
                      "    <form name=\"Form %d\">\n      <parameters>\n        <alpha>200</alpha>\n"
                      "        <color>$10%04X</color>\n        <left>%d</left>\n        <top>%d</top>\n"
                      "        <width>300</width>\n        <height>200</height>\n        <show>Yes</show>\n"
                      "        <windowmode>Normal</windowmode>\n      </parameters>\n      <content>\n",
                      f, f, f * 3, f * 2);
        s += buf;
        for (int v = 0; v < 10; ++v, ++visuals) {
            std::snprintf(buf, sizeof buf,
                          "        <!-- visual %d of form %d -->\n        <visual name=\"Graph\">\n"
                          "          <parameters>\n            <Left>%d</Left>\n            <Top>%d</Top>\n"
                          "            <Width>100</Width>\n            <Height>100</Height>\n"
                          "            <Length>30</Length>\n            <Max>100</Max>\n"
                          "            <Background>clSkyBlue</Background>\n            <Color>clRed</Color>\n"
                          "            <Secondary>AVERAGE</Secondary>\n%s"
                          "          </parameters>\n          <content>\n            <text>CPU </text>\n",
                          v, f, v * 10, v * 12, visuals % 50 == 0 ? "            <Caption>Load</Caption>\n" : "");
            s += buf;
            for (int k = 0; k < 2; ++k, ++sensors) {
                std::snprintf(buf, sizeof buf,
                              "            <sensor name=\"CPU Info.Percent Usage\" update=\"%s\" dedicated=\"no\">\n"
                              "              <parameters>\n                <Decimal>%d</Decimal>\n"
                              "                <ProcessorNumber>All</ProcessorNumber>\n              </parameters>\n"
                              "            </sensor>\n",
                              sensors % 100 == 0 ? "Weekly" : k ? "Min30" : "1", k);
                s += buf;
            }
            s += "          </content>\n        </visual>\n";
        }
        s += "      </content>\n    </form>\n";
    }
    s += "  </display>\n  <events>\n    <eventhandler trigger=\"OnMouseLeftDown\">\n"
         "      <action modifier=\"Ctrl\"><execute>run</execute></action>\n    </eventhandler>\n  </events>\n"
         "</nml>\n";
    return s;
}

const std::string& Layout() {
    static const std::string text = MakeLayout(kForms);
    return text;
}

TExInfo Param(const char* name, const char* value) { return TExInfo{name, value, "", 0}; }

// The delivered plug-ins as they describe themselves, without loading them.
struct Installed {
    Installed() {
        TVisPluginDescription graph;
        graph.PluginName = "Graph";
        graph.Parameters = {Param("Length", "30"),     Param("Max", "100"),   Param("Background", "clBlack"),
                            Param("Border", "clGray"), Param("Color", "clLime"), Param("Avg", "clYellow"),
                            Param("Secondary", "NONE")};
        graph.EditorSupport.Available = true;
        graph.EditorSupport.Editors = {{"Background", vekColor, ""},
                                       {"Border", vekColor, ""},
                                       {"Color", vekColor, ""},
                                       {"Avg", vekColor, ""},
                                       {"Secondary", vekPickList, "NONE|AVERAGE|EXTRA"}};
        visuals.Build(std::vector<TVisPluginDescription>{graph});
        TGenPluginDescription cpu;
        cpu.PluginName = "CPU Info";
        cpu.SensorNames = {"Percent Usage", "Total Processes"};
        cpu.SensorParameters = {{Param("Decimal", "0"), Param("ProcessorNumber", "All")}, {Param("Decimal", "0")}};
        TValueEditorAnswers usage;
        usage.Available = true;
        usage.Editors = {{"ProcessorNumber", vekPickList, "All|0|1"}};
        cpu.SensorEditorSupport = {usage, {}};
        generals.Build(std::vector<TGenPluginDescription>{cpu});
        catalog.Visuals = &visuals;
        catalog.Generals = &generals;
        catalog.Forms = &forms;
    }
    TVisEditorSupportList visuals;
    TGenEditorSupportList generals;
    TFormEditorSupportList forms;
    TCheckCatalog catalog;
};

// Freed memory is merged at the allocator's next large request; that work
// belongs to the run before, so it is done untimed.
void SettleFreedMemory() {
    void* p = std::malloc(1 << 20);
    benchmark::DoNotOptimize(p);
    std::free(p);
}

void BM_ReadHeadless(benchmark::State& state) {
    const std::string& text = Layout();
    for (auto _ : state) {
        auto tree = ReadDocumentText(text, TDocumentContext());
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Reading as a tool does it: the tree is let go when the work is done.
void BM_ReadAndRelease(benchmark::State& state) {
    const std::string& text = Layout();
    for (auto _ : state) {
        auto tree = ReadDocumentText(text, TDocumentContext());
        benchmark::DoNotOptimize(tree.get());
        tree.reset();
        state.PauseTiming();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Check(benchmark::State& state) {
    const std::string& text = Layout();
    Installed installed;
    size_t problems = 0;
    for (auto _ : state) {
        // The tree is released inside the check: that is part of its work.
        const std::vector<TProblem> found = CheckLayoutText(text, installed.catalog);
        problems = found.size();
        benchmark::DoNotOptimize(found.data());
        state.PauseTiming();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.counters["problems"] = double(problems);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_ReadHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process, as the document benchmark does.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("layout: %.2f MB, %d forms, %d visuals, %d sensors\n", double(Layout().size()) / 1e6, kForms,
                kForms * 10, kForms * 20);
    nvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Check", "BM_ReadAndRelease", 2, "check / reading the same layout");
    reporter.PrintRatio("BM_Check", "BM_ReadHeadless", 2, "check / reading it, the tree kept");
    benchmark::Shutdown();
    return 0;
}
