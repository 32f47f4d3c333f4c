#include "nvqthost/Application.h"

#include "nvqthost/ExceptionReport.h"
#include "nvqthost/Icons.h"

namespace nvui {

TveApplication::TveApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("VorlettEd"));
    setWindowIcon(ApplicationIcon());
    // The launcher entry's name, so a desktop shell groups the windows under it.
    setDesktopFileName(QStringLiteral("vorletted"));
    // No display name: the window system would append it to every caption,
    // and the main window's caption is exactly "Vorlett Ed :: <file>".
    // Closing the main window is turned into Exit, which ends the program itself.
    setQuitOnLastWindowClosed(false);
}

bool TveApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

}  // namespace nvui
