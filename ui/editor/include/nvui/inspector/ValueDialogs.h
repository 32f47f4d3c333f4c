// The dialogs of the inspector's value editors: the parameter-name input box
// and the colour, file and font dialogs, with the value texts they read and
// write. Tests answer them without showing, like the message boxes.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include <nvoptions/Color.hpp>

class QWidget;

namespace nvui {

struct TValueDialogAnswers {
    std::function<std::optional<QString>(const QString& caption, const QString& prompt)> Input;
    std::function<std::optional<QColor>(const QColor& initial, const QString& caption)> Color;
    std::function<std::optional<QString>(const QString& title, const QString& filter, const QString& file)> File;
    std::function<std::optional<QFont>(const QFont& initial, const QString& caption)> Font;
};

// Installs answers for as long as the object lives.
class ScopedValueDialogAnswers {
public:
    explicit ScopedValueDialogAnswers(TValueDialogAnswers answers);
    ~ScopedValueDialogAnswers();
    ScopedValueDialogAnswers(const ScopedValueDialogAnswers&) = delete;
    ScopedValueDialogAnswers& operator=(const ScopedValueDialogAnswers&) = delete;

private:
    TValueDialogAnswers previous_;
};

// Nothing for Cancel.
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt);
// The sixteen custom colours are read before and kept after every showing.
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial, const QString& caption);
std::optional<QString> AskOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& file);
std::optional<QFont> AskFont(QWidget* parent, const QFont& initial, const QString& caption);

// "All supported Type (*.a *.b)" for the extensions "a|b".
QString FileFilter(const QString& extensions);
// A font value: name, size in points and the flags bold, italic, underline,
// strike-out as four digits, joined by ",". A size that is no number reads
// as 8, flags that are not four characters as none.
QFont FontFromValue(const QString& value);
QString FontToValue(const QFont& font);

// A colour as a value editor stores it: the NML colour text, a named colour
// with its "cl" so that plug-ins reading colour names only (the graph) take
// it as forms do.
std::string ColorValue(nv::TColor color);

}  // namespace nvui
