/*
 * Starts a command as a detached process with the given arguments and working folder and standard
 * input bound to the null device. When the start fails, it returns false with Qt's error text in
 * error.
 */
#include "nvmonitor/CommandLauncher.h"

#include <QProcess>
#include <QStringList>

namespace nvmon {

bool TDetachedLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder, std::string& error) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    process.setArguments(args);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    error = process.errorString().toStdString();
    return false;
}

}  // namespace nvmon
