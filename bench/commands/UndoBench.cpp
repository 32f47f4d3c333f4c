// undo_bench: Delete of one visual object, its undo and its redo, on the
// generated layout of 50 forms x 10 graphs and on one of 500 forms x 10
// graphs; each the median of single operations. Goals: an undo costs at most
// twice its command, and each figure stays within 1.5x between the two
// layouts (the cost follows what changed, not the document). Then the memory
// of 100 steps of history on the larger layout: the history's own count (the
// parked panels of the deleted visuals included) and the growth of the
// resident set.
//
// The delivered plug-ins are registered in a registry of the program's own
// (a temporary folder), as an installer would register them.
//
// usage: undo_bench [--repetitions N] [--bin-dir DIR]
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nvcommands/EditorCommands.hpp>

#include "BenchSupport.h"
#include "CommandSession.h"
#include <nvplatform/Registry.hpp>
#include <nvplugins/PlugInRegistry.h>
#include <nvsession/Headless.hpp>

namespace fs = std::filesystem;

namespace {

// Builds a registry folder and two generated layout files in a temporary directory, then drives
// command sessions over them. Measure times Delete, Undo and Redo of one selected visual per
// repetition and ends each with a second Undo, so every repetition starts from the same tree. main
// compares the medians of the two layouts, and HistoryMemory keeps 100 Deletes on the stack of a
// fresh session to read its size and the growth of the resident set. The temporary directory is
// removed after the try block, whether or not a std::exception was caught.
constexpr int kVisualsPerForm = 10;

// Forms lie in rows of ten, 190 apart across and 210 down: f = 22 writes "Form 23" at left 5 +
// 2*190 = 385, top 5 + 2*210 = 425; visuals sit two to a row, so v = 7 is at left 95, top 5 + 3*40
// = 125.
void WriteLayout(const fs::path& file, int forms) {
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < forms; ++f) {
        out << "    <form name=\"Form " << f + 1 << "\">\n      <parameters>\n"
            << "        <left>" << 5 + (f % 10) * 190 << "</left>\n        <top>" << 5 + (f / 10) * 210 << "</top>\n"
            << "        <width>185</width>\n        <height>205</height>\n        <show>Yes</show>\n"
            << "      </parameters>\n      <content>\n";
        // Each visual holds one sensor, so the 500-form layout has 5000 visuals and 5000 sensors.
        for (int v = 0; v < kVisualsPerForm; ++v)
            out << "        <visual name=\"Graph\">\n          <parameters>\n"
                << "            <Left>" << 5 + (v % 2) * 90 << "</Left>\n            <Top>" << 5 + (v / 2) * 40
                << "</Top>\n            <Width>85</Width>\n            <Height>35</Height>\n"
                << "            <Length>30</Length>\n            <Max>100</Max>\n          </parameters>\n"
                << "          <content>\n            <sensor name=\"CPU Info.Percent Usage\" update=\"1\" "
                   "dedicated=\"no\">\n              <parameters>\n                <Decimal>0</Decimal>\n"
                   "              </parameters>\n            </sensor>\n          </content>\n        </visual>\n";
        out << "      </content>\n    </form>\n";
    }
    out << "  </display>\n</nml>\n";
}

// Parses the VmRSS line with atol past its six-character field name, skipping the spaces before
// the number; returns 0 when no such line is found.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Figures {
    double Delete = 0, Undo = 0, Redo = 0;  // microseconds
};

using Session = nvbench::CommandSession;

// Casts without checking: form must index a form node of the display and index must be below
// kVisualsPerForm in that form's content.
nv::TEdVisualNode& Visual(const Session& s, int form, int index) {
    auto* f = static_cast<nv::TEdFormNode*>(s.session->Tree().GetDisplayNode()->GetChild(form));
    return *static_cast<nv::TEdVisualNode*>(f->GetContent()->GetChild(index));
}

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The Redo is timed right after its Undo, and the final untimed Undo brings the visual back before
// the next selection. With 50 forms, r = 40 selects form (40*37) % 50 = 30, visual 0.
Figures Measure(const fs::path& layout, int forms, int repetitions) {
    Session s;
    if (!s.session->OpenDocument(layout)) throw std::runtime_error("cannot open " + layout.string());
    std::vector<double> del, undo, redo;
    for (int r = 0; r < repetitions; ++r) {
        // A different visual each time, spread over the whole layout.
        const int form = (r * 37) % forms, index = r % kVisualsPerForm;
        s.session->Selection().Select(Visual(s, form, index));
        // Only the three commands fall between clock reads; selecting the visual is left out of
        // the figures.
        const auto t0 = Clock::now();
        s.commands->Delete();
        const auto t1 = Clock::now();
        s.commands->Undo();
        const auto t2 = Clock::now();
        s.commands->Redo();
        const auto t3 = Clock::now();
        s.commands->Undo();
        del.push_back(Micros(t0, t1));
        undo.push_back(Micros(t1, t2));
        redo.push_back(Micros(t2, t3));
    }
    // Medians, so that one slow operation does not move a figure.
    return {nvbench::Median(del), nvbench::Median(undo), nvbench::Median(redo)};
}

