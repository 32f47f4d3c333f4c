/*
 * Shows the inspector's value dialogs for text, colour, file and font, and converts colours, font
 * values and file filters to and from text. Each Ask function first checks a shared set of answer
 * callbacks, and when the matching one is set it returns that result without any dialog.
 * ScopedValueDialogAnswers installs a set for its own lifetime and puts the previous one back when
 * destroyed, so scopes nest. A cancelled dialog gives nullopt. AskColor loads the sixteen custom
 * colours before its dialog and saves them after it.
 */
#include "nvui/inspector/ValueDialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <nvoptions/Color.hpp>
#include <nvoptions/CustomColors.hpp>

namespace nvui {

namespace {

TValueDialogAnswers& Answers() {
    // The shared answer set is a function-local static, built on first use.
    static TValueDialogAnswers answers;
    return answers;
}

QColor FromPlatform(nv::TColor color) {
    const uint32_t rgb = nv::ColorToRGB(color);
    // Red is taken from the low byte, green from the next and blue from the third: 0x00332211
    // gives red 0x11, green 0x22, blue 0x33.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace

std::string ColorValue(nv::TColor color) {
    const std::string text = nv::ColorToNmlText(color);
    // The "cl" prefix is added only when the text is not a '$' value and IdentToColor accepts the
    // prefixed name. Empty text is returned unchanged.
    if (!text.empty() && text[0] != '$' && nv::IdentToColor("cl" + text)) return "cl" + text;
    return text;
}

// The current set is copied into previous_ before being replaced, so the destructor can restore
// it.
ScopedValueDialogAnswers::ScopedValueDialogAnswers(TValueDialogAnswers answers) : previous_(Answers()) {
    Answers() = std::move(answers);
}

ScopedValueDialogAnswers::~ScopedValueDialogAnswers() { Answers() = previous_; }

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt) {
    if (Answers().Input) return Answers().Input(caption, prompt);
    bool ok = false;
    // OK with nothing typed gives an empty string, which is distinct from nullopt.
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

// "CustomColors.dat" beside the program, with the user's copy read first
// and the only one written.
nv::TFileLocations CustomColorsFiles() {
    return nv::BesideProgram(QCoreApplication::applicationDirPath().toStdString(), nv::TUserFolder::Config);
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial, const QString& caption) {
    if (Answers().Color) return Answers().Color(initial, caption);
    const nv::TCustomColors custom = nv::LoadCustomColors(CustomColorsFiles());
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, custom[size_t(i)] ? FromPlatform(*custom[size_t(i)]) : QColor(Qt::white));
    const QColor chosen = QColorDialog::getColor(initial, parent, caption);
    nv::TCustomColors kept{};
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        kept[size_t(i)] = nv::RGBColor(c.red(), c.green(), c.blue());
    }
    // All sixteen slots are saved even when the dialog was cancelled, so custom colours edited
    // there are kept.
    nv::SaveCustomColors(CustomColorsFiles(), kept);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<QString> AskOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& file) {
    if (Answers().File) return Answers().File(title, filter, file);
    const QString chosen = QFileDialog::getOpenFileName(parent, title, file, filter);
    // An empty name is read as a cancel.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<QFont> AskFont(QWidget* parent, const QFont& initial, const QString& caption) {
    if (Answers().Font) return Answers().Font(initial, caption);
    bool ok = false;
    // Colour and script are not part of a font value.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, caption, QFontDialog::DontUseNativeDialog);
    if (!ok) return std::nullopt;
    return chosen;
}

QString FileFilter(const QString& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + ext;
    // "bmp|png" gives "All supported Type (*.bmp *.png)". Empty parts are skipped, so "" gives
    // "All supported Type ()".
    return QStringLiteral("All supported Type (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QFont FontFromValue(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','));
    QFont font(parts.value(0));
    bool ok = false;
    const int size = parts.value(1).trimmed().toInt(&ok);
    // "Arial,10,1010" gives Arial at 10 points, bold and underlined. A missing, unreadable or
    // non-positive size falls back to 8.
    font.setPointSize(ok && size > 0 ? size : 8);
    QString flags = parts.value(2);
    // Flags that are not exactly four characters mean all off, and only '1' turns a flag on.
    if (flags.size() != 4) flags = QStringLiteral("0000");
    font.setBold(flags[0] == QLatin1Char('1'));
    font.setItalic(flags[1] == QLatin1Char('1'));
    font.setUnderline(flags[2] == QLatin1Char('1'));
    font.setStrikeOut(flags[3] == QLatin1Char('1'));
    return font;
}

QString FontToValue(const QFont& font) {
    const auto flag = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    // This is the inverse of FontFromValue: bold italic Tahoma at 9 points gives "Tahoma,9,1100".
    return font.family() + QLatin1Char(',') + QString::number(font.pointSize()) + QLatin1Char(',') +
           flag(font.bold()) + flag(font.italic()) + flag(font.underline()) + flag(font.strikeOut());
}

}  // namespace nvui
