// monitor_bench: the desktop monitor as a user meets it, each figure beside
// its goal, against a bare Qt program that shows one frameless window, in
// the same run:
//
//   1. start to the first painted form: from the process's start (as the
//      kernel recorded it) to the first form painted, with the example
//      layout; the bare program to its window painted (goal <= 1.5 times);
//   2. resident memory once painted (goal <= 1.5 times the bare program's
//      plus 50 KiB per visual);
//   3. idle processor use over 60 s of playing (goal <= 0.5 % of one core);
//   4. reload of a layout of 50 forms with 10 graphs each (goal < 200 ms).
//
// Every start runs in a fresh process of this program (--child ...); the
// parent prepares a registry of its own with the delivered plug-ins
// installed. Headless (QT_QPA_PLATFORM=offscreen) unless the caller chose a
// platform.
//
// usage: monitor_bench [--idle-seconds N] [--runs N] [--bin-dir DIR]
#include <algorithm>
#include <charconv>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <nvmonitor/FormWindow.h>
#include <nvmonitor/MonitorApp.h>
#include <nvmonitor/WindowMode.h>

#include "BenchSupport.h"
#include "ProcessFigures.h"

namespace fs = std::filesystem;
using nvbench::Figures;
using nvbench::ReportFigure;

namespace {

// Each monitor run must report exactly this many visuals and no messages. Otherwise RunBench flags
// the run and exits 1.
constexpr int kExampleVisuals = 2;
constexpr int kForms = 50;
constexpr int kVisualsPerForm = 10;
constexpr double kStartFactor = 1.5;
constexpr double kMemoryFactor = 1.5;
// With the example's 2 visuals, this adds 100 KiB to the memory budget.
constexpr double kBytesPerVisual = 50 * 1024;
constexpr double kIdleCpuPercent = 0.5;
constexpr double kReloadMs = 200;
// The large layout is reloaded this many times in one process, and the median and maximum are
// reported.
constexpr int kReloads = 5;

// Notes the first paint of a top-level window, once the paint is done.
class FirstPaint final : public QObject {
public:
    // Seconds since boot at which the first top-level paint finished; it stays 0 until then.
    // Waiters poll for At > 0.
    double At = 0;

protected:
    // The first Paint event on a top-level window arms a zero-delay timer, which fires only after
    // the current paint has been delivered, so At marks the paint as done. armed_ keeps later
    // paints from re-arming the timer. Returning false lets every event through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (At == 0 && !armed_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            armed_ = true;
            QTimer::singleShot(0, this, [this] { At = nvbench::SecondsSinceBoot(); });
        }
        return false;
    }

private:
    bool armed_ = false;
};

// If the condition already holds, no loop runs. Otherwise a local loop keeps events flowing while
// it polls every 2 ms until the timeout. The final done() lets a condition met at the deadline
// still count.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(2);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Runs the event loop for the given seconds on a precise timer and reports the growth of
// CpuSeconds as a share of wall time. For example, 0.3 s over 60 s gives 0.5 %.
void Idle(int seconds) {
    const double cpuBefore = nvbench::CpuSeconds();
    const double wallBefore = nvbench::SecondsSinceBoot();
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &idle, &QEventLoop::quit);
    idle.exec();
    const double wall = nvbench::SecondsSinceBoot() - wallBefore;
    ReportFigure("idle_seconds", wall);
    ReportFigure("idle_cpu_percent", (nvbench::CpuSeconds() - cpuBefore) / wall * 100);
}

// The same window a form gets, without anything of the monitor in it.
class BareWindow final : public QWidget {
public:
    // Takes its window flags from the monitor's Normal window mode, shows without taking focus,
    // and uses a fixed size.
    BareWindow() : QWidget(nullptr, nvmon::HintsFor(nvmon::TWindowMode::Normal).Flags) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(40, 60, 340, 220);
    }

protected:
    // A single solid fill, so the bare program's paint cost stays minimal.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x34, 0x50, 0x6E)); }
};

// ---------------------------------------------------------------- children

