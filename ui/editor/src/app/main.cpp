// VorlettEd: the editor's entry point.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "nvqthost/Application.h"
#include "nvqthost/CommandLine.h"
#include "nvqthost/StartupTrace.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/mainwindow/MainWindow.h"

int main(int argc, char** argv) {
    // Read before the application object exists, so --help, --version and a
    // wrong option answer without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const nvui::TCommandLine commandLine = nvui::ParseCommandLine(arguments);
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "vorletted: %s\n%s", qPrintable(commandLine.error), qPrintable(nvui::UsageText()));
        return 2;
    }
    if (commandLine.help || commandLine.version) {
        std::fputs(qPrintable(commandLine.help ? nvui::UsageText() : nvui::VersionText()), stdout);
        return 0;
    }

    // The tool windows place themselves (snapping, restored layout, hint
    // bubbles), which a Wayland client may not do: run on XWayland unless
    // the user chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);

    // --debug: each step of start-up with its milliseconds on standard error.
    if (commandLine.debug) nvui::TStartupTrace::Enable();
    nvui::TveApplication app(argc, argv);
    nvui::TStartupTrace::Mark("application object");
    nvui::TEditorWindows windows(commandLine);
    // From the main window built to every other window built and attached.
    nvui::TStartupTrace::Mark("tool windows built");
    QObject::connect(&windows.veMain(), &nvui::TveMain::applicationEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    windows.Show();
    return app.exec();
}
