/*
 * Turns the program's arguments into a TCommandLine: its own switches set flags, the options the
 * Qt application object reads for itself are skipped together with their values, and everything
 * else becomes a layout file. UsageText and VersionText give the texts that --help and --version
 * print. One pass runs left to right, and "--" ends switch handling for every argument after it.
 */
#include "nvqthost/CommandLine.h"

namespace nvui {

namespace {

// Options the application object reads itself; those in the first list take
// the next argument as their value.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                       "display", "geometry", "style", "stylesheet"};
// A flag counts only without "=", so "-sync=1" is not taken as a Qt option and falls through to
// the unknown-option error.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Number of arguments a Qt option takes up (itself and its value), 0 when the
// argument is none. "-style=fusion" is one.
int qtOptionLength(const QString& argument) {
    if (!argument.startsWith(QLatin1Char('-'))) return 0;
    // One or two leading dashes both work, so "--style" and "-style" are the same option.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool hasValue = equals >= 0;
    // Only the name before "=" is compared; with "-style=fusion" the value is inside the argument,
    // so it takes up 1, while "-style fusion" takes up 2.
    if (hasValue) name.truncate(equals);
    for (const char* option : kQtValueOptions)
        if (name == QLatin1String(option)) return hasValue ? 1 : 2;
    for (const char* option : kQtFlagOptions)
        if (name == QLatin1String(option) && !hasValue) return 1;
    return 0;
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine result;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--" every argument, empty ones included, is a file.
        if (onlyFiles) {
            result.files << argument;
            continue;
        }
        const QString upper = argument.toUpper();
        // The slash forms match in any case ("/debug", "/Debug"), the dash forms only exactly as
        // written.
        if (upper == QLatin1String("/DEBUG") || argument == QLatin1String("--debug")) {
            result.debug = true;
        } else if (upper == QLatin1String("/NOSPLASH") || argument == QLatin1String("--no-splash")) {
            result.noSplash = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.help = true;
        } else if (argument == QLatin1String("--version")) {
            result.version = true;
        } else if (argument == QLatin1String("--")) {
            onlyFiles = true;
        } else if (const int length = qtOptionLength(argument); length > 0) {
            // Skips the value that follows: for "-style fusion" length is 2 and i moves past
            // "fusion"; when the value is missing at the end, i passes the end and the loop just
            // stops.
            i += length - 1;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // Only the first unknown option is kept in error; parsing goes on, so later switches
            // and files are still collected.
            if (result.error.isEmpty()) result.error = QStringLiteral("unknown option \"%1\"").arg(argument);
        } else if (!argument.isEmpty()) {
            // "/x.nml" and "/home/me/a.nml" alike: only the two words above are switches.
            result.files << argument;
        }
    }
    return result;
}

QString UsageText() {
    return QStringLiteral(
        "Usage: vorletted [OPTION]... [LAYOUT.nml]...\n"
        "Edit the NML layouts of the desktop system monitor; the first layout named opens at start-up.\n"
        "\n"
        "  --no-splash, /NOSPLASH   start without showing the splash window\n"
        "  --debug, /DEBUG          show the Debug menu; each start-up step with its time\n"
        "                           on standard error\n"
        "  --help                   show this text and end\n"
        "  --version                show the program's version and end\n"
        "  --                       every argument after it is a layout\n"
        "\n"
        "Every other argument is a layout file, also when it starts with \"/\".\n");
}

QString VersionText() { return QStringLiteral("vorletted %1\n").arg(QLatin1String(NV_PROGRAM_VERSION)); }

}  // namespace nvui
