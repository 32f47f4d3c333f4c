// nvmonitor: plays an NML layout on the desktop.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <nvqthost/ExceptionReport.h>
#include <nvqthost/FileDialogs.h>

#include "nvmonitor/InstanceChannel.h"
#include "nvmonitor/MonitorApp.h"
#include "nvmonitor/MonitorCommandLine.h"

namespace {

// A failure no handler caught is told once, like every other report of a
// monitor that plays unattended, and the event loop goes on.
class TMonitorApplication final : public QApplication {
public:
    TMonitorApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    nvmon::TMonitorMessages* Messages = nullptr;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            const std::string text = nvui::ExceptionReportText(std::current_exception());
            if (Messages) Messages->ReportOnce(text);
            else std::fprintf(stderr, "nvmonitor: %s\n", text.c_str());
            return false;
        }
    }
};

// The monitor that plays the layout already, asked to reload or to end.
// Needs no display.
int AskRunningMonitor(int argc, char** argv, const nvmon::TMonitorCommandLine& commandLine, bool& answered) {
    QCoreApplication app(argc, argv);
    const QString canonical = QFileInfo(commandLine.layout).canonicalFilePath();
    // A layout that no longer exists may still play: its monitor listens
    // under the name its path had.
    const QString name =
        nvmon::InstanceName(canonical.isEmpty() ? QFileInfo(commandLine.layout).absoluteFilePath() : canonical);
    const nvmon::TSendResult result =
        nvmon::SendRequest(name, commandLine.quit ? nvmon::TRequest::Quit : nvmon::TRequest::Reload);
    answered = result == nvmon::TSendResult::Done;
    if (result == nvmon::TSendResult::NoAnswer) {
        std::fprintf(stderr, "nvmonitor: the monitor playing %s does not answer\n", qPrintable(commandLine.layout));
        answered = true;
        return 1;
    }
    if (answered) return 0;
    if (commandLine.quit) {
        std::fprintf(stderr, "nvmonitor: no monitor plays %s\n", qPrintable(commandLine.layout));
        answered = true;
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Read before any application object exists, so --help, --version, a
    // wrong option and --quit answer without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const nvmon::TMonitorCommandLine commandLine = nvmon::ParseMonitorCommandLine(arguments);
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "nvmonitor: %s\n%s", qPrintable(commandLine.error), qPrintable(nvmon::MonitorUsageText()));
        return 2;
    }
    if (commandLine.help || commandLine.version) {
        std::fputs(qPrintable(commandLine.help ? nvmon::MonitorUsageText() : nvmon::MonitorVersionText()), stdout);
        return 0;
    }
    bool answered = false;
    if (!commandLine.layout.isEmpty()) {
        const int asked = AskRunningMonitor(argc, argv, commandLine, answered);
        if (answered) return asked;
    }

    // Forms stand where the layout puts them and carry window-manager hints,
    // which a Wayland client may not set: run on XWayland unless the user
    // chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);

    TMonitorApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("nvmonitor"));
    app.setDesktopFileName(QStringLiteral("nvmonitor"));
    // The forms come and go with reloads; the monitor ends only when asked.
    app.setQuitOnLastWindowClosed(false);
    auto monitor = std::make_unique<nvmon::TMonitorApp>();
    app.Messages = &monitor->Messages();
    monitor->HandleTerminationSignals();
    QObject::connect(monitor.get(), &nvmon::TMonitorApp::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QString layout = commandLine.layout;
    if (layout.isEmpty()) {
        // Started from the launcher without a file: the user picks one.
        const std::optional<QString> chosen =
            nvui::AskFileName(nvui::FileDialogKind::Open, QStringLiteral("Play a Layout on the Desktop"), QString());
        if (!chosen) return 0;
        // The layout may be playing already: that monitor reloads it.
        if (nvmon::SendRequest(nvmon::InstanceName(QFileInfo(*chosen).canonicalFilePath()), nvmon::TRequest::Reload) ==
            nvmon::TSendResult::Done)
            return 0;
        layout = *chosen;
    }
    if (!monitor->Start(layout)) return monitor->HandedOver() ? 0 : 1;
    const int result = app.exec();
    app.Messages = nullptr;
    // Every plug-in instance ends before the application object.
    monitor.reset();
    return result;
}
