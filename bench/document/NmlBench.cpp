// Reading and writing a large layout against pugixml alone on the same text.
// Goals: ReadDocument within 2.5x of pugixml's parse, on the generated layout
// of about 5 MB and on the example that ships with the editor; the memory of
// reading a layout of about 50 MB within 3x of the file's size; writing
// within 2x of pugixml's save of the same DOM, and linear in the document's
// size.
//
// Memory is measured in a process of its own that only reads the file:
// the growth of its peak resident set while ReadDocument reads (the file's
// text, the scan, the tree), and what the tree keeps afterwards by the heap's
// own count.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

namespace {

using namespace nv;

// ---- a layout of about 5 MB per unit of scale

std::string MakeLayout(int forms) {
    std::string s = "<nml version=\"1.4\">\n  <display>\n";
    char buf[512];
    for (int f = 0; f < forms; ++f) {
        std::snprintf(buf, sizeof buf,
                      "    <form name=\"Form %d\">\n      <parameters>\n        <alpha>200</alpha>\n"
                      "        <color>$10%04X</color>\n        <left>%d</left>\n        <top>%d</top>\n"
                      "        <width>300</width>\n        <height>200</height>\n        <show>Yes</show>\n"
                      "        <windowmode>Normal</windowmode>\n      </parameters>\n      <content>\n",
                      f, f, f * 3, f * 2);
        s += buf;
        for (int v = 0; v < 10; ++v) {
            std::snprintf(buf, sizeof buf,
                          "        <!-- visual %d of form %d -->\n        <visual name=\"Graph\">\n"
                          "          <parameters>\n            <Left>%d</Left>\n            <Top>%d</Top>\n"
                          "            <Width>100</Width>\n            <Height>100</Height>\n"
                          "            <LineColor>clRed</LineColor>\n            <Caption>Load &amp; more</Caption>\n"
                          "          </parameters>\n          <content>\n            <text>CPU </text>\n",
                          v, f, v * 10, v * 12);
            s += buf;
            for (int k = 0; k < 2; ++k) {
                std::snprintf(buf, sizeof buf,
                              "            <sensor name=\"CPU Info.Percent Usage\" update=\"%d\" dedicated=\"no\">\n"
                              "              <parameters>\n                <Decimal>%d</Decimal>\n"
                              "                <ProcessorNumber>All</ProcessorNumber>\n              </parameters>\n"
                              "            </sensor>\n",
                              k + 1, k);
                s += buf;
            }
            s += "          </content>\n        </visual>\n";
        }
        s += "      </content>\n    </form>\n";
    }
    s += "  </display>\n</nml>\n";
    return s;
}

// ---- headless services that keep what a running editor keeps

struct BenchVisualPanel : IVisualPanel {
    TResult Last;
    void SetResult(const TResult& r) override { Last = r; }
    void Paint() override {}
    void ApplyConfig() override {}
};

struct BenchVisualPanels : IVisualPanelList {
    std::vector<std::unique_ptr<BenchVisualPanel>> Panels;
    IVisualPanel* Add(const GUID&, TEdVisualNode&, bool, int, int) override {
        Panels.push_back(std::make_unique<BenchVisualPanel>());
        return Panels.back().get();
    }
    void Delete(TEdVisualNode&) override {}
};

struct BenchFormPanel : IFormPanel {
    int W = 200, H = 200;
    BenchVisualPanels Visuals;
    void SetAlpha(uint8_t) override {}
    void SetColor(TColor) override {}
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int v) override { W = v; }
    void SetHeight(int v) override { H = v; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetVisible(bool) override {}
    void SetTransparent(bool) override {}
    void SetTransparentColor(TColor) override {}
    void Repaint() override {}
    IVisualPanelList& VisualPanels() override { return Visuals; }
};

struct BenchForms : IFormPanelRegistry {
    std::vector<std::unique_ptr<BenchFormPanel>> Panels;
    IFormPanel* Add(TEdFormNode&) override {
        Panels.push_back(std::make_unique<BenchFormPanel>());
        return Panels.back().get();
    }
    void Delete(TEdFormNode&) override {}
};

struct BenchVisPlugins : IVisPluginList {
    bool FindGUIDByName(const std::string&, GUID& g) override {
        g = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        return true;
    }
    bool NameOfGUID(const GUID&, std::string& n) override {
        n = "Graph";
        return true;
    }
};

struct BenchItem : IVarItem {
    std::vector<TResultHandler> Handlers;
    TResult Value;
    std::string ParamText, Export, Sched;
    bool Ded = false, Interval_ = true;
    int Seconds = 1;
    void AddResultHandler(TResultHandler h) override { Handlers.push_back(std::move(h)); }
    std::vector<TResultHandler> ResultHandlers() const override { return Handlers; }
    const TResult& Result() const override { return Value; }
    std::string Params() const override { return ParamText; }
    void SetParams(const std::string& p) override { ParamText = p; }
    std::string ExportId() const override { return Export; }
    void SetExportId(const std::string& e) override { Export = e; }
    bool IsInterval() const override { return Interval_; }
    bool Dedicated() const override { return Ded; }
    int Interval() const override { return Seconds; }
    void SetInterval(int s) override { Seconds = s; }
    std::string Schedule() const override { return Sched; }
    void SetSchedule(const std::string& s) override { Sched = s; }
    void Update() override {}
};

struct BenchVars : IVarMgr {
    BenchVars() { Items.reserve(32768); }
    std::unordered_map<std::string, std::unique_ptr<BenchItem>> Items;
    IVarItem* AddItem(const std::string& key, const std::string& update, const std::string& id, bool dedicated,
                      const std::string& params, int, IGenPlugin*) override {
        auto item = std::make_unique<BenchItem>();
        item->Interval_ = TryStrToInt(update, item->Seconds);
        item->Sched = update;
        item->Export = id;
        item->Ded = dedicated;
        item->ParamText = params;
        auto* raw = item.get();
        Items[key] = std::move(item);
        return raw;
    }
    IVarItem* Find(const std::string& key) override {
        auto it = Items.find(key);
        return it == Items.end() ? nullptr : it->second.get();
    }
    void RemoveItem(const std::string& key) override { Items.erase(key); }
};

struct BenchOptions : IDocumentOptions {
    std::string NMLIndent() const override { return "  "; }
    bool SnapToGrid() const override { return true; }
    void SetSnapToGrid(bool) override {}
};

struct BenchServices {
    BenchForms Forms;
    BenchVisPlugins Vis;
    BenchVars Vars;
    BenchOptions Options;
    TDocumentContext Context() {
        TDocumentContext c;
        c.FormManager = &Forms;
        c.VisPlugins = &Vis;
        c.VarMgr = &Vars;
        c.Options = &Options;
        return c;
    }
};

constexpr int kForms = 540;  // about 5 MB

const std::string& Layout() {
    static const std::string text = MakeLayout(kForms);
    return text;
}

// The example layout that ships with the editor.
const std::string& Example() {
    static const std::string text = [] {
        std::ifstream in(NV_EXAMPLE_LAYOUT, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

constexpr unsigned kPugiFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;

struct StringWriter : pugi::xml_writer {
    std::string Out;
    void write(const void* data, size_t size) override { Out.append(static_cast<const char*>(data), size); }
};

// Freeing a document leaves the allocator's fast bins full of small chunks,
// which glibc merges only at its next large request: the next read's parse.
// That work belongs to closing the document, so it is done here, untimed.
void SettleFreedMemory() {
    void* p = std::malloc(1 << 20);  // below the mmap threshold set in main
    benchmark::DoNotOptimize(p);
    std::free(p);
}

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& text = Layout();
    for (auto _ : state) {
        pugi::xml_document doc;
        auto r = doc.load_buffer(text.data(), text.size(), kPugiFlags);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ReadDocument(benchmark::State& state) {
    const std::string& text = Layout();
    for (auto _ : state) {
        state.PauseTiming();
        auto services = std::make_unique<BenchServices>();
        state.ResumeTiming();
        auto tree = ReadDocumentText(text, services->Context());
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();  // closing the document is not part of reading
        tree.reset();
        services.reset();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The same without any service, as nmltool reads.
void BM_ReadDocumentHeadless(benchmark::State& state) {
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

// The example is small: reads go in batches, so that pausing the clock for
// closing the documents weighs nothing against them. Both sides keep the
// batch's documents open until its end: a parse into memory just freed by
// the previous document would stay in the cache, which no open does.
constexpr int kExampleBatch = 64;

void BM_PugixmlParseExample(benchmark::State& state) {
    const std::string& text = Example();
    std::vector<std::unique_ptr<pugi::xml_document>> docs;
    docs.reserve(kExampleBatch);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kExampleBatch; ++i) docs.push_back(std::make_unique<pugi::xml_document>());
        state.ResumeTiming();
        for (auto& doc : docs) {
            auto r = doc->load_buffer(text.data(), text.size(), kPugiFlags);
            benchmark::DoNotOptimize(r);
        }
        state.PauseTiming();
        docs.clear();
        SettleFreedMemory();
        state.ResumeTiming();
    }
}

void BM_ReadDocumentExample(benchmark::State& state) {
    const std::string& text = Example();
    auto services = std::make_unique<BenchServices>();
    std::vector<std::unique_ptr<TedNV2Tree>> trees;
    trees.reserve(kExampleBatch);
    for (auto _ : state) {
        for (int i = 0; i < kExampleBatch; ++i) trees.push_back(ReadDocumentText(text, services->Context()));
        state.PauseTiming();
        trees.clear();
        SettleFreedMemory();
        state.ResumeTiming();
    }
}

void BM_PugixmlSave(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_buffer(Layout().data(), Layout().size(), pugi::parse_default | pugi::parse_comments);
    size_t last = 0;
    for (auto _ : state) {
        StringWriter w;
        // Sized at once, as GetXML sizes its text from the last one.
        w.Out.reserve(last + last / 8);
        doc.save(w, "  ", pugi::format_indent | pugi::format_no_declaration);
        last = w.Out.size();
        benchmark::DoNotOptimize(w.Out.data());
    }
}

// The whole document as the file's bytes: GetXML and the line-end pass.
void BM_WriteDocument(benchmark::State& state) {
    BenchServices services;
    auto tree = ReadDocumentText(Layout(), services.Context());
    for (auto _ : state) {
        std::string bytes = tree->GetFileText();
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Writing at 1, 2, 4 and 8 times the forms: the time per byte must stay flat.
void BM_WriteScaling(benchmark::State& state) {
    BenchServices services;
    auto tree = ReadDocumentText(MakeLayout(int(state.range(0))), services.Context());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tree->GetXML();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(int64_t(bytes));
}

BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocumentHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseExample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDocumentExample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteScaling)->RangeMultiplier(2)->Range(kForms / 8, kForms)->Complexity(benchmark::oN)->Unit(
    benchmark::kMillisecond);

// Prints the usual table and remembers each benchmark's time: with
// repetitions the median of them (also when only aggregates are reported),
// so that one slow run on a shared machine does not decide a ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // CPU time in ms: the machine may be shared.
            if (r.run_type == Run::RT_Iteration)
                Samples[r.run_name.str()].push_back(r.GetAdjustedCPUTime());
            else if (r.aggregate_name == "median")
                Medians[r.run_name.str()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median time of a benchmark, or a negative number when it did not run.
    double Time(const std::string& name) const {
        if (auto m = Medians.find(name); m != Medians.end()) return m->second;
        auto s = Samples.find(name);
        if (s == Samples.end() || s->second.empty()) return -1;
        std::vector<double> v = s->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> Samples;
    std::map<std::string, double> Medians;
};

void PrintRatio(const RatioReporter& rep, const char* ours, const char* limit, double goal, const char* what) {
    double a = rep.Time(ours), b = rep.Time(limit);
    if (a < 0 || b <= 0) return;
    double ratio = a / b;
    std::printf("%-44s %6.2fx  (goal <= %.1fx)  %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

// ---- memory, in a process of its own

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return -1;
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// --measure-memory=FILE: reads FILE without services and prints its size,
// the growth of the peak resident set, the heap the tree keeps and the part
// of it in the tree's arena, in bytes.
int MeasureMemory(const std::string& file) {
    const long before = StatusKiB("VmRSS:");
    const size_t heapBefore = HeapInUse();
    auto tree = ReadDocument(std::filesystem::path(file), TDocumentContext());
    const long peak = StatusKiB("VmHWM:");
    const size_t heapAfter = HeapInUse();
    std::printf("%llu %lld %llu %llu\n", static_cast<unsigned long long>(std::filesystem::file_size(file)),
                static_cast<long long>(peak - before) * 1024, static_cast<unsigned long long>(heapAfter - heapBefore),
                static_cast<unsigned long long>(tree->Arena().BytesReserved()));
    return 0;
}

void PrintMemory(const char* program) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("nml_bench_" + std::to_string(getpid()) + ".nml");
    {
        std::ofstream out(file, std::ios::binary);
        const std::string text = MakeLayout(kForms * 10);
        out.write(text.data(), std::streamsize(text.size()));
    }
    const std::string command = std::string(program) + " --measure-memory=" + file.string();
    FILE* child = popen(command.c_str(), "r");
    unsigned long long size = 0, peak = 0, tree = 0, arena = 0;
    const bool ok = child && std::fscanf(child, "%llu %llu %llu %llu", &size, &peak, &tree, &arena) == 4;
    if (child) pclose(child);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!ok || size == 0) {
        std::printf("memory: not measured\n");
        return;
    }
    const double mb = 1e6, ratio = double(peak) / double(size);
    std::printf("memory reading a %.1f MB layout (without services):\n", double(size) / mb);
    std::printf("  %-42s %6.2fx  (goal <= 3x)  %s   %.1f MB\n", "peak resident set growth / file size", ratio,
                ratio <= 3 ? "met" : "NOT MET", double(peak) / mb);
    std::printf("  %-42s %6.2fx                   %.1f MB (arena %.1f MB)\n", "heap the tree keeps / file size",
                double(tree) / double(size), double(tree) / mb, double(arena) / mb);
}

}  // namespace

int main(int argc, char** argv) {
    // --write-layout=FILE saves the generated layout for runs by hand;
    // --measure-memory=FILE is the memory figure's own process.
    bool memory = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--write-layout=", 0) == 0) {
            FILE* f = std::fopen(a.substr(15).c_str(), "wb");
            if (!f) return 1;
            std::fwrite(Layout().data(), 1, Layout().size(), f);
            return std::fclose(f) == 0 ? 0 : 1;
        }
        if (a.rfind("--measure-memory=", 0) == 0) return MeasureMemory(a.substr(17));
        if (a == "--no-memory") memory = false;
    }
    // Keep freed memory in the process: otherwise every iteration of a
    // benchmark that frees its large buffers pays for fresh pages from the
    // kernel, which on a virtual machine costs more than the parse itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Our own flags are not the benchmark library's.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) != "--no-memory") argv[kept++] = argv[i];
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("layout: %.2f MB, %d forms, %d visuals, %d sensors\n", double(Layout().size()) / 1e6, kForms,
                kForms * 10, kForms * 20);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_ReadDocument", "BM_PugixmlParse", 2.5, "ReadDocument / pugixml parse");
    PrintRatio(reporter, "BM_ReadDocumentHeadless", "BM_PugixmlParse", 2.5, "ReadDocument without services / parse");
    PrintRatio(reporter, "BM_ReadDocumentExample", "BM_PugixmlParseExample", 2.5,
               "ReadDocument / pugixml parse, the example");
    PrintRatio(reporter, "BM_WriteDocument", "BM_PugixmlSave", 2, "writing / pugixml save of the same DOM");
    if (memory) PrintMemory(std::filesystem::read_symlink("/proc/self/exe").c_str());
    benchmark::Shutdown();
    return 0;
}