int RunBare(int argc, char** argv, int idleSeconds) {
    // Uses the kernel's start time for the process when it is available, and otherwise the current
    // time, which leaves out the time before main.
    const double startedAt = nvbench::ProcessStartSinceBoot().value_or(nvbench::SecondsSinceBoot());
    QApplication app(argc, argv);
    FirstPaint paint;
    app.installEventFilter(&paint);
    BareWindow window;
    window.show();
    // After 60 s without a paint, the child returns 1 without reporting figures.
    if (!WaitFor([&] { return paint.At > 0; }, 60000)) return 1;
    // If the process started at 100.20 s and the paint finished at 100.35 s, this reports 150 ms.
    ReportFigure("start_ms", (paint.At - startedAt) * 1000);
    ReportFigure("rss", double(nvbench::ResidentBytes()));
    if (idleSeconds > 0) Idle(idleSeconds);
    return 0;
}

int RunMonitor(int argc, char** argv, const QString& layout, int idleSeconds, bool reloads) {
    const double startedAt = nvbench::ProcessStartSinceBoot().value_or(nvbench::SecondsSinceBoot());
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("nvmonitor"));
    // Stops Qt from quitting the application when its last window closes.
    app.setQuitOnLastWindowClosed(false);
    FirstPaint paint;
    app.installEventFilter(&paint);
    nvmon::TMonitorApp::TServices services;
    services.Print = false;
    nvmon::TMonitorApp monitor(services);
    // A failed start returns 1 before any figure is reported.
    if (!monitor.Start(layout)) return 1;
    if (!WaitFor([&] { return paint.At > 0; }, 60000)) return 1;
    ReportFigure("start_ms", (paint.At - startedAt) * 1000);
    ReportFigure("rss", double(nvbench::ResidentBytes()));
    size_t visuals = 0;
    // Counts the visual panels across all of the player's form windows.
    for (nvmon::TFormWindow* w : monitor.Player().Windows()) visuals += size_t(w->Panel()->VisualPanels().Count());
    ReportFigure("visuals", double(visuals));
    // Reports the number of messages logged so far; the parent expects 0.
    ReportFigure("reports", double(monitor.Messages().History().size()));
    if (reloads) {
        std::vector<double> times;
        for (int i = 0; i < kReloads; ++i) {
            const double before = nvbench::SecondsSinceBoot();
            // Each timed reload includes a synchronous repaint of every window. processEvents runs
            // after the time is taken.
            monitor.Reload();
            // The windows painted once more, as the user sees the reload.
            for (nvmon::TFormWindow* w : monitor.Player().Windows()) w->repaint();
            times.push_back((nvbench::SecondsSinceBoot() - before) * 1000);
            QCoreApplication::processEvents();
        }
        ReportFigure("reload_ms", nvbench::Median(times));
        ReportFigure("reload_max_ms", *std::max_element(times.begin(), times.end()));
        // Reported again after the reloads, so it also counts messages raised during them.
        ReportFigure("reports", double(monitor.Messages().History().size()));
    }
    if (idleSeconds > 0) Idle(idleSeconds);
    // The monitor's messages go to stderr after all figures are reported.
    for (const std::string& text : monitor.Messages().History())
        std::fprintf(stderr, "monitor_bench: the monitor said: %s\n", text.c_str());
    return 0;
}

// ---------------------------------------------------------------- parent

fs::path SelfPath() { return fs::read_symlink("/proc/self/exe"); }

// Unlike the example layout, forms start at 0, 0. Sensors rotate over four names by (f × 10 + v) %
// 4, so form 0's graph 2 reads Total Threads.
void WriteLargeLayout(const fs::path& file) {
    static const char* const sensors[] = {"Percent Usage", "Total Processes", "Total Threads", "Total Handles"};
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < kForms; ++f) {
        out << "    <form name=\"Form " << f + 1 << "\">\n      <parameters>\n"
            << "        <left>" << (f % 10) * 190 << "</left>\n        <top>" << (f / 10) * 210 << "</top>\n"
            << "        <width>185</width>\n        <height>205</height>\n"
            << "        <color>$1C2430</color>\n        <alpha>220</alpha>\n        <show>Yes</show>\n"
            << "      </parameters>\n      <content>\n";
        for (int v = 0; v < kVisualsPerForm; ++v)
            out << "        <visual name=\"Graph\">\n          <parameters>\n"
                << "            <Left>" << 5 + (v % 2) * 90 << "</Left>\n            <Top>" << 5 + (v / 2) * 40
                << "</Top>\n            <Width>85</Width>\n            <Height>35</Height>\n"
                << "            <Length>30</Length>\n            <Max>100</Max>\n"
                << "            <Background>clblack</Background>\n            <Color>cllime</Color>\n"
                << "          </parameters>\n          <content>\n"
                << "            <sensor name=\"CPU Info." << sensors[(f * kVisualsPerForm + v) % 4]
                << "\" update=\"1\" dedicated=\"no\"/>\n          </content>\n        </visual>\n";
        out << "      </content>\n    </form>\n";
    }
    out << "  </display>\n</nml>\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// Runs this same executable with the given child arguments through RunForFigures, with its path
