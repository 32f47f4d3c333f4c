// The editor's command line: "/DEBUG" and "/NOSPLASH", in any letter case.
#pragma once

#include <QStringList>

namespace nvui {

struct TCommandLine {
    bool debug = false;     // shows the Debug menu
    bool noSplash = false;  // start-up steps run without showing the splash window
};

// Arguments after the program name; unknown ones are ignored.
TCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace nvui
