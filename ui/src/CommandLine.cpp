#include "nvui/CommandLine.h"

namespace nvui {

namespace {

// "/WORD" is a switch (unknown ones are ignored); an absolute path has a
// second slash.
bool looksLikeFile(const QString& argument) {
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) return false;
    if (!argument.startsWith(QLatin1Char('/'))) return true;
    return argument.indexOf(QLatin1Char('/'), 1) > 0;
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine result;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QLatin1String("/DEBUG")) result.debug = true;
        else if (upper == QLatin1String("/NOSPLASH")) result.noSplash = true;
        else if (looksLikeFile(argument))
            result.files << argument;
    }
    return result;
}

}  // namespace nvui
