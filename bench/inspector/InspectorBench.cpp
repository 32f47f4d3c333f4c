// inspector_bench: the object inspector against one frame (16 ms).
//
//   1. selecting one graph to the inspector's grid painted;
//   2. a selection of 100 graphs: its change event to the grid painted;
//   3. one stored edit (a graph's Max typed into the grid) to the graph's
//      panel painted again.
//
// The editor runs headless (QT_QPA_PLATFORM=offscreen unless set) in a
// registry of its own with the delivered plug-ins installed by the
// installer, on a generated layout of 50 forms of 10 graphs each, each graph
// fed by a live sensor. Each figure is the median of single operations.
//
// usage: inspector_bench [--runs N] [--bin-dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <nvcommands/EditorCommands.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "nvqthost/Application.h"
#include "nvqthost/CommandLine.h"
#include "nvui/app/EditorWindows.h"
#include "nvqthost/FileDialogs.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/MessageBoxes.h"
#include "nvqthost/PanelViews.h"
#include "nvui/app/SplashScreen.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

// The layout holds kForms × kVisualsPerForm = 500 graphs. The runs below read visuals[123] and
// select 100 distinct graphs, so they need at least 124 graphs.
constexpr int kForms = 50;
constexpr int kVisualsPerForm = 10;
// Each median is held against this goal. It also decides main's exit code 2.
constexpr double kFrameMs = 16;

