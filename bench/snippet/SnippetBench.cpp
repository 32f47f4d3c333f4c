// snippet_bench: the code snippet window on one form holding 1,000 graphs
// (each with a sensor), each figure the median of single operations on one
// live session, beside its goal:
//
//   1. ShowNode of the form (its text into the editor, painted once) against
//      GetXML of the form alone: goal at most 3x;
//   2. Apply of the form's edited text (one value changed) through the
//      window against reading the same text as a layout: goal at most 3x;
//   3. one keystroke typed into the middle of the shown text, painted:
//      goal under one frame (16 ms) at the 95th percentile; median and
//      worst beside it.
//
// The delivered plug-ins are registered in a registry of the program's own
// (a temporary folder); the windows run headless (QT_QPA_PLATFORM=offscreen
// unless the caller set a platform).
//
// usage: snippet_bench [--repetitions N] [--bin-dir DIR]
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>

#include <nvcommands/EditorCommands.hpp>
#include <nvdoc/Reader.h>
#include <nvplatform/Registry.hpp>
#include <nvplugins/PlugInRegistry.h>
#include <nvsession/Headless.hpp>

#include "nvqthost/MessageBoxes.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/snippet/SnipEditor.h"

#include "BenchSupport.h"
#include "CommandSession.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVisuals = 1000;

// One form of 1,000 graphs in rows of 25.
void WriteLayout(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "<nml version=\"1.4\">\n  <display>\n    <form name=\"Big\">\n      <parameters>\n"
        << "        <left>5</left>\n        <top>5</top>\n        <width>1900</width>\n        <height>1600</height>\n"
        << "        <show>Yes</show>\n      </parameters>\n      <content>\n";
    for (int v = 0; v < kVisuals; ++v)
        out << "        <visual name=\"Graph\">\n          <parameters>\n"
            << "            <Left>" << (v % 25) * 75 << "</Left>\n            <Top>" << (v / 25) * 40
            << "</Top>\n            <Width>70</Width>\n            <Height>35</Height>\n"
            << "            <Length>30</Length>\n            <Max>100</Max>\n          </parameters>\n"
            << "          <content>\n            <sensor name=\"CPU Info.Percent Usage\" update=\"1\" "
               "dedicated=\"no\">\n              <parameters>\n                <Decimal>0</Decimal>\n"
               "              </parameters>\n            </sensor>\n          </content>\n        </visual>\n";
    out << "      </content>\n    </form>\n  </display>\n</nml>\n";
}

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

using Session = nvbench::CommandSession;

nv::TEdRawNode& Form(const Session& s) { return *s.session->Tree().GetDisplayNode()->GetChild(0); }

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

