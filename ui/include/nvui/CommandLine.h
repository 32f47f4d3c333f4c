// The editor's command line: "/DEBUG" and "/NOSPLASH", in any letter case,
// and the layout to open instead of the last one.
#pragma once

#include <QStringList>

namespace nvui {

struct TCommandLine {
    bool debug = false;     // shows the Debug menu
    bool noSplash = false;  // start-up steps run without showing the splash window
    QStringList files;      // arguments that are not switches: layouts to open
};

// Arguments after the program name; unknown switches are ignored.
TCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace nvui
