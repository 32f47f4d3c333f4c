/*
 * Draws and edits the value cells of a property list. paint takes the row's colours from roles on
 * its column-0 key cell, and createEditor builds one of three editors chosen by item roles: a line
 * edit with an ellipsis button, an editable combo, or a plain line edit. setModelData writes back
 * only changed text and reports the row through the committed callback. The one open editor is
 * remembered in open_, so CommitOpenEditor can push and close it from outside, and destroyEditor
 * clears open_ so it never points at a destroyed widget.
 */
#include "nvui/inspector/PropertyDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace nvui {

namespace {

// A line with the ellipsis button at its right.
class TEllipsisEditor : public QWidget {
public:
    TEllipsisEditor(QWidget* parent, bool readOnly) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("ValueEdit"));
        line->setFrame(false);
        line->setReadOnly(readOnly);
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("EllipsisButton"));
        button->setText(QStringLiteral("..."));
        // Without this, clicking the button would take focus from the line.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // When the view focuses the editor, typing goes straight into the line.
        setFocusProxy(line);
    }
    QLineEdit* line;
    QToolButton* button;
};

// Reads the text from any of the three editor kinds NewEditor builds; any other widget yields an
// empty string. The class has no Q_OBJECT, so it needs dynamic_cast where the Qt types use
// qobject_cast.
QString EditorText(QWidget* editor) {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) return ellipsis->line->text();
    return QString();
}

}  // namespace

TPropertyDelegate::TPropertyDelegate(std::function<void(int)> ellipsis, std::function<void(int, QString)> committed,
                                     QObject* parent, std::function<void(int)> began)
    : QStyledItemDelegate(parent),
      ellipsis_(std::move(ellipsis)),
      committed_(std::move(committed)),
      began_(std::move(began)) {}

// Does nothing when no editor is open. open_ is cleared before the signals are emitted, so a
// second call returns at once and destroyEditor finds nothing left to clear.
void TPropertyDelegate::CommitOpenEditor() {
    QWidget* editor = open_;
    if (!editor) return;
    open_.clear();
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TPropertyDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (open_ == editor) open_.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TPropertyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The colours come from column 0, so every cell of a row shares the key cell's background and
    // foreground, with palette colours as the fallback.
    const QModelIndex key = index.siblingAtColumn(0);
    const QColor background = key.data(kRoleBackground).value<QColor>();
    const QColor foreground = key.data(kRoleForeground).value<QColor>();
    painter->save();
    painter->fillRect(option.rect, background.isValid() ? background : option.palette.base().color());
    painter->setPen(foreground.isValid() ? foreground : option.palette.text().color());
    painter->setFont(option.font);
    // For a rect of (0,0,100,20) the text box is (1,1,99,19), one pixel in from the top-left.
    const QRect text = option.rect.adjusted(1, 1, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
        // Shrinking by one pixel keeps the dotted outline inside the cell: for width 100 its right
        // edge lands at x=99.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget* TPropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // The edit begins: the inspector notes which objects it is for.
    if (began_) began_(index.row());
    // The began callback has already run, so it sees the edit start before any widget exists.
    QWidget* editor = NewEditor(parent, index);
    const QString key = index.siblingAtColumn(0).data().toString();
    // For the key "Caption" the editor is named "Value of Caption" and the ellipsis button "Choose
    // the value of Caption".
    editor->setAccessibleName(QStringLiteral("Value of ") + key);
    if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
        ellipsis->line->setAccessibleName(editor->accessibleName());
        ellipsis->button->setAccessibleName(QStringLiteral("Choose the value of ") + key);
    }
    open_ = editor;
    return editor;
}

QWidget* TPropertyDelegate::NewEditor(QWidget* parent, const QModelIndex& index) const {
    const bool readOnly = index.data(kRoleReadOnly).toBool();
    // The ellipsis role wins over the editor kind, so an ellipsis row never gets a combo.
    if (index.data(kRoleEllipsis).toBool()) {
        auto* editor = new TEllipsisEditor(parent, readOnly);
        const int row = index.row();
        // row is captured by value when the editor is made, so the callback gets the row that was
        // being edited.
        connect(editor->button, &QToolButton::clicked, this, [this, editor, row] {
            // The typed text is kept before the dialog takes over.
            auto* self = const_cast<TPropertyDelegate*>(this);
            // The text is committed before closing, and ellipsis_ runs only after the editor is
            // closed.
            emit self->commitData(editor);
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (ellipsis_) ellipsis_(row);
        });
        return editor;
    }
    if (index.data(kRoleEditorKind).toInt() == 1) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // "a|b|c" gives three items, and an empty string gives one empty item. Because the combo
        // is editable, text outside the list is still accepted.
        combo->addItems(index.data(kRoleEditorData).toString().split(QLatin1Char('|')));
        return combo;
    }
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    return line;
}

void TPropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data().toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
    else if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) ellipsis->line->setText(text);
}

void TPropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QString text = EditorText(editor);
    // Unchanged text skips both setData and committed_, so closing an editor without changes
    // reports nothing.
    if (text == index.data().toString()) return;
    model->setData(index, text);
    if (committed_) committed_(index.row(), text);
}

void TPropertyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    // The editor covers the whole cell, with no margin.
    editor->setGeometry(option.rect);
}

}  // namespace nvui
