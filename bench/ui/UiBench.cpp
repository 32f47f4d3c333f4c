// ui_bench: the editor as a user meets it, each figure beside its goal.
//
//   0. start-up against a bare Qt window, in the same run: from the start of
//      the process to the example layout (named on the command line, as a
//      user starts the editor) painted on the design surface, against
//      ui_bench_bare showing an empty maximised main window; fresh processes
//      of both, taking turns, so both meet the same load;
//   1. start-up: from the start of the process (the kernel's start time of
//      the process, so loading the program and its libraries counts) to the
//      main window shown with the example layout open and painted once;
//   2. the same with a generated layout of 50 forms of 10 graphs each;
//   3. processor use of the idle editor with that layout, live polling
//      running (user + system time over wall time, per cent of one core);
//   4. resident memory per visual object: RSS with that layout open minus
//      RSS with the empty document of start-up, divided by 500.
//
// Every start-up runs in a fresh process of this program (started with
// --child), so no run profits from the one before; the parent prepares a
// registry of its own with both delivered plug-ins installed and collects
// the children's figures. Runs headless (QT_QPA_PLATFORM=offscreen unless
// the caller set a platform).
//
// usage: ui_bench [--idle-seconds N] [--runs N] [--bin-dir DIR] [--startup-only]
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "ProcessFigures.h"
#include "nvqthost/Application.h"
#include "nvqthost/CommandLine.h"
#include "nvui/app/EditorWindows.h"
#include "nvqthost/FileDialogs.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/MessageBoxes.h"
#include "nvui/app/SplashScreen.h"
#include <nvplatform/Registry.hpp>

namespace fs = std::filesystem;

namespace {

constexpr int kForms = 50;
constexpr int kVisualsPerForm = 10;
constexpr int kVisuals = kForms * kVisualsPerForm;
constexpr const char* kExampleName = "cpu-graph.nml";
// The headless screen: one monitor of this size, on which the main window
// is maximised, so every form of the large layout is in view.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;

// Goals. The editor runs with /NOSPLASH, so the start-up steps do not pause
// for the splash window to be read: the figures are the editor's own work.
constexpr double kExampleOwnStartupMs = 1000;
constexpr double kLargeOwnStartupMs = 2000;
constexpr double kIdleCpuPercent = 5;
constexpr double kBytesPerVisual = 100 * 1024;
// Start to the painted example layout: at most this many times a bare Qt
// window's start, plus the editor's start-up timer, which waits for the
// message loop before the rest of start-up runs.
constexpr double kBareWindowFactor = 1.5;
constexpr double kStartUpTimerMs = 100;

// ---------------------------------------------------------------- measuring

using nvbench::CpuSeconds;
using nvbench::ProcessStartSinceBoot;
using nvbench::ResidentBytes;
using nvbench::SecondsSinceBoot;

// Counts paint events delivered to the main window or any widget below it,
// including windows of their own whose parent chain leads there.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(const QWidget& root) : root_(root) {}
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            for (const QWidget* w = static_cast<const QWidget*>(watched); w; w = w->parentWidget()) {
                if (w == &root_) {
                    ++count_;
                    break;
                }
            }
        }
        return false;
    }

private:
    const QWidget& root_;
    int count_ = 0;
};

// Runs the event loop until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void Report(const char* key, double value) { std::printf("NVBENCH %s %.6f\n", key, value); }

// ------------------------------------------------------------ one editor run

// The editor's application in a process of the benchmark's own (offscreen
// unless a platform is chosen). Nobody is there to answer a box: each is
// recorded (and fails the run) instead of blocking; questions are answered
// No, file dialogs cancelled.
struct TUnattendedEditor {
    TUnattendedEditor(int& argc, char** argv)
        : App(ChooseOffscreen(argc), argv),
          Answerer([this](nvui::MsgKind, const std::string& text, nvui::MsgButtons buttons) {
              Boxes.push_back(text);
              return buttons == nvui::MsgButtons::Ok ? nvui::MsgAnswer::Ok : nvui::MsgAnswer::No;
          }),
          NoFiles([](nvui::FileDialogKind, const QString&, const QString&) -> std::optional<QString> {
              return std::nullopt;
          }) {}

