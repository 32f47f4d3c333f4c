// VorlettEd: the editor's entry point.
#include <QCoreApplication>

#include "nvui/Application.h"
#include "nvui/CommandLine.h"
#include "nvui/EditorWindows.h"
#include "nvui/MainWindow.h"

int main(int argc, char** argv) {
    nvui::TveApplication app(argc, argv);
    // The first argument, the program path, is dropped before parsing.
    const nvui::TCommandLine commandLine = nvui::ParseCommandLine(app.arguments().mid(1));
    nvui::TEditorWindows windows(commandLine);
    // A queued connection makes quit run after the emitting code has returned, not inside it.
    QObject::connect(&windows.veMain(), &nvui::TveMain::applicationEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    windows.Show();
    return app.exec();
}