// Nothing is undone here, so all 100 deleted visuals stay on the stack. Because 7 and the form
// count 500 share no factor, the 100 steps hit 100 different forms, and no index is shifted by an
// earlier delete in the same form.
void HistoryMemory(const fs::path& layout, int forms) {
    Session s;
    if (!s.session->OpenDocument(layout)) throw std::runtime_error("cannot open " + layout.string());
    // Read after the document is open, so the growth counts the deletes and their history, not the
    // layout.
    const long before = ResidentKiB();
    for (int step = 0; step < 100; ++step) {
        s.session->Selection().Select(Visual(s, (step * 7) % forms, step % 5));
        s.commands->Delete();
    }
    const long after = ResidentKiB();
    const nv::TUndoStack& stack = s.commands->History().Stack();
    std::printf("3. 100 steps of history (Delete of one visual each) on %d forms x %d graphs:\n", forms,
                kVisualsPerForm);
    std::printf("   history holds %zu steps, %.1f KiB by its own count; resident set grew by %ld KiB\n",
                stack.Count(), double(stack.Bytes()) / 1024.0, after - before);
    std::printf("   (each step keeps the deleted visual's panel with its plug-in instance for the undo;\n"
                "    its sensor items were released)\n");
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 200;
    fs::path binDir = NV_BENCH_BIN_DIR;
    // Flags are read in pairs; a trailing flag without a value is ignored, and an unknown flag
    // skips the word after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // A value that is not a number gives 0 from atoi and so the floor of 5.
        if (flag == "--repetitions") repetitions = std::max(5, std::atoi(argv[i + 1]));
        else if (flag == "--bin-dir") binDir = argv[i + 1];
    }
    // The process id keeps runs started at the same time from sharing a folder.
    const fs::path temp = fs::temp_directory_path() / ("undo_bench." + std::to_string(getpid()));
    fs::create_directories(temp / "registry");
    // Set, replacing any inherited value, before the plug-ins are installed and before any session
    // is created.
    setenv("NV_REGISTRY_DIR", (temp / "registry").c_str(), 1);
    int status = 0;
    try {
        if (!nvbench::InstallPlugIn(binDir / "NV2Gen_CPUinfo.so", nv::TPlugInKind::General, "CPU Info") ||
            !nvbench::InstallPlugIn(binDir / "NV2Vis_Graph.so", nv::TPlugInKind::Visual, "Graph"))
            throw std::runtime_error("cannot register the delivered plug-ins in " + binDir.string());
        const fs::path small = temp / "forms-50x10.nml", large = temp / "forms-500x10.nml";
        WriteLayout(small, 50);
        WriteLayout(large, 500);
        const Figures a = Measure(small, 50, repetitions);
        const Figures b = Measure(large, 500, repetitions);
        std::printf("1. Delete of one visual object, median of %d (microseconds)\n", repetitions);
        std::printf("   %-22s %10s %10s %10s\n", "layout", "delete", "undo", "redo");
        std::printf("   %-22s %10.1f %10.1f %10.1f\n", "50 x 10 graphs", a.Delete, a.Undo, a.Redo);
        std::printf("   %-22s %10.1f %10.1f %10.1f\n", "500 x 10 graphs", b.Delete, b.Undo, b.Redo);
        // Both layouts must meet the goal for it to count as met.
        const bool undoCheap = a.Undo <= 2 * a.Delete && b.Undo <= 2 * b.Delete;
        // Each ratio is taken both ways so a drop counts like a growth: delete at 10 µs on the
        // small layout and 20 µs on the large, or 20 and 10, both give 2.0.
        const double spread = std::max({b.Delete / a.Delete, b.Undo / a.Undo, b.Redo / a.Redo,
                                        a.Delete / b.Delete, a.Undo / b.Undo, a.Redo / b.Redo});
        std::printf("2. undo / delete: %.2f and %.2f (goal: at most 2) %s\n", a.Undo / a.Delete, b.Undo / b.Delete,
                    undoCheap ? "met" : "MISSED");
        std::printf("   largest ratio between the layouts: %.2f (goal: at most 1.5) %s\n", spread,
                    spread <= 1.5 ? "met" : "MISSED");
        HistoryMemory(large, 500);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "undo_bench: %s\n", e.what());
        status = 1;
    }
    // The error_code overload keeps a failed removal from throwing after status is decided.
    std::error_code ec;
    fs::remove_all(temp, ec);
    return status;
}