    // Before the application exists, which reads the choice.
    static int& ChooseOffscreen(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    // The boxes' count as a figure, and their texts on standard error.
    void ReportBoxes() const {
        Report("boxes", double(Boxes.size()));
        for (const std::string& text : Boxes) std::fprintf(stderr, "ui_bench: the editor said: %s\n", text.c_str());
        std::fflush(stdout);
    }

    nvui::TveApplication App;
    std::vector<std::string> Boxes;
    nvui::ScopedMessageAnswerer Answerer;
    nvui::ScopedFileDialogAnswerer NoFiles;
};

// One editor process: start as the program does, open the layout, wait for
// the first paint after opening, optionally stay idle, then exit as the user
// would. Figures go to standard output as "NVBENCH key value" lines.
int RunEditor(int argc, char** argv, const QString& layout, int idleSeconds) {
    const std::optional<double> kernelStart = ProcessStartSinceBoot();
    const double startedAt = kernelStart.value_or(SecondsSinceBoot());
    TUnattendedEditor editor(argc, argv);
    nvui::TveApplication& app = editor.App;
    int steps = 0;
    nvui::TSplashScreen::SetStepObserver([&](const QString&) { ++steps; });

    const nvui::TCommandLine commandLine = nvui::ParseCommandLine({QStringLiteral("/NOSPLASH")});
    nvui::TEditorWindows windows(commandLine);
    nvui::TveMain& main = windows.veMain();
    bool started = false;
    QObject::connect(&main, &nvui::TveMain::startupCompleted, &main, [&] { started = true; });
    PaintCounter paints(main);
    app.installEventFilter(&paints);
    windows.Show();
    if (!WaitFor([&] { return started; }, 120000)) {
        std::fprintf(stderr, "ui_bench: the editor did not finish starting within 120 s\n");
        return 1;
    }
    const double startupDone = SecondsSinceBoot();
    nvui::TSplashScreen::SetStepObserver({});
    const long long residentEmpty = ResidentBytes();

    const double openStart = SecondsSinceBoot();
    bool opened = false;
    try {
        opened = main.OpenFile(layout, nvui::TveMain::TOpenMode::Open);
    } catch (const std::exception& e) {
        editor.Boxes.push_back(std::string("open failed: ") + e.what());
    }
    const double openReturned = SecondsSinceBoot();
    // Painted once: the end of the first pass of the event loop after opening
    // that delivered a paint to the main window or a widget below it.
    const int paintsBefore = paints.Count();
    double painted = 0;
    while (opened && SecondsSinceBoot() - openReturned < 60) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (paints.Count() != paintsBefore) {
            painted = SecondsSinceBoot();
            break;
        }
    }
    const long long residentOpen = ResidentBytes();

    Report("kernel_start_known", kernelStart ? 1 : 0);
    Report("startup_ms", (startupDone - startedAt) * 1000);
    Report("open_call_ms", (openReturned - openStart) * 1000);
    Report("open_to_paint_ms", painted > 0 ? (painted - openStart) * 1000 : -1);
    Report("total_ms", painted > 0 ? (painted - startedAt) * 1000 : -1);
    Report("steps", steps);
    Report("opened", opened ? 1 : 0);
    Report("shown", main.isVisible() ? 1 : 0);
    Report("rss_empty", double(residentEmpty));
    Report("rss_open", double(residentOpen));

    if (idleSeconds > 0) {
        const int paintsIdleBefore = paints.Count();
        const double cpuBefore = CpuSeconds();
        const double wallBefore = SecondsSinceBoot();
        QEventLoop idle;
        QTimer::singleShot(idleSeconds * 1000, Qt::PreciseTimer, &idle, &QEventLoop::quit);
        idle.exec();
        const double wall = SecondsSinceBoot() - wallBefore;
        Report("idle_seconds", wall);
        Report("idle_cpu_percent", (CpuSeconds() - cpuBefore) / wall * 100);
        Report("idle_paints", paints.Count() - paintsIdleBefore);
        Report("rss_after_idle", double(ResidentBytes()));
    }