int Run(const fs::path& layout, int repetitions) {
    Session s;
    if (!s.session->OpenDocument(layout)) throw std::runtime_error("cannot open " + layout.string());
    nvui::TSnipWin window;
    window.SetCommands(s.commands.get());
    window.resize(700, 600);
    window.show();
    QCoreApplication::processEvents();
    nvui::TSnipEditor& editor = *window.Editor;
    bool allMet = true;

    // 1. Showing the form against writing it.
    std::vector<double> show, paint, write;
    size_t bytes = 0;
    for (int r = 0; r < repetitions; ++r) {
        const auto t0 = Clock::now();
        const std::string xml = Form(s).GetXML();
        const auto t1 = Clock::now();
        window.ShowNode(Form(s));
        const auto t2 = Clock::now();
        editor.viewport()->repaint();
        const auto t3 = Clock::now();
        bytes = xml.size();
        write.push_back(Millis(t0, t1));
        show.push_back(Millis(t1, t2));
        paint.push_back(Millis(t2, t3));
    }
    const double showRatio = nvbench::Median(show) / nvbench::Median(write);
    allMet &= showRatio <= 3.0;
    std::printf("1. ShowNode of a form of %d graphs (%zu bytes of text), median of %d (ms)\n", kVisuals, bytes,
                repetitions);
    std::printf("   GetXML alone %8.2f   ShowNode %8.2f   ratio %.2f (goal: at most 3) %s\n", nvbench::Median(write),
                nvbench::Median(show), showRatio, Verdict(showRatio <= 3.0));
    std::printf("   then the first paint of the editor %8.2f\n", nvbench::Median(paint));

    // 2. Apply against reading the same text as a layout.
    std::vector<double> apply, read;
    const int applies = std::max(3, repetitions / 4);
    for (int r = 0; r < applies; ++r) {
        window.ShowNode(Form(s));
        QString text = editor.text();
        const QString left = QStringLiteral("<left>%1</left>").arg(5 + r % 2);
        text.replace(text.indexOf(QStringLiteral("<left>")), left.size(), QStringLiteral("<left>%1</left>").arg(6 - r % 2));
        editor.selectAll(true);
        editor.replaceSelectedText(text);
        const std::string edited = text.toStdString();
        const auto t0 = Clock::now();
        window.ApplyChanges();
        const auto t1 = Clock::now();
        if (window.ChangesPending()) throw std::runtime_error("Apply was refused");
        const std::string layoutText = "<nml version=\"1.4\">\r\n<display>\r\n" + edited + "</display>\r\n</nml>\r\n";
        const auto t2 = Clock::now();
        std::unique_ptr<nv::TedNV2Tree> tree = nv::ReadDocumentText(layoutText, s.session->Context());
        const auto t3 = Clock::now();
        tree.reset();
        apply.push_back(Millis(t0, t1));
        read.push_back(Millis(t2, t3));
    }
    const double applyRatio = nvbench::Median(apply) / nvbench::Median(read);
    allMet &= applyRatio <= 3.0;
    std::printf("2. Apply of that form with one value changed, median of %d (ms)\n", applies);
    std::printf("   read as a layout %8.2f   Apply %8.2f   ratio %.2f (goal: at most 3) %s\n", nvbench::Median(read),
                nvbench::Median(apply), applyRatio, Verdict(applyRatio <= 3.0));
    std::printf("   (Apply: both readings of the text, the old form's 1,000 graphs released, the new ones made\n"
                "   live, the undo step and the new text shown)\n");

    // 3. A keystroke while the form's text is shown.
    window.ShowNode(Form(s));
    editor.setFocus();
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(editor.length() / 2));
    editor.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    editor.viewport()->repaint();
    std::vector<double> keys;
    for (int r = 0; r < repetitions * 4; ++r) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        const auto t0 = Clock::now();
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
        QCoreApplication::processEvents();
        editor.viewport()->repaint();
        const auto t1 = Clock::now();
        keys.push_back(Millis(t0, t1));
    }
    std::sort(keys.begin(), keys.end());
    const double p95 = keys[keys.size() * 95 / 100], worst = keys.back();
    // Judged on the 95th percentile: on a shared machine the single worst
    // key measures the neighbours as much as the editor.
    const bool keysMet = p95 < 16.0;
    allMet &= keysMet;
    std::printf("3. a keystroke in the middle of the shown text, painted, %zu keys (ms)\n", keys.size());
    std::printf("   median %6.3f   95th percentile %6.3f (goal: under 16) %s   worst %6.3f\n", nvbench::Median(keys), p95,
                Verdict(keysMet), worst);
    return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int repetitions = 21;
    fs::path binDir = NV_BENCH_BIN_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--repetitions") repetitions = std::max(5, std::atoi(argv[i + 1]));
        else if (flag == "--bin-dir") binDir = argv[i + 1];
    }
    const fs::path temp = fs::temp_directory_path() / ("snippet_bench." + std::to_string(getpid()));
    fs::create_directories(temp / "registry");
    setenv("NV_REGISTRY_DIR", (temp / "registry").c_str(), 1);
    QApplication app(argc, argv);
    // Boxes are answered, never waited for.
    nvui::ScopedMessageAnswerer answerer([](nvui::MsgKind, const std::string& text, nvui::MsgButtons) {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        return nvui::MsgAnswer::Ok;
    });
    int status = 0;
    try {
        if (!nvbench::InstallPlugIn(binDir / "NV2Gen_CPUinfo.so", nv::TPlugInKind::General, "CPU Info") ||
            !nvbench::InstallPlugIn(binDir / "NV2Vis_Graph.so", nv::TPlugInKind::Visual, "Graph"))
            throw std::runtime_error("cannot register the delivered plug-ins in " + binDir.string());
        const fs::path layout = temp / "form-1000-graphs.nml";
        WriteLayout(layout);
        status = Run(layout, repetitions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "snippet_bench: %s\n", e.what());
        status = 2;
    }
    fs::remove_all(temp);
    return status;
}
