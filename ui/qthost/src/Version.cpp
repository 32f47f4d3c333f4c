#include "nvqthost/Version.h"

#include <QCoreApplication>
#include <QStringList>

#include "nvoptions/FileVersion.hpp"

namespace nvui {

QString BuiltInFileVersion() {
    QStringList parts = QString::fromLatin1(NV_PROGRAM_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4) parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString ProgramFileVersion() {
    // A program file built without a version record (a test program) still
    // shows the version it was built as.
    try {
        nv::TFileVersion version;
        version.SetFilename(QCoreApplication::applicationFilePath().toStdString());
        if (!version.FileVersion().empty()) return QString::fromStdString(version.FileVersion());
    } catch (const nv::Exception&) {
    }
    return BuiltInFileVersion();
}

QString CoreVersionText(int coreVersion) {
    const QString digits = QStringLiteral("%1").arg(coreVersion, 4, 10, QLatin1Char('0'));
    QStringList parts;
    for (QChar digit : digits.right(4)) parts << QString(digit);
    return parts.join(QLatin1Char('.'));
}

}  // namespace nvui