    const bool ended = main.Exit();
    Report("exit_ended", ended ? 1 : 0);
    editor.ReportBoxes();
    return 0;
}

// One editor process started as a user starts it with a layout: the layout
// on the command line, opened by start-up itself. The figure ends with the
// first pass of the event loop after start-up completed that delivered a
// paint to the design surface (the desktop picture or a form on it).
int RunEditorStart(int argc, char** argv, const QString& layout) {
    const std::optional<double> kernelStart = ProcessStartSinceBoot();
    const double startedAt = kernelStart.value_or(SecondsSinceBoot());
    TUnattendedEditor editor(argc, argv);
    nvui::TveApplication& app = editor.App;

    const nvui::TCommandLine commandLine = nvui::ParseCommandLine({QStringLiteral("/NOSPLASH"), layout});
    nvui::TEditorWindows windows(commandLine);
    nvui::TveMain& main = windows.veMain();
    PaintCounter paints(*main.DesktopImage1);
    app.installEventFilter(&paints);
    int paintsAtStartup = -1;
    QObject::connect(&main, &nvui::TveMain::startupCompleted, &main, [&] { paintsAtStartup = paints.Count(); });
    windows.Show();
    double painted = 0;
    while (SecondsSinceBoot() - startedAt < 120) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (paintsAtStartup >= 0 && paints.Count() > paintsAtStartup) {
            painted = SecondsSinceBoot();
            break;
        }
    }
    Report("kernel_start_known", kernelStart ? 1 : 0);
    Report("total_ms", painted > 0 ? (painted - startedAt) * 1000 : -1);
    Report("opened", main.CurrentFile().isEmpty() ? 0 : 1);
    Report("shown", main.isVisible() ? 1 : 0);
    Report("exit_ended", main.Exit() ? 1 : 0);
    editor.ReportBoxes();
    return 0;
}

// -------------------------------------------------------------- the parent

using nvbench::ShellQuote;

fs::path SelfPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find this program's own file");
    return self;
}

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The layout of the large measurement: kForms forms side by side in ten
// columns (all in view in the maximised main window, none covering
// another), each with two columns of graphs fed by the processor plug-in's
// counters, polled every second.
void WriteLargeLayout(const fs::path& file) {
    static const char* const sensors[] = {"Percent Usage", "Total Processes", "Total Threads", "Total Handles"};
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < kForms; ++f) {
        out << "    <form name=\"Form " << f + 1 << "\">\n      <parameters>\n"
            << "        <left>" << 5 + (f % 10) * 190 << "</left>\n"
            << "        <top>" << 5 + (f / 10) * 210 << "</top>\n"
            << "        <width>185</width>\n        <height>205</height>\n"
            << "        <color>$1C2430</color>\n        <alpha>220</alpha>\n"
            << "        <show>Yes</show>\n        <transparent>No</transparent>\n"
            << "      </parameters>\n      <content>\n";
        for (int v = 0; v < kVisualsPerForm; ++v) {
            out << "        <visual name=\"Graph\">\n          <parameters>\n"
                << "            <Left>" << 5 + (v % 2) * 90 << "</Left>\n"
                << "            <Top>" << 5 + (v / 2) * 40 << "</Top>\n"
                << "            <Width>85</Width>\n            <Height>35</Height>\n"
                << "            <Length>30</Length>\n            <Max>100</Max>\n"
                << "            <Background>clblack</Background>\n            <Border>clgray</Border>\n"
                << "            <Color>cllime</Color>\n            <Avg>clyellow</Avg>\n"
                << "          </parameters>\n          <content>\n"
                << "            <sensor name=\"CPU Info." << sensors[(f * kVisualsPerForm + v) % 4]
                << "\" update=\"1\" dedicated=\"no\">\n"
                << "              <parameters>\n                <Decimal>0</Decimal>\n              </parameters>\n"
                << "            </sensor>\n          </content>\n        </visual>\n";
        }
        out << "      </content>\n    </form>\n";
    }
    out << "  </display>\n</nml>\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

