/*
 * Formats version text for display: the program version padded or cut to exactly four dotted
 * parts, and a core number shown digit by digit.
 */
#include "nvui/Version.h"

#include <QStringList>

namespace nvui {

QString ProgramFileVersion() {
    QStringList parts = QString::fromLatin1(NV_PROGRAM_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4) parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString CoreVersionText(int coreVersion) {
    const QString digits = QStringLiteral("%1").arg(coreVersion, 4, 10, QLatin1Char('0'));
    QStringList parts;
    for (QChar digit : digits.right(4)) parts << QString(digit);
    return parts.join(QLatin1Char('.'));
}

}  // namespace nvui
