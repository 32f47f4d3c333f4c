#include "nvui/CommandLine.h"

namespace nvui {

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine result;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QLatin1String("/DEBUG")) result.debug = true;
        else if (upper == QLatin1String("/NOSPLASH")) result.noSplash = true;
    }
    return result;
}

}  // namespace nvui
