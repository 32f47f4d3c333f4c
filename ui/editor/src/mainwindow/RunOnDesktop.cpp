// Tools -> Run on Desktop: the layout as it is saved, played by the desktop
// monitor. The monitor itself hands the file to the one already playing it,
// which reloads.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "nvqthost/MessageBoxes.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

namespace {

// The monitor of the same installation, else the one on the path; empty when
// there is none.
QString MonitorProgram() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nvmonitor"));
    if (QFileInfo(beside).isExecutable()) return beside;
    return QStandardPaths::findExecutable(QStringLiteral("nvmonitor"));
}

}  // namespace

bool TveMain::RunOnDesktop() {
    // The monitor plays a file: an untitled layout gets a name first, a
    // modified one the choice to be saved (Cancel runs nothing).
    if (CurrentFile().isEmpty()) {
        if (!SaveDocument(true)) return false;
    } else if (!SaveQuestion()) {
        return false;
    }
    const QString program = MonitorProgram();
    if (program.isEmpty()) {
        ShowError("The desktop monitor nvmonitor is not installed beside the editor.");
        return false;
    }
    QProcess monitor;
    monitor.setProgram(program);
    monitor.setArguments({QStringLiteral("--"), QFileInfo(CurrentFile()).absoluteFilePath()});
    monitor.setWorkingDirectory(QFileInfo(CurrentFile()).absolutePath());
    monitor.setStandardInputFile(QProcess::nullDevice());
    if (!monitor.startDetached()) {
        ShowError("The desktop monitor could not be started:\r\n" + program.toStdString() + "\r\n" +
                  monitor.errorString().toStdString());
        return false;
    }
    return true;
}

}  // namespace nvui
