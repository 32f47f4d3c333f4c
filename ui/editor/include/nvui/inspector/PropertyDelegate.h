// How the inspector's grid draws its cells in the row colours and which
// editor a value cell gets: a line, a pick list, or a line with an ellipsis
// button that opens the row's dialog.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace nvui {

// Data roles of a grid cell.
enum TPropertyRole {
    kRoleEditorKind = Qt::UserRole + 1,  // int: value-editor kind
    kRoleEditorData,                     // QString: pick-list entries "a|b"
    kRoleEllipsis,                       // bool: an ellipsis button
    kRoleReadOnly,                       // bool: the text is changed only by the dialog
    kRoleBackground,                     // QColor
    kRoleForeground,                     // QColor
};

class TPropertyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // ellipsis is told the row whose button was pressed; committed the row
    // and text of an editor that closed with a changed text; began the row
    // whose editor opens.
    TPropertyDelegate(std::function<void(int row)> ellipsis, std::function<void(int row, QString text)> committed,
                      QObject* parent, std::function<void(int row)> began = {});

    // The open editor's text is committed and the editor closed (before the
    // grid shows other rows); nothing when no editor is open.
    void CommitOpenEditor();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QWidget* NewEditor(QWidget* parent, const QModelIndex& index) const;

    std::function<void(int)> ellipsis_;
    std::function<void(int, QString)> committed_;
    std::function<void(int)> began_;
    mutable QPointer<QWidget> open_;
};

}  // namespace nvui
