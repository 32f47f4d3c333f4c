// `TSnipWin`, the "Code Snippet Window": the NML text of the selected node in
// an XML editor, with Apply and Undo of the user's edits, find and replace,
// and the editing commands of the main window while its editor has the
// keyboard.
#pragma once

#include <nvcommands/NodePath.hpp>

#include "nvui/toolwindow/ToolWindow.h"
#include "nvui/snippet/SnipEditor.h"

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;

namespace nv {
class TEdRawNode;
class TEditorCommands;
}  // namespace nv

namespace nvui {

class TSnipSearchDialog;

inline constexpr const char* kSnippetUnavailableText =
    "Snippet window is not available\r\nwith current object selection";
inline constexpr const char* kSnippetNothingSelectedText = "Nothing selected";
inline constexpr const char* kSnippetTopLevelText = "Already showing top level.";
inline constexpr const char* kSnippetNoHitText =
    "Search complete. There are no occurances within the selected scope.";

class TSnipWin : public TToolWindow {
    Q_OBJECT
public:
    explicit TSnipWin(QWidget* parent = nullptr);
    ~TSnipWin() override;

    // The editing commands (not owned; null while there are none).
    void SetCommands(nv::TEditorCommands* commands);

    // The node's text, editable; the document's root, NML and display nodes
    // are refused with their texts; null shows "Nothing selected".
    void ShowNode(nv::TEdRawNode* node);
    void ShowNode(nv::TEdRawNode& node) { ShowNode(&node); }
    // While the window is visible: the selected node, or the notice that the
    // selection holds none or several.
    void ShowSelection();
    void ShowUnavailable();
    // Whether an edit waits for Apply or Undo Changes; the bar that offers
    // them shows while one does and the window is rolled down.
    void SetChangesPending(bool pending);
    bool ChangesPending() const { return pending_; }
    // The node whose text was loaded last, while it is still in the document.
    nv::TEdRawNode* ShownNode() const;

    // The main window's Copy, Cut and Paste while the editor has the
    // keyboard: the selected text through the system clipboard.
    bool EditorHasFocus() const;
    void CopySelection();
    void CutSelection();
    void PasteClipboard();

    void UpOneLevel();
    // Replaces the shown node by the edited text (one undo step); refused
    // texts are reported with the caret at the fault and change nothing.
    void ApplyChanges();
    // The shown node's text again, the edits dropped.
    void UndoChanges();

    // Find Next with the options of a dialog: true on a hit (selected), else
    // the "no occurances" message.
    bool FindNext(const QString& what, bool matchCase, bool down);
    // Replace: the selection (when there is one) becomes the replacement;
    // Replace All then replaces every occurrence and reports the count.
    void Replace(const QString& what, const QString& with, bool matchCase, bool all);
    // Opens the find (replace) dialog with the selected text to search for.
    void OpenFind();
    void OpenReplace();

    QToolBar* ToolBar1 = nullptr;
    QAction* tbUp = nullptr;
    QAction* tbCut = nullptr;
    QAction* tbCopy = nullptr;
    QAction* tbPaste = nullptr;
    QAction* tbUndo = nullptr;
    QAction* tbRedo = nullptr;
    QAction* tbFind = nullptr;
    QAction* tbReplace = nullptr;
    TSnipEditor* Editor = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QWidget* ChangesBar = nullptr;
    QPushButton* btnUndoChanges = nullptr;
    QPushButton* btnApplyChanges = nullptr;
    TSnipSearchDialog* FindDialog1 = nullptr;
    TSnipSearchDialog* ReplaceDialog1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void RollStateChanged() override;

private:
    // A text the editor shows disabled (a notice or a refusal); the shown
    // node is let go, nothing can be applied to it.
    void ShowNotice(const QString& text);
    bool EditorActive() const;

    nv::TEditorCommands* commands_ = nullptr;
    nv::TEdRawNode* shown_ = nullptr;
    nv::TNodePath shownPath_;
    // While Apply replaces the node, the selection's calls leave the text alone.
    bool applying_ = false;
    bool pending_ = false;
};

}  // namespace nvui