using Figures = std::map<std::string, double>;

// Runs a command and reads the "NVBENCH key value" lines it prints.
Figures RunFigures(const std::string& command, const std::string& what) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start " + command);
    Figures figures;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char key[128];
        double value = 0;
        if (std::sscanf(line, "NVBENCH %127s %lf", key, &value) == 2) figures[key] = value;
    }
    const int status = pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !figures.count("total_ms"))
        throw std::runtime_error(what + " failed");
    return figures;
}

// Starts one editor process on the layout and reads its figures.
Figures RunChild(const fs::path& layout, int idleSeconds) {
    return RunFigures(ShellQuote(SelfPath().string()) + " --child " + ShellQuote(layout.string()) +
                          " --idle-seconds " + std::to_string(idleSeconds),
                      "the editor run on " + layout.string());
}

// Starts the editor with the layout on its command line.
Figures RunStartChild(const fs::path& layout) {
    return RunFigures(ShellQuote(SelfPath().string()) + " --child-start " + ShellQuote(layout.string()),
                      "the editor started with " + layout.string());
}

// Starts the bare Qt window.
Figures RunBareChild(const fs::path& program) {
    return RunFigures(ShellQuote(program.string()), "the bare Qt window");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<Figures> runs;
    std::vector<double> Values(const std::string& key) const {
        std::vector<double> values;
        for (const Figures& f : runs) values.push_back(f.at(key));
        return values;
    }
    double Median(const std::string& key) const { return ::Median(Values(key)); }
    double Min(const std::string& key) const {
        double m = runs.front().at(key);
        for (const Figures& f : runs) m = std::min(m, f.at(key));
        return m;
    }
    double Max(const std::string& key) const {
        double m = runs.front().at(key);
        for (const Figures& f : runs) m = std::max(m, f.at(key));
        return m;
    }
};

