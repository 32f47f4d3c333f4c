// The user-interface tests need one application object for the whole run and
// no display.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "nvqthost/Application.h"

// A placeholder's name is drawn through the platform's text, which asks
// fontconfig; fontconfig keeps one match per face for the whole run, which
// LeakSanitizer would count as leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The offscreen platform reports every window feature it lacks; that noise
// would hide the tests' own output.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (type == QtDebugMsg) return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    nvui::TveApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
