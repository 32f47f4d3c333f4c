// `TveInspector`, the "Object Inspector": the parameters of the selected
// nodes as a two-column grid and the content of the selected object as a list.
#pragma once

#include "nvui/ToolWindow.h"

class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QAction;

namespace nv {
class TEditorCommands;
}  // namespace nv

namespace nvui {

class TveInspector : public TToolWindow {
    Q_OBJECT
public:
    explicit TveInspector(QWidget* parent = nullptr);

    // The editing commands, whose item and content lists this window shows
    // (not owned; null while there are none).
    void SetCommands(nv::TEditorCommands* commands) { commands_ = commands; }
    void SetContentEnabled(bool enabled);
    // The grid from the item list, the content view from the content list.
    void BuildGrid();
    void BuildContent();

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

private:
    nv::TEditorCommands* commands_ = nullptr;
};

}  // namespace nvui
