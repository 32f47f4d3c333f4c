// `TSnipWin`, the "Code Snippet Window": the NML text of the selected node in
// an XML editor, with Apply and Undo of the user's edits.
#pragma once

#include "nvui/ToolWindow.h"

class QAction;
class QPushButton;
class QToolBar;
class QWidget;
class QsciScintilla;

namespace nvui {

class TSnipWin : public TToolWindow {
    Q_OBJECT
public:
    explicit TSnipWin(QWidget* parent = nullptr);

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
};

}  // namespace nvui
