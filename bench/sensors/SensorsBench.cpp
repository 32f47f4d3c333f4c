// sensors_bench: the sensor listing and the plug-in palette, each figure
// beside its goal.
//
//   1. the sensor listing's processor cost while visible, on top of polling
//      itself: a generated layout of 40 forms of 10 graphs with 10 CPU Info
//      sensors each (4,000 sensors) is polled once a second on a manual
//      clock; the processor time of a number of passes (with the events they
//      cause handled, painting included) is taken with the listing hidden and
//      then shown. The difference per pass is the listing's cost per second;
//      goal under 5 % of one core.
//   2. the palette's fill with 50 installed plug-ins (each class registered
//      with a real library, whose icon is read): Fill then Clear, the mean of
//      a number of rounds; goal under 100 ms, a showing that feels instant.
//
// Runs headless (QT_QPA_PLATFORM=offscreen unless the caller set a platform),
// in a registry folder of its own.
//
// usage: sensors_bench [--passes N] [--bin-dir DIR]
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTreeWidget>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplatform/com.h>
#include <nvplugins/PlugInRegistry.h>
#include <nvsession/EditorSession.hpp>
#include <nvsession/Headless.hpp>

#include "nvui/sensors/PluginPalette.h"
#include "nvui/sensors/VariableWin.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kForms = 40;
constexpr int kVisualsPerForm = 10;
constexpr int kSensorsPerVisual = 10;
constexpr int kSensors = kForms * kVisualsPerForm * kSensorsPerVisual;
constexpr int kPalettePlugins = 50;
constexpr double kListingGoalPercent = 5;
constexpr double kPaletteGoalMs = 100;

double ProcessSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string GeneratedLayout() {
    static const char* const kSensorNames[] = {"Percent Usage", "Total Processes", "Total Threads", "Total Handles"};
    std::string nml = "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < kForms; ++f) {
        nml += "    <form name=\"Form" + std::to_string(f) + "\">\n      <parameters><left>" +
               std::to_string(20 + (f % 8) * 220) + "</left><top>" + std::to_string(20 + (f / 8) * 200) +
               "</top><width>210</width><height>190</height><show>Yes</show></parameters>\n      <content>\n";
        for (int v = 0; v < kVisualsPerForm; ++v) {
            nml += "        <visual name=\"Graph\"><parameters><Left>" + std::to_string((v % 2) * 100) + "</Left><Top>" +
                   std::to_string((v / 2) * 36) + "</Top><Width>100</Width><Height>36</Height></parameters><content>\n";
            for (int s = 0; s < kSensorsPerVisual; ++s)
                nml += std::string("          <sensor name=\"CPU Info.") + kSensorNames[s % 4] +
                       "\" update=\"1\" dedicated=\"no\"/>\n";
            nml += "        </content></visual>\n";
        }
        nml += "      </content>\n    </form>\n";
    }
    nml += "  </display>\n</nml>\n";
    return nml;
}

// Processor seconds of `passes` polling passes, one simulated second each,
// with the events they cause handled.
double PassesCost(nv::THeadlessTime& time, int passes) {
    QApplication::processEvents();
    const double start = ProcessSeconds();
    for (int i = 0; i < passes; ++i) {
        time.Advance(1000, 1000);
        QApplication::processEvents();
    }
    return ProcessSeconds() - start;
}

