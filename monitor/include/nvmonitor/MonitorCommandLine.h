// The monitor's command line: one layout (none: the monitor asks); "--quit" ends the monitor playing
// it; "--help" and "--version" as the other programs; "--" makes every
// following argument a file. Qt's own options (-platform offscreen, ...) are
// left for the application object.
#pragma once

#include <QString>
#include <QStringList>

namespace nvmon {

struct TMonitorCommandLine {
    bool help = false;
    bool version = false;
    bool quit = false;
    QString layout;  // empty: ask for one
    QString error;  // not empty: print it with the usage and end with 2
};

// Arguments after the program name.
TMonitorCommandLine ParseMonitorCommandLine(const QStringList& arguments);
QString MonitorUsageText();
// "nvmonitor " and the program's version, a line.
QString MonitorVersionText();

}  // namespace nvmon
