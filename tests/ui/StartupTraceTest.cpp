// The start-up trace of --debug, seen as a user sees it: the program run as
// a child process with the example layout, each step on standard error once,
// in the order start-up takes them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include "EditorFixture.h"
#include "TempDir.h"

namespace {

// The steps start-up tells, in order: a step is told when it ends, so the
// steps of the main window come before the main window itself.
const QStringList kSteps = {
    "application object",   "options",           "desktop picture",     "visual plug-in list",
    "general plug-in list", "nmlX plug-in list", "templates",           "main window built",
    "tool windows built",   "default-value files", "document opened", "first paint of the design surface",
};

struct TraceLine {
    QString step;
    double ms;
    double at;
};

// Runs the editor with `arguments` until the last step is told (or a generous
// time passed), then ends it; the trace lines in the order they came.
std::vector<TraceLine> RunTraced(const QStringList& arguments, QString& allErrors) {
    nvtest::TempDir home;
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((home.path() / "data").string()));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(QString::fromStdString((nvtest::binDir() / "vorletted").string()), arguments);
    if (!editor.waitForStarted(30000)) return {};
    QByteArray errors;
    const QByteArray last = "startup: " + kSteps.back().toUtf8();
    while (!errors.contains(last) && editor.waitForReadyRead(60000)) errors += editor.readAll();
    editor.kill();
    editor.waitForFinished(30000);
    errors += editor.readAll();
    allErrors = QString::fromUtf8(errors);

    static const QRegularExpression line(R"(^startup: (.+) (\d+\.\d) ms \(at (\d+\.\d) ms\)$)");
    std::vector<TraceLine> trace;
    for (const QString& text : allErrors.split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            trace.push_back({match.captured(1), match.captured(2).toDouble(), match.captured(3).toDouble()});
    }
    return trace;
}

TEST(StartupTrace, DebugTellsEveryStepOnceInOrder) {
    nvtest::TempRegistry registry;
    nvuitest::Installed graph("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
    nvuitest::Installed cpu("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
    ASSERT_TRUE(graph.ok() && cpu.ok());
    const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());

    QString errors;
    const std::vector<TraceLine> trace = RunTraced({"--debug", "/NOSPLASH", example}, errors);
    QStringList told;
    for (const TraceLine& line : trace) told << line.step;
    EXPECT_EQ(told, kSteps) << errors.toStdString();
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_GE(trace[i].ms, 0) << trace[i].step.toStdString();
        // Told when they end: the times since the start never go back, and
        // no step lasts longer than the process has run.
        EXPECT_LE(trace[i].ms, trace[i].at) << trace[i].step.toStdString();
        if (i > 0) EXPECT_GE(trace[i].at, trace[i - 1].at) << trace[i].step.toStdString();
    }
}

}  // namespace