// Whether every run showed the main window, opened its layout, painted it
// and ended without a single message box.
bool Clean(const Series& series, const std::string& what) {
    bool clean = true;
    for (const Figures& f : series.runs) {
        if (f.at("opened") != 1 || f.at("shown") != 1 || f.at("total_ms") < 0 || f.at("boxes") != 0 ||
            f.at("exit_ended") != 1) {
            std::printf("  !! %s: opened %g, main window shown %g, painted %s, message boxes %g, exit ended %g\n",
                        what.c_str(), f.at("opened"), f.at("shown"), f.at("total_ms") < 0 ? "no" : "yes", f.at("boxes"),
                        f.at("exit_ended"));
            clean = false;
        }
    }
    return clean;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintStartup(const char* title, const Series& s, double ownGoalMs) {
    const double goal = ownGoalMs;
    const double total = s.Median("total_ms");
    std::printf("%s\n", title);
    std::printf("  process start to layout painted   %7.0f ms (min %.0f, max %.0f)   goal <= %.0f ms "
                "  %s\n",
                total, s.Min("total_ms"), s.Max("total_ms"), goal, Verdict(total <= goal));
    std::printf("    process start to start-up completed %7.0f ms\n", s.Median("startup_ms"));
    std::printf("    open command                        %7.0f ms\n", s.Median("open_call_ms"));
    std::printf("    open command to first paint         %7.0f ms\n", s.Median("open_to_paint_ms"));
}

int RunBench(int idleSeconds, int runs, const fs::path& binDir, bool startupOnly) {
    const fs::path example = binDir / "examples" / kExampleName;
    const fs::path bare = SelfPath().parent_path() / "ui_bench_bare";
    for (const fs::path& needed :
         {binDir / "NV2Gen_CPUinfo.so", binDir / "NV2Vis_Graph.so", binDir / "nvplugin", example, bare})
        if (!fs::exists(needed)) throw std::runtime_error(needed.string() + " is missing; build it first");

    const nvbench::TTempFolder folder("ui-bench");
    const fs::path& temp = folder.Path();

    // A registry of the bench's own, with the delivered plug-ins installed by
    // the installer a user would run.
    fs::create_directory(temp / "registry");
    setenv("NV_REGISTRY_DIR", (temp / "registry").c_str(), 1);
    for (const char* module : {"NV2Gen_CPUinfo.so", "NV2Vis_Graph.so"}) {
        const std::string command = ShellQuote((binDir / "nvplugin").string()) + " install " +
                                    ShellQuote((binDir / module).string()) + " >/dev/null";
        if (const int rc = RunCommand(command); rc != 0)
            throw std::runtime_error(std::string("installing ") + module + " failed with exit code " +
                                     std::to_string(rc));
    }
    // The main window as a user who keeps it maximised left it.
    {
        nv::RegistryKey key = nv::RegistryKey::create(
            HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\Norvane2\\Editor\\Forms\\veMain");
        key.writeString("", "veMain");
        key.writeDword("Left", 0);
        key.writeDword("Top", 0);
        key.writeDword("Width", kScreenWidth);
        key.writeDword("Height", kScreenHeight);
        key.writeDword("WindowState", 1);  // maximised
        key.writeDword("Visible", 1);
        key.writeDword("Alpha", 255);
    }
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const fs::path screens = temp / "screens.json";
        std::ofstream(screens) << "{ \"screens\": [ { \"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": "
                               << kScreenWidth << ", \"height\": " << kScreenHeight
                               << ", \"logicalDpiX\": 96, \"logicalDpiY\": 96, \"dpr\": 1 } ] }\n";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    const fs::path large = temp / "forms-50x10.nml";
    WriteLargeLayout(large);

    // Taking turns, so a change of the machine's load meets both alike.
    Series bareRuns, startRuns;
    for (int i = 0; i < runs; ++i) {
        bareRuns.runs.push_back(RunBareChild(bare));
        startRuns.runs.push_back(RunStartChild(example));
    }
    std::printf("ui_bench: the editor, headless (QT_QPA_PLATFORM=%s), main window maximised on a %dx%d screen, "
                "median of %d fresh processes each\n",
                std::getenv("QT_QPA_PLATFORM"), kScreenWidth, kScreenHeight, runs);
    if (startRuns.runs.front().at("kernel_start_known") != 1 || bareRuns.runs.front().at("kernel_start_known") != 1)
        std::printf("  (the kernel's process start time was unreadable: start-up counts from main)\n");
    bool clean = Clean(startRuns, "started with " + std::string(kExampleName));
    {
        const double bareMs = bareRuns.Median("total_ms");
        const double editorMs = startRuns.Median("total_ms");
        const double goal = kBareWindowFactor * bareMs + kStartUpTimerMs;
        std::printf("0. start to the painted example layout (on the command line) against a bare Qt window\n");
        std::printf("  bare Qt window, shown and painted %7.0f ms (min %.0f, max %.0f)\n", bareMs,
                    bareRuns.Min("total_ms"), bareRuns.Max("total_ms"));
        std::printf("  editor, example layout painted    %7.0f ms (min %.0f, max %.0f)   goal <= %.1f x bare + %.0f ms "
                    "= %.0f ms   %s\n",
                    editorMs, startRuns.Min("total_ms"), startRuns.Max("total_ms"), kBareWindowFactor,
                    kStartUpTimerMs, goal, Verdict(editorMs <= goal));
        std::printf("    (editor - %.0f ms) / bare = %.2f\n", kStartUpTimerMs,
                    (editorMs - kStartUpTimerMs) / bareMs);
    }
    if (startupOnly) return clean ? 0 : 1;

    Series small, big;
    for (int i = 0; i < runs; ++i) small.runs.push_back(RunChild(example, 0));
    // The first large run also measures the idle editor.
    for (int i = 0; i < runs; ++i) big.runs.push_back(RunChild(large, i == 0 ? idleSeconds : 0));

    clean = Clean(small, kExampleName) && clean;
    clean = Clean(big, "50 x 10 layout") && clean;

    PrintStartup("1. start-up with examples/cpu-graph.nml (1 form, 2 graphs)", small, kExampleOwnStartupMs);
    PrintStartup("2. start-up with 50 forms x 10 graphs (500 visual objects, 500 sensors)", big, kLargeOwnStartupMs);

    const Figures& idleRun = big.runs.front();
    if (idleSeconds > 0) {
        const double cpu = idleRun.at("idle_cpu_percent");
        std::printf("3. idle with the 50 x 10 layout for %.1f s (live polling; %.0f paint events a second)\n",
                    idleRun.at("idle_seconds"), idleRun.at("idle_paints") / idleRun.at("idle_seconds"));
        std::printf("  processor use                     %7.2f %% of one core   goal < %.0f %%   %s\n", cpu,
                    kIdleCpuPercent, Verdict(cpu < kIdleCpuPercent));
    } else {
        std::printf("3. idle processor use: skipped (--idle-seconds 0)\n");
    }

    std::vector<double> perVisual;
    for (const Figures& f : big.runs) perVisual.push_back((f.at("rss_open") - f.at("rss_empty")) / kVisuals);
    const double bytes = Median(perVisual);
    std::printf("4. resident memory per visual object (RSS with the 50 x 10 layout minus RSS with the empty "
                "document, / %d)\n",
                kVisuals);
    std::printf("  per visual object                 %7.1f KiB   goal <= %.0f KiB   %s\n", bytes / 1024,
                kBytesPerVisual / 1024, Verdict(bytes <= kBytesPerVisual));
    std::printf("    RSS empty document %.1f MiB, with the layout %.1f MiB", big.Median("rss_empty") / 1048576,
                big.Median("rss_open") / 1048576);
    if (idleSeconds > 0) std::printf(", after the idle period %.1f MiB", idleRun.at("rss_after_idle") / 1048576);
    std::printf("\n");
    return clean ? 0 : 1;
}

bool ParseCount(const char* text, int low, int high, int& value) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, value);
    return r.ec == std::errc() && r.ptr == end && value >= low && value <= high;
}

