/*
 * Turns the monitor's arguments into a TMonitorCommandLine. It takes out --quit, hands every other
 * argument to the editor's parser nvui::ParseCommandLine, then turns that parser's editor-only
 * switches into an error and checks how many layouts were named. MonitorUsageText and
 * MonitorVersionText give the texts that main prints for --help, --version and a wrong command
 * line.
 */
#include "nvmonitor/MonitorCommandLine.h"

#include <nvqthost/CommandLine.h>

namespace nvmon {

TMonitorCommandLine ParseMonitorCommandLine(const QStringList& arguments) {
    TMonitorCommandLine result;
    // --quit is the monitor's own; the rest reads as the editor's command
    // line does (Qt's options passed over, "--", "/x.nml" is a file).
    QStringList rest;
    // Once "--" has been seen, a later "--quit" goes into rest with the other arguments, so the
    // editor's parser reads it as a file name. The "--" itself also goes into rest before this
    // flag is set.
    bool onlyFiles = false;
    for (const QString& argument : arguments) {
        if (!onlyFiles && argument == QLatin1String("--quit")) result.quit = true;
        else rest << argument;
        if (argument == QLatin1String("--")) onlyFiles = true;
    }
    const nvui::TCommandLine parsed = nvui::ParseCommandLine(rest);
    result.help = parsed.help;
    result.version = parsed.version;
    result.error = parsed.error;
    // Only when the editor's parser set debug or noSplash does this scan rest, to find the
    // argument that did it. For example, "/nosplash" uppercases to "/NOSPLASH" and gives unknown
    // option "/nosplash". The scan stops at "--", so a file named "--debug" after it still counts
    // as a layout.
    if (result.error.isEmpty() && (parsed.debug || parsed.noSplash)) {
        // The editor's switches mean nothing to the monitor.
        for (const QString& argument : rest) {
            if (argument == QLatin1String("--")) break;
            const QString upper = argument.toUpper();
            if (upper == QLatin1String("/DEBUG") || upper == QLatin1String("/NOSPLASH") ||
                argument == QLatin1String("--debug") || argument == QLatin1String("--no-splash")) {
                result.error = QStringLiteral("unknown option \"%1\"").arg(argument);
                break;
            }
        }
    }
    // Layout checks are skipped for --help and --version. For example, "--quit" alone is an error,
    // "a.nml b.nml" is an error, "a.nml" sets layout, and no file without --quit leaves layout
    // empty.
    if (result.error.isEmpty() && !result.help && !result.version) {
        if (parsed.files.isEmpty() && result.quit) result.error = QStringLiteral("--quit needs the layout");
        else if (parsed.files.size() > 1) result.error = QStringLiteral("one layout at a time (start nvmonitor once per layout)");
        else if (!parsed.files.isEmpty()) result.layout = parsed.files.front();
    }
    return result;
}

QString MonitorUsageText() {
    return QStringLiteral(
        "Usage: nvmonitor [OPTION]... [LAYOUT.nml]\n"
        "Play an NML layout on the desktop: its forms as windows, drawn live by their plug-ins.\n"
        "Starting it again on a layout that plays reloads that layout; without a layout it\n"
        "asks for one.\n"
        "\n"
        "  --quit      end the monitor that plays LAYOUT\n"
        "  --help      show this text and end\n"
        "  --version   show the program's version and end\n"
        "  --          every argument after it is the layout\n"
        "\n"
        "Exit status: 0 when the layout played or the request was taken, 1 when the\n"
        "layout cannot be played (or no monitor plays it, for --quit), 2 for a wrong\n"
        "command line.\n");
}

QString MonitorVersionText() { return QStringLiteral("nvmonitor %1\n").arg(QLatin1String(NV_PROGRAM_VERSION)); }

}  // namespace nvmon