// quoted for the shell.
Figures Child(const std::string& arguments) {
    return nvbench::RunForFigures(nvbench::ShellQuote(SelfPath().string()) + " " + arguments);
}

std::vector<double> Values(const std::vector<Figures>& runs, const char* key) {
    std::vector<double> values;
    for (const Figures& f : runs) values.push_back(f.at(key));
    return values;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

int RunBench(int idleSeconds, int runs, const fs::path& binDir) {
    const fs::path example = binDir / "examples" / "cpu-graph.nml";
    for (const fs::path& needed : {binDir / "NV2Gen_CPUinfo.so", binDir / "NV2Vis_Graph.so", example})
        if (!fs::exists(needed)) throw std::runtime_error(needed.string() + " is missing; build it first");

    const nvbench::TTempFolder folder("monitor-bench");
    const fs::path& temp = folder.Path();
    for (const char* sub : {"registry", "config", "runtime"}) fs::create_directory(temp / sub);
    // Replaces the runtime folder's permissions with owner-only access, as XDG_RUNTIME_DIR
    // requires.
    fs::permissions(temp / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // These variables are set before any child starts, so each child uses the temporary registry,
    // configuration and runtime folders.
    setenv("NV_REGISTRY_DIR", (temp / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (temp / "runtime").c_str(), 1);
    if (!nvbench::InstallPlugIn(binDir / "NV2Gen_CPUinfo.so", nv::TPlugInKind::General, "CPU Info") ||
        !nvbench::InstallPlugIn(binDir / "NV2Vis_Graph.so", nv::TPlugInKind::Visual, "Graph"))
        throw std::runtime_error("the delivered plug-ins cannot be installed");
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path layout = temp / "cpu-graph.nml";
    fs::copy_file(example, layout);
    const fs::path large = temp / "forms-50x10.nml";
    WriteLargeLayout(large);

    // Alternating, so a busy moment of the machine falls on both alike.
    std::vector<Figures> bare, monitor;
    // Start and memory runs get no --idle-seconds, so these children exit right after reporting.
    for (int i = 0; i < runs; ++i) {
        bare.push_back(Child("--child bare"));
        monitor.push_back(Child("--child monitor " + nvbench::ShellQuote(layout.string())));
    }
    // The idle figures come from one run of each program, the only children given --idle-seconds.
    // With 0, the children skip Idle and the parent does not read their idle figures.
    const Figures bareIdle = Child("--child bare --idle-seconds " + std::to_string(idleSeconds));
    const Figures monitorIdle =
        Child("--child monitor " + nvbench::ShellQuote(layout.string()) + " --idle-seconds " + std::to_string(idleSeconds));
    // The reload child gets no --idle-seconds and so exits right after its reloads.
    const Figures reload = Child("--child reload " + nvbench::ShellQuote(large.string()));

    std::printf("monitor_bench: the monitor on examples/cpu-graph.nml (1 form, %d graphs) against a bare Qt program\n"
                "showing one frameless window, QT_QPA_PLATFORM=%s, median of %d fresh processes each\n",
                kExampleVisuals, std::getenv("QT_QPA_PLATFORM"), runs);
    // Only this check decides the exit code. A missed goal prints MISSED but still returns 0.
    bool clean = true;
    for (const Figures& f : monitor)
        if (f.at("visuals") != kExampleVisuals || f.at("reports") != 0) clean = false;
    if (!clean) std::printf("  !! a monitor run did not show both graphs, or reported a problem\n");

    const double bareStart = nvbench::Median(Values(bare, "start_ms"));
    const double monStart = nvbench::Median(Values(monitor, "start_ms"));
    std::printf("1. process start to first painted window\n");
    std::printf("  bare Qt window                    %7.0f ms\n", bareStart);
    std::printf("  monitor, first form painted       %7.0f ms   %.2f x   goal <= %.1f x   %s\n", monStart,
                monStart / bareStart, kStartFactor, Verdict(monStart <= kStartFactor * bareStart));

    const double bareRss = nvbench::Median(Values(bare, "rss"));
    const double monRss = nvbench::Median(Values(monitor, "rss"));
    // For example, a bare program of 40 MiB gives a goal of 60 MiB plus 100 KiB.
    const double rssGoal = kMemoryFactor * bareRss + kBytesPerVisual * kExampleVisuals;
    std::printf("2. resident memory once painted\n");
    std::printf("  bare Qt window                    %7.1f MiB\n", bareRss / 1048576);
    std::printf("  monitor                           %7.1f MiB   goal <= %.1f MiB (1.5 x + 50 KiB x %d)   %s\n",
                monRss / 1048576, rssGoal / 1048576, kExampleVisuals, Verdict(monRss <= rssGoal));

    if (idleSeconds > 0) {
        const double cpu = monitorIdle.at("idle_cpu_percent");
        std::printf("3. idle over %.0f s (the monitor polls and repaints its 2 graphs every second)\n",
                    monitorIdle.at("idle_seconds"));
        std::printf("  bare Qt window                    %7.3f %% of one core\n", bareIdle.at("idle_cpu_percent"));
        std::printf("  monitor                           %7.3f %% of one core   goal <= %.1f %%   %s\n", cpu,
                    kIdleCpuPercent, Verdict(cpu <= kIdleCpuPercent));
    } else {
        std::printf("3. idle processor use: skipped (--idle-seconds 0)\n");
    }

    const double reloadMs = reload.at("reload_ms");
    std::printf("4. reload of %d forms x %d graphs (%g visuals live), median of %d\n", kForms, kVisualsPerForm,
                reload.at("visuals"), kReloads);
    std::printf("  reload to repainted               %7.1f ms (max %.1f)   goal < %.0f ms   %s\n", reloadMs,
                reload.at("reload_max_ms"), kReloadMs, Verdict(reloadMs < kReloadMs));
    // This start_ms comes from the reload child, which first opened the 50 × 10 layout.
    std::printf("    first start of that layout to its first form painted: %.0f ms\n", reload.at("start_ms"));
    return clean ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: monitor_bench [--idle-seconds N (0-3600, default 60)] [--runs N (1-20, default 5)] "
                         "[--bin-dir DIR]\n");
    return 2;
}

// The whole text must parse as an int within low..high. std::from_chars rejects a leading '+' or
// whitespace, and "5x" fails because r.ptr stops before end.
bool ParseCount(const char* text, int low, int high, int& value) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, value);
    return r.ec == std::errc() && r.ptr == end && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    int idleSeconds = 60, runs = 5;
    bool idleGiven = false;
    std::string child, layout;
    fs::path binDir = NV_BENCH_BIN_DIR;
    // Every argument must be a known option followed by its value. --child takes a mode and then a
    // layout, except for bare.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--idle-seconds" && hasValue) {
            if (!ParseCount(argv[++i], 0, 3600, idleSeconds)) return Usage();
            idleGiven = true;
        } else if (a == "--runs" && hasValue) {
            if (!ParseCount(argv[++i], 1, 20, runs)) return Usage();
        } else if (a == "--bin-dir" && hasValue) {
            binDir = argv[++i];
        } else if (a == "--child" && hasValue) {
            child = argv[++i];
            if (child != "bare") {
                // A non-bare child must also be given a layout, or the program prints its usage.
                if (i + 1 >= argc) return Usage();
                layout = argv[++i];
            }
        } else {
            return Usage();
        }
    }
    try {
        // Qt sees only the program name: the bench's options are its own. A
        // child stays idle only when told.
        int qtArgc = 1;
        // Children idle only when --idle-seconds was given explicitly, which the parent does only
        // for its two idle runs.
        const int childIdle = idleGiven ? idleSeconds : 0;
        // QApplication holds a reference to its argc, so qtArgc must outlive it. It does, because
        // each Run function returns before this block ends.
        if (child == "bare") return RunBare(qtArgc, argv, childIdle);
        if (child == "monitor" || child == "reload")
            return RunMonitor(qtArgc, argv, QString::fromStdString(layout), childIdle, child == "reload");
        // An unknown child mode gets the usage message and exit 2.
        if (!child.empty()) return Usage();
        return RunBench(idleSeconds, runs, binDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monitor_bench: %s\n", e.what());
        return 1;
    }
}