int Usage() {
    std::fprintf(stderr, "usage: ui_bench [--idle-seconds N (0-3600, default 30)] [--runs N (1-20, default 3)] "
                         "[--bin-dir DIR] [--startup-only]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int idleSeconds = 30, runs = 3;
    std::string child, startChild;
    bool startupOnly = false;
    fs::path binDir = NV_BENCH_BIN_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--idle-seconds" && hasValue) {
            if (!ParseCount(argv[++i], 0, 3600, idleSeconds)) return Usage();
        } else if (a == "--runs" && hasValue) {
            if (!ParseCount(argv[++i], 1, 20, runs)) return Usage();
        } else if (a == "--bin-dir" && hasValue) {
            binDir = argv[++i];
        } else if (a == "--child" && hasValue) {
            child = argv[++i];
        } else if (a == "--child-start" && hasValue) {
            startChild = argv[++i];
        } else if (a == "--startup-only") {
            startupOnly = true;
        } else {
            return Usage();
        }
    }
    try {
        if (!child.empty()) {
            // Qt sees only the program name: the bench's own options are not
            // the editor's.
            int qtArgc = 1;
            return RunEditor(qtArgc, argv, QString::fromStdString(child), idleSeconds);
        }
        if (!startChild.empty()) {
            int qtArgc = 1;
            return RunEditorStart(qtArgc, argv, QString::fromStdString(startChild));
        }
        return RunBench(idleSeconds, runs, binDir, startupOnly);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui_bench: %s\n", e.what());
        return 1;
    }
}