// The layout is 50 forms placed on a grid of 10 columns, each holding 10 Graph visuals fed by a
// CPU Info sensor. Form f sits at left 5 + (f % 10) × 190 and top 5 + (f / 10) × 210, so form 23
// lands at left 575, top 425.
void WriteLayout(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n";
    for (int f = 0; f < kForms; ++f) {
        out << "    <form name=\"Form " << f + 1 << "\">\n      <parameters>\n"
            << "        <left>" << 5 + (f % 10) * 190 << "</left>\n        <top>" << 5 + (f / 10) * 210 << "</top>\n"
            << "        <width>185</width>\n        <height>205</height>\n        <color>$1C2430</color>\n"
            << "        <alpha>220</alpha>\n        <show>Yes</show>\n      </parameters>\n      <content>\n";
        // The graphs sit in two columns of 85 px and five rows of 35 px. Graph v is at Left 5 + (v
        // % 2) × 90 and Top 5 + (v / 2) × 40, so graph 7 is at Left 95, Top 125, inside the form's
        // 205 px height.
        for (int v = 0; v < kVisualsPerForm; ++v)
            out << "        <visual name=\"Graph\">\n          <parameters>\n"
                << "            <Left>" << 5 + (v % 2) * 90 << "</Left>\n            <Top>" << 5 + (v / 2) * 40
                << "</Top>\n            <Width>85</Width>\n            <Height>35</Height>\n"
                << "            <Length>30</Length>\n            <Max>100</Max>\n"
                << "            <Background>clblack</Background>\n            <Border>clgray</Border>\n"
                << "            <Color>cllime</Color>\n            <Avg>clyellow</Avg>\n          </parameters>\n"
                << "          <content>\n            <sensor name=\"CPU Info.Percent Usage\" update=\"1\" "
                   "dedicated=\"no\">\n              <parameters>\n                <Decimal>0</Decimal>\n"
                   "              </parameters>\n            </sensor>\n          </content>\n        </visual>\n";
        out << "      </content>\n    </form>\n";
    }
    out << "  </display>\n</nml>\n";
    // main does not catch this, so a failed write ends the program before the editor starts.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// The work runs synchronously inside the clock readings. Only what it does before returning is
// timed, not events it posts for later.
double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Prints the median against kFrameMs and marks it OVER when the median is 16 ms or more. samples
// is never empty here because runs is at least 1.
void Line(const char* what, const std::vector<double>& samples) {
    const double median = nvbench::Median(samples);
    std::printf("  %-46s %8.3f ms (max %.3f)   goal < %.0f ms   %s\n", what, median,
                *std::max_element(samples.begin(), samples.end()), kFrameMs, median < kFrameMs ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 50;
    fs::path binDir = NV_BENCH_BIN_DIR;
    // The loop only looks at an option that has a value after it, so a trailing option is ignored.
    // Unknown arguments are skipped. A non-numeric --runs gives atoi 0, which std::max raises to
    // 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[++i]));
        else if (std::string(argv[i]) == "--bin-dir") binDir = argv[++i];
    }
    // mkdtemp replaces the XXXXXX in place, writing into the string's own buffer.
    std::string pattern = (fs::temp_directory_path() / "inspector-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path temp = pattern;
    fs::create_directory(temp / "registry");
    // This is set before nvplugin runs, so each install lands in the temporary registry that the
    // editor reads later in this process.
    setenv("NV_REGISTRY_DIR", (temp / "registry").c_str(), 1);
    for (const char* module : {"NV2Gen_CPUinfo.so", "NV2Vis_Graph.so"}) {
        // Both paths are single-quoted for the shell and the tool's output is discarded. Any
        // nonzero exit stops the bench with 1.
        const std::string command = "'" + (binDir / "nvplugin").string() + "' install '" + (binDir / module).string() +
                                    "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "inspector_bench: installing %s failed\n", module);
            return 1;
        }
    }
    const fs::path layout = temp / "forms-50x10.nml";
    WriteLayout(layout);
    // This must happen before TveApplication is constructed, because the Qt platform is chosen
    // when the application is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    int rc = 0;
    {
        // The block makes the application and windows get destroyed before the temporary folder is
        // removed.
        nvui::TveApplication app(argc, argv);
        // Every message box is logged and answered No, so a dialog cannot stall a headless run.
        nvui::ScopedMessageAnswerer answerer([](nvui::MsgKind, const std::string& text, nvui::MsgButtons) {
            std::fprintf(stderr, "inspector_bench: message box: %s\n", text.c_str());
            return nvui::MsgAnswer::No;
        });
        nvui::ScopedFileDialogAnswerer noFiles(
            [](nvui::FileDialogKind, const QString&, const QString&) -> std::optional<QString> { return std::nullopt; });
        nvui::TSplashScreen::SetStepPause(0);
        nvui::TEditorWindows windows(nvui::ParseCommandLine({QStringLiteral("/NOSPLASH")}));
        nvui::TveMain& main = windows.veMain();
        bool started = false;
        // The connection is made before Show, so a startupCompleted fired during Show is not
        // missed.
        QObject::connect(&main, &nvui::TveMain::startupCompleted, &main, [&] { started = true; });
        windows.Show();
        const auto waitStart = std::chrono::steady_clock::now();
        // Waits at most 60 s. Each processEvents call blocks up to 50 ms for new events.
        while (!started && std::chrono::steady_clock::now() - waitStart < std::chrono::seconds(60))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!started || !main.OpenFile(QString::fromStdString(layout.string()), nvui::TveMain::TOpenMode::Open)) {
            std::fprintf(stderr, "inspector_bench: the editor did not start or open the layout\n");
            return 1;
        }
        nvui::TveInspector& oi = windows.veInspector();
        oi.show();
        // Lets the inspector's show be handled before any timing starts.
        QApplication::processEvents();
        nv::TedDisplayNode& display = *main.Tree()->GetDisplayNode();
        std::vector<nv::TEdRawNode*> visuals;
        // Collects the graphs in form order, so graph v of form f is at index f × 10 + v. The
        // static_cast relies on every display child being a form, as the generated layout has.
        for (int f = 0; f < display.ChildCount(); ++f) {
            auto* form = static_cast<nv::TEdFormNode*>(display.GetChild(f));
            for (int v = 0; v < form->GetContent()->ChildCount(); ++v) visuals.push_back(form->GetContent()->GetChild(v));
        }
        nv::TSelect& selection = main.Selection();
        // repaint() paints the viewport synchronously, so the grid's painting falls inside each
        // timed call.
        QWidget* grid = oi.listProps->viewport();

        std::vector<double> one, many, edit;
        for (int i = 0; i < runs; ++i) {
            // Steps by 37 modulo 500: run 0 picks 0, run 1 picks 37, and run 14 picks 518 − 500 =
            // 18. Consecutive runs therefore select different graphs.
            nv::TEdRawNode& node = *visuals[size_t(i * 37) % visuals.size()];
            one.push_back(Ms([&] {
                selection.Select(node);
                grid->repaint();
            }));
            // Outside the timing, this drains work queued by the selection so it does not fall
            // into the next sample.
            QApplication::processEvents();
        }
        for (int i = 0; i < runs; ++i) {
            // The 100-graph selection is built untimed: graph i plus graphs (i + 3v) % 500 for v =
            // 1..99. For i = 0 these are 3, 6, …, 297, so all 100 are distinct.
            selection.Clear();
            selection.Select(*visuals[size_t(i)]);
            for (size_t v = 1; v < 100; ++v) selection.Toggle(*visuals[(size_t(i) + v * 3) % visuals.size()]);
            many.push_back(Ms([&] {
                // The selection's change event, as the last click of the 100 fires it.
                main.Commands().SelectionChanged();
                grid->repaint();
            }));
            QApplication::processEvents();
        }
        // Graph 123 is form 12's graph 3. Selecting it fills the grid with its properties, so
        // RowOf can find Max.
        selection.Select(*visuals[123]);
        nvui::TVisualPanelView* panel = nullptr;
        // Searches every live form panel view for the visual panel whose model node is graph 123.
        // The last match wins.
        for (auto* form : nvui::LivePanelViews<nvui::TFormPanelView>(*main.DesktopImage1))
            for (auto* view : nvui::LivePanelViews<nvui::TVisualPanelView>(*form))
                if (&view->PanelModel()->Node() == visuals[123]) panel = view;
        if (!panel) {
            std::fprintf(stderr, "inspector_bench: no panel for the edited graph\n");
            return 1;
        }
        for (int i = 0; i < runs; ++i) {
            const int row = oi.RowOf(QStringLiteral("Max"));
            edit.push_back(Ms([&] {
                // Even runs store 100 and odd runs store 101.
                oi.StoreRow(row, QString::number(100 + i % 2));
                panel->repaint();
            }));
            QApplication::processEvents();
        }
        // The edits must have landed, on a panel that is on screen.
        const auto* block = static_cast<nv::TEdVisualNode*>(visuals[123])->GetParameters();
        const nv::TEdParameterNode* max = block ? block->FindParameter("Max") : nullptr;
        if (!max || max->FValue != std::to_string(100 + (runs - 1) % 2) || !panel->isVisible() || !grid->isVisible()) {
            std::fprintf(stderr, "inspector_bench: the edits did not land or nothing was on screen (row %d, Max %s, panel %d, grid %d)\n",
                         oi.RowOf(QStringLiteral("Max")), max ? max->FValue.c_str() : "-", panel->isVisible(), grid->isVisible());
            return 1;
        }
        std::printf("inspector_bench: %d forms x %d graphs, live sensors, %d runs each (QT_QPA_PLATFORM=%s)\n", kForms,
                    kVisualsPerForm, runs, qgetenv("QT_QPA_PLATFORM").constData());
        Line("select a graph -> grid painted", one);
        Line("select 100 graphs (change event) -> grid painted", many);
        Line("store a typed Max -> graph panel painted", edit);
        // Returns 0 only if all three medians are under 16 ms, and 2 otherwise. Failures earlier
        // in the run return 1.
        rc = nvbench::Median(one) < kFrameMs && nvbench::Median(many) < kFrameMs && nvbench::Median(edit) < kFrameMs ? 0 : 2;
    }
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ec;
    fs::remove_all(temp, ec);
    return rc;
}
