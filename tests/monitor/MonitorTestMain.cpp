// The monitor's tests need one application object for the whole run and no
// display (the test under a virtual X display starts its own programs).
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>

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
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
