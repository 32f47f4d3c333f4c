// The editor's command line: "/DEBUG" and "/NOSPLASH" in any letter case, and
// their spellings "--debug" and "--no-splash"; "--help" and "--version"; the
// layouts to open. Any other argument that starts with "/" is a path.
#pragma once

#include <QString>
#include <QStringList>

namespace nvui {

struct TCommandLine {
    bool debug = false;     // shows the Debug menu
    bool noSplash = false;  // start-up steps run without showing the splash window
    bool help = false;      // print the usage and end
    bool version = false;   // print the version and end
    QStringList files;      // arguments that are not switches: layouts to open
    QString error;          // not empty: an unknown option; print it with the usage and end with 2
};

// Arguments after the program name. Qt's own options ("-platform offscreen",
// "-style fusion", ...) are passed over, for the application object to take;
// after "--" every argument is a file.
TCommandLine ParseCommandLine(const QStringList& arguments);

// "Usage: vorletted [OPTION]... [LAYOUT.nml]..." and one line per option.
QString UsageText();
// "vorletted " and the program's version.
QString VersionText();

}  // namespace nvui
