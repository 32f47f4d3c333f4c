/*
 * Wraps the Qt application clipboard for plain text: SetText reports false when there is no
 * clipboard, and Text returns nothing when there is no clipboard or it holds no text.
 */
#include "nvui/mainwindow/QtSystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nvui {

bool TQtSystemClipboard::SetText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

std::optional<std::string> TQtSystemClipboard::Text() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

bool LooksLikeNml(const QString& text) {
    // Leading whitespace is ignored and case does not matter, so "  <NML version" and "<nmlx" both
    // match while "<?xml" does not.
    return text.trimmed().left(4).compare(QLatin1String("<nml"), Qt::CaseInsensitive) == 0;
}

}  // namespace nvui
