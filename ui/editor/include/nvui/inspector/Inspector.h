// `TveInspector`, the "Object Inspector": the parameters of the selected
// nodes as a two-column grid and the content of the selected object as a list.
// Every change goes through the inspector's edits of the core, one undo step
// each; Ctrl+Z here undoes like the main window's Undo.
#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <memory>

#include <nvcommands/InspectorEdits.hpp>

#include "nvui/toolwindow/ToolWindow.h"

class QMenu;
class QMimeData;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QAction;

namespace nv {
class IAddTemplateDialog;
class TEditorCommands;
class TEdRawNode;
}  // namespace nv

namespace nvui {

class THintWin;
class TPropertyDelegate;

class TveInspector : public TToolWindow {
    Q_OBJECT
public:
    explicit TveInspector(QWidget* parent = nullptr);
    ~TveInspector() override;

    // The editing commands, whose item and content lists this window shows
    // (not owned; null while there are none).
    void SetCommands(nv::TEditorCommands* commands);
    // The add-template dialog of the content's "Add To Template ..." (not owned).
    void SetAddTemplateDialog(nv::IAddTemplateDialog* dialog) { addTemplate_ = dialog; }
    // The hint window of the parameter descriptions; by default the
    // application's window named "HintWin".
    void SetHintWin(THintWin* hint) { hint_ = hint; }

    void SetContentEnabled(bool enabled);
    // The grid from the item list, the content view from the content list.
    void BuildGrid();
    void BuildContent();

    // ---- what the controls do (public for the tutorials and tests)
    // The cell of the row gets the text and the edit is stored (corrected
    // for a range); nothing when the row has no item.
    void StoreRow(int row, const QString& text);
    void DoubleClickRow(int row);
    void EllipsisRow(int row);
    // The row's description in the hint window, the tip at a screen point.
    void ShowRowHint(int row, QPoint globalPoint);
    // The key of a row, empty outside the grid.
    QString RowKey(int row) const;
    int RowOf(const QString& key) const;
    // Whether a drag from the plug-in palette may drop on the row (a general
    // plug-in from its list "listGen" onto a row that takes sensors), and
    // the drop: the row's parameters made ready and the add-sensor dialog
    // opened for them.
    bool CanDropGeneral(const QMimeData& data, int row) const;
    bool DropGeneral(const QMimeData& data, int row);
    // The content pop-up as it is when it opens.
    void PrepareContentPopup();
    void MoveContentEntry(int delta);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;  // up one level
    QToolButton* ToolButton3 = nullptr;  // add parameter
    QToolButton* ToolButton4 = nullptr;  // delete parameter
    QToolButton* ToolButton6 = nullptr;  // move up
    QToolButton* ToolButton7 = nullptr;  // move down
    QMenu* adddropdownmenu = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* listProps = nullptr;
    QTreeWidget* contentLV = nullptr;
    QMenu* ContentPopup = nullptr;
    QMenu* ReplaceWith1 = nullptr;
    QAction* AddToTemplate1 = nullptr;
    QAction* Delete1 = nullptr;

    // Custom entries of the content pop-up carry tags from this one on; the
    // separator after them carries kSeparatorTag.
    static constexpr int kActionTag = 1000;
    static constexpr int kSeparatorTag = 99999;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void FillAddMenu();
    void TabChanged(int index);
    void ContentDoubleClick();
    void ContentDelete();
    void ContentAddToTemplate();
    void BuildSensorSubMenu(bool replacing);
    void ShowTextProperties();
    // The grid again from the tree, the current row kept by its key.
    void Refresh(const QString& keepKey);
    // A cell editor's text stored into the objects it was opened for.
    void StoreEdit(const nv::TEditTarget& target, const QString& text);
    void ApplyRowColours(int row, const QString& key);
    bool Ready() const { return commands_ && edits_; }
    bool GridEditing() const;
    nv::TEdRawNode* SelectedContent() const;
    THintWin* Hint();

    nv::TEditorCommands* commands_ = nullptr;
    std::unique_ptr<nv::TInspectorEdits> edits_;
    TPropertyDelegate* delegate_ = nullptr;
    // The row and objects of the cell editor opened last.
    nv::TEditTarget editTarget_;
    nv::IAddTemplateDialog* addTemplate_ = nullptr;
    THintWin* hint_ = nullptr;
    // Upper-case names of the primary node's editor-support list.
    QSet<QString> knownNames_;
    int VisualListIndex = -1;
    int GeneralListIndex = -1;
    int SensorListIndex = -1;
    QString DialogCaption;
};

}  // namespace nvui