int ListingBench(const fs::path& bin, int passes) {
    nvbench::QuietBoxes boxes;
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop(1920, 1200);
    nv::TOptions options;
    nv::TEditorSession session(nv::HeadlessServices(boxes, time, desktop, &options));
    session.LoadPlugIns();
    const fs::path layout = fs::path(getenv("NV_REGISTRY_DIR")) / "sensors.nml";
    std::ofstream(layout) << GeneratedLayout();
    if (!session.OpenDocument(layout)) return 1;
    if (session.VarMgr().Count() != kSensors) {
        std::fprintf(stderr, "the layout has %d sensors, not %d\n", session.VarMgr().Count(), kSensors);
        return 1;
    }
    (void)bin;

    nvui::TVariableWin listing;
    listing.SetVariableManager(&session.VarMgr());
    session.SetSensorListing(&listing);
    PassesCost(time, 3);  // warm-up
    double hidden = 0, shown = 0;
    // Alternating rounds, so a change of machine load falls on both.
    for (int round = 0; round < 3; ++round) {
        listing.hide();
        hidden += PassesCost(time, passes);
        listing.show();
        QApplication::processEvents();
        shown += PassesCost(time, passes);
    }
    const double totalPasses = 3.0 * passes;
    const double pollingMs = hidden / totalPasses * 1000;
    const double extraMs = (shown - hidden) / totalPasses * 1000;
    const double percent = extraMs / 1000 * 100;
    std::printf("sensor listing, %d sensors: polling alone %.1f ms of processor per second; the visible listing "
                "adds %.2f ms = %.2f %% of one core (goal under %.0f %%) %s\n",
                kSensors, pollingMs, extraMs, percent, kListingGoalPercent,
                percent < kListingGoalPercent ? "ok" : "OVER");
    std::printf("  rows listed: %d\n", listing.ListView1->topLevelItemCount());
    session.SetSensorListing(nullptr);
    return percent < kListingGoalPercent ? 0 : 3;
}

int PaletteBench(const fs::path& bin) {
    // 50 classes, each registered with a delivered library (the CPU plug-in
    // carries an icon, the graph none), as 50 installed plug-ins would be.
    std::vector<nvui::TPaletteEntry> visuals, generals;
    for (int i = 0; i < kPalettePlugins; ++i) {
        char clsid[64];
        std::snprintf(clsid, sizeof clsid, "{5E150000-0000-4000-8000-%012d}", i);
        const fs::path library = bin / (i % 2 ? "NV2Vis_Graph.so" : "NV2Gen_CPUinfo.so");
        auto key = nv::RegistryKey::create(HKEY_CLASSES_ROOT, std::string("CLSID\\") + clsid + "\\InprocServer32");
        key.writeString("", library.string());
        (i % 2 ? visuals : generals)
            .push_back({QStringLiteral("Plug-in %1").arg(i), QString::fromLatin1(clsid)});
    }
    int withIcon = 0;
    for (const auto& entry : generals) withIcon += nvui::TvePlugin::LibraryIcon(entry.ClassId).isNull() ? 0 : 1;
    if (withIcon != int(generals.size())) {
        std::fprintf(stderr, "only %d of %zu libraries gave their icon\n", withIcon, generals.size());
        return 1;
    }
    nvui::TvePlugin palette;
    palette.FillLists(visuals, generals, {});  // warm-up
    palette.Clear();
    const int rounds = 20;
    const double start = WallSeconds();
    for (int i = 0; i < rounds; ++i) {
        palette.FillLists(visuals, generals, {});
        palette.Clear();
    }
    const double ms = (WallSeconds() - start) / rounds * 1000;
    std::printf("palette fill with %d plug-ins (icons read from their libraries): %.2f ms (goal under %.0f ms) %s\n",
                kPalettePlugins, ms, kPaletteGoalMs, ms < kPaletteGoalMs ? "ok" : "OVER");
    return ms < kPaletteGoalMs ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path bin = NV_BENCH_BIN_DIR;
    int passes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--passes") == 0) passes = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--bin-dir") == 0) bin = argv[i + 1];
    }
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char folder[] = "/tmp/sensors_bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("NV_REGISTRY_DIR", folder, 1);
    QApplication app(argc, argv);
    if (!nvbench::InstallPlugIn(bin / "NV2Gen_CPUinfo.so", nv::TPlugInKind::General, "CPU Info") ||
        !nvbench::InstallPlugIn(bin / "NV2Vis_Graph.so", nv::TPlugInKind::Visual, "Graph")) {
        std::fprintf(stderr, "the delivered plug-ins are missing in %s\n", bin.c_str());
        return 1;
    }
    int result = ListingBench(bin, passes);
    result = std::max(result, PaletteBench(bin));
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}
