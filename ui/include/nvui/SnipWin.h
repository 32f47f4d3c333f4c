// `TSnipWin`, the "Code Snippet Window": the NML text of the selected node in
// an XML editor, with Apply and Undo of the user's edits.
#pragma once

#include "nvui/ToolWindow.h"

class QAction;
class QPushButton;
class QToolBar;
class QWidget;
class QsciScintilla;

namespace nv {
class TEdRawNode;
class TEditorCommands;
}  // namespace nv

namespace nvui {

inline constexpr const char* kSnippetUnavailableText =
    "Snippet window is not available\r\nwith current object selection";

class TSnipWin : public TToolWindow {
    Q_OBJECT
public:
    explicit TSnipWin(QWidget* parent = nullptr);

    // The editing commands (not owned; null while there are none).
    void SetCommands(nv::TEditorCommands* commands) { commands_ = commands; }
    // The text of one node, or the notice that the selection has none.
    void ShowNode(nv::TEdRawNode& node);
    void ShowUnavailable();

    QToolBar* ToolBar1 = nullptr;
    QAction* tbUp = nullptr;
    QAction* tbCut = nullptr;
    QAction* tbCopy = nullptr;
    QAction* tbPaste = nullptr;
    QAction* tbUndo = nullptr;
    QAction* tbRedo = nullptr;
    QAction* tbFind = nullptr;
    QAction* tbReplace = nullptr;
    QsciScintilla* Editor = nullptr;
    QWidget* ChangesBar = nullptr;
    QPushButton* btnUndoChanges = nullptr;
    QPushButton* btnApplyChanges = nullptr;

private:
    nv::TEditorCommands* commands_ = nullptr;
};

}  // namespace nvui
