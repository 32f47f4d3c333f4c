/*
 * Hosts the snippet editor as a tool window that shows the XML text of the selected node and
 * writes edits back to it. ShowSelection loads the session's primary selected node, or a read-only
 * notice when there is no node, several nodes, or a node that cannot be shown. The node and its
 * tree path are kept together so ShownNode can tell whether it still exists. A user edit shows the
 * changes bar: its Apply button hands the text to ApplySnippet through the command history, and
 * its Undo button reloads the node. The Find and Replace dialogs report back through signals and
 * are served by the search functions, which work on 1-based character positions.
 */
#include "nvui/snippet/SnipWin.h"

#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/SnippetApply.hpp>
#include <nvdesigner/Select.hpp>
#include <nvdoc/Nodes.h>
#include <nvoptions/SystemClipboard.hpp>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"
#include "nvqthost/MessageBoxes.h"
#include "nvui/snippet/SearchDialogs.h"
#include "nvui/snippet/SnipEditor.h"
#include "nvui/snippet/SnippetSearch.h"

namespace nvui {
namespace {

// The hint serves as both tool tip and status tip.
QAction* addTool(QToolBar* bar, const QString& name, const QString& text, const QString& hint) {
    QAction* action = bar->addAction(text);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

QAction* addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

}  // namespace

TSnipWin::TSnipWin(QWidget* parent)
    : TToolWindow(QStringLiteral("SnipWin"), QStringLiteral("Code Snippet Window"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::SnipWin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbUp = addTool(ToolBar1, QStringLiteral("tbUp"), QStringLiteral("Up"),
                   QStringLiteral("Up one level[nl]This will load the parent node of the current selected node."));
    ToolBar1->addSeparator();
    tbCut = addTool(ToolBar1, QStringLiteral("tbCut"), QStringLiteral("Cut"),
                    QStringLiteral("Cut[nl]Cut selected text and put it in the clipboard"));
    tbCopy = addTool(ToolBar1, QStringLiteral("tbCopy"), QStringLiteral("Copy"),
                     QStringLiteral("Copy[nl]Copy the selected text to the clipboard"));
    tbPaste = addTool(ToolBar1, QStringLiteral("tbPaste"), QStringLiteral("Paste"),
                      QStringLiteral("Paste[nl]Paste clipboard text in at cursor position"));
    ToolBar1->addSeparator();
    tbUndo = addTool(ToolBar1, QStringLiteral("tbUndo"), QStringLiteral("Undo"), QStringLiteral("Undo[nl]Undo last"));
    tbRedo = addTool(ToolBar1, QStringLiteral("tbRedo"), QStringLiteral("Redo"), QStringLiteral("Redo[nl]Redo last"));
    ToolBar1->addSeparator();
    tbFind = addTool(ToolBar1, QStringLiteral("tbFind"), QStringLiteral("Find"),
                     QStringLiteral("Find[nl]Find a specific piece of text in the NML"));
    tbReplace = addTool(ToolBar1, QStringLiteral("tbReplace"), QStringLiteral("Replace"),
                        QStringLiteral("Replace[nl]Replace a piece of text in the NML with another"));
    layout->addWidget(ToolBar1);

    Editor = new TSnipEditor(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    layout->addWidget(Editor, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Undo1 = addItem(PopupMenu1, QStringLiteral("Undo1"), QStringLiteral("Undo"));
    Redo1 = addItem(PopupMenu1, QStringLiteral("Redo1"), QStringLiteral("Redo"));
    PopupMenu1->addSeparator();
    Cut1 = addItem(PopupMenu1, QStringLiteral("Cut1"), QStringLiteral("Cut"));
    Copy1 = addItem(PopupMenu1, QStringLiteral("Copy1"), QStringLiteral("Copy"));
    Paste1 = addItem(PopupMenu1, QStringLiteral("Paste1"), QStringLiteral("Paste"));
    PopupMenu1->addSeparator();
    SelectAll1 = addItem(PopupMenu1, QStringLiteral("SelectAll1"), QStringLiteral("Select All"));
    Editor->SetPopupMenu(PopupMenu1);

    // The tool bar and the pop-up run the editor's own commands; while the
    // editor shows a notice there is nothing to edit.
    const auto editing = [this](void (QsciScintilla::*command)()) {
        return [this, command] {
            if (EditorActive()) (Editor->*command)();
        };
    };
    // Each command is wired to the tool button and the pop-up item alike.
    for (QAction* a : {tbCut, Cut1}) connect(a, &QAction::triggered, this, editing(&QsciScintilla::cut));
    for (QAction* a : {tbCopy, Copy1}) connect(a, &QAction::triggered, this, editing(&QsciScintilla::copy));
    for (QAction* a : {tbPaste, Paste1}) connect(a, &QAction::triggered, this, editing(&QsciScintilla::paste));
    for (QAction* a : {tbUndo, Undo1}) connect(a, &QAction::triggered, this, editing(&QsciScintilla::undo));
    for (QAction* a : {tbRedo, Redo1}) connect(a, &QAction::triggered, this, editing(&QsciScintilla::redo));
    connect(SelectAll1, &QAction::triggered, this, [this] {
        if (EditorActive()) Editor->selectAll(true);
    });
    connect(tbUp, &QAction::triggered, this, [this] { RunGuarded([this] { UpOneLevel(); }); });
    connect(tbFind, &QAction::triggered, this, &TSnipWin::OpenFind);
    connect(tbReplace, &QAction::triggered, this, &TSnipWin::OpenReplace);
    // Text put in by LoadText never arrives here, so only changes made outside it mark the changes
    // as pending.
    connect(Editor, &TSnipEditor::userEdited, this, [this] { SetChangesPending(true); });

    ChangesBar = new QWidget(this);
    ChangesBar->setObjectName(QStringLiteral("ChangesBar"));
    auto* barLayout = new QHBoxLayout(ChangesBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    btnUndoChanges = new QPushButton(QStringLiteral("&Undo Changes"), ChangesBar);
    btnUndoChanges->setObjectName(QStringLiteral("btnUndoChanges"));
    btnApplyChanges = new QPushButton(QStringLiteral("&Apply Changes"), ChangesBar);
    btnApplyChanges->setObjectName(QStringLiteral("btnApplyChanges"));
    barLayout->addWidget(btnUndoChanges);
    barLayout->addStretch(1);
    barLayout->addWidget(btnApplyChanges);
    // Hidden until an edit is pending; SetChangesPending and RollStateChanged decide when it
    // shows.
    ChangesBar->hide();
    layout->addWidget(ChangesBar);
    connect(btnApplyChanges, &QPushButton::clicked, this, &TSnipWin::ApplyChanges);
    connect(btnUndoChanges, &QPushButton::clicked, this, &TSnipWin::UndoChanges);

    FindDialog1 = new TSnipSearchDialog(TSnipSearchDialog::TKind::Find, this);
    ReplaceDialog1 = new TSnipSearchDialog(TSnipSearchDialog::TKind::Replace, this);
    // Both dialogs search the same way; only the Replace dialog replaces.
    for (TSnipSearchDialog* dialog : {FindDialog1, ReplaceDialog1})
        connect(dialog, &TSnipSearchDialog::findNext, this,
                [this, dialog] { FindNext(dialog->FindText(), dialog->MatchCase(), dialog->Down()); });
    connect(ReplaceDialog1, &TSnipSearchDialog::replace, this, [this] {
        // false replaces only the selection; true goes on to every hit.
        Replace(ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText(), ReplaceDialog1->MatchCase(), false);
    });
    connect(ReplaceDialog1, &TSnipSearchDialog::replaceAll, this, [this] {
        Replace(ReplaceDialog1->FindText(), ReplaceDialog1->ReplaceText(), ReplaceDialog1->MatchCase(), true);
    });

    addAlphaTrackBar(layout);
    // The window starts with the nothing-selected notice and no shown node.
    ShowNotice(QString::fromLatin1(kSnippetNothingSelectedText));
    move(50, 50);
    resize(420, 320);
}

TSnipWin::~TSnipWin() = default;

void TSnipWin::SetCommands(nv::TEditorCommands* commands) {
    commands_ = commands;
    // The shown node belongs to the old command set, so it is forgotten; the editor's text stays
    // until the next ShowSelection.
    shown_ = nullptr;
    shownPath_.clear();
}

nv::TEdRawNode* TSnipWin::ShownNode() const {
    // Also null after ShowNotice or SetCommands, both of which clear the node.
    if (!shown_ || !commands_) return nullptr;
    // Nodes are re-created by undo and replaced with the document: the
    // pointer counts only while the node still lies where it was shown.
    return nv::NodeAt(commands_->Session().Tree(), shownPath_) == shown_ ? shown_ : nullptr;
}

// A notice leaves the editor disabled and read-only, so EditorActive is false while one shows.
bool TSnipWin::EditorActive() const { return Editor->isEnabled() && !Editor->isReadOnly(); }

void TSnipWin::ShowNotice(const QString& text) {
    // The notice is loaded like node text, so it raises no pending edit, and the cleared node
    // makes ShownNode null, so Up and Apply do nothing.
    Editor->setReadOnly(true);
    Editor->LoadText(text);
    Editor->setEnabled(false);
    SetChangesPending(false);
    tbUp->setEnabled(false);
    shown_ = nullptr;
    shownPath_.clear();
}

void TSnipWin::ShowNode(nv::TEdRawNode* node) {
    if (applying_) return;
    if (!node) {
        ShowNotice(QString::fromLatin1(kSnippetNothingSelectedText));
        return;
    }
    // A node that the snippet rules refuse is named in a notice instead of being loaded.
    if (const std::string refusal = nv::SnippetRefusalFor(*node); !refusal.empty()) {
        ShowNotice(QString::fromStdString(refusal));
        return;
    }
    Editor->setEnabled(true);
    Editor->setReadOnly(false);
    Editor->LoadText(node->GetXML());
    tbUp->setEnabled(true);
    shown_ = node;
    // The path is kept with the pointer so ShownNode can check that the node is still there.
    shownPath_ = nv::PathOf(*node);
    SetChangesPending(false);
}

void TSnipWin::ShowSelection() {
    // A hidden window does no work; showEvent calls this again when the window appears.
    if (!isVisible() || !commands_) return;
    const nv::TSelect& selection = commands_->Session().Selection();
    // Several selected nodes have no one text (as the selection's views say).
    if (selection.Count() > 1) ShowUnavailable();
    else ShowNode(selection.Primary());
}

void TSnipWin::ShowUnavailable() {
    if (applying_) return;
    // When a notice already shows, it is left as it is rather than replaced.
    if (!Editor->isEnabled()) return;
    ShowNotice(QString::fromLatin1(kSnippetUnavailableText));
}

void TSnipWin::SetChangesPending(bool pending) {
    pending_ = pending;
    // The bar shows only while the window is rolled down.
    ChangesBar->setVisible(pending_ && RolledDown());
}

// Rolling down shows again what rolling up hid; the bar follows whether an
// edit is pending now, not whether one was when the window rolled up.
void TSnipWin::RollStateChanged() { ChangesBar->setVisible(pending_ && RolledDown()); }

void TSnipWin::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // The selection may have changed while the window was hidden, and ShowSelection does nothing
    // during that time.
    RunGuarded([this] { ShowSelection(); });
}

// ---------------------------------------------------------------- clipboard

bool TSnipWin::EditorHasFocus() const { return isActiveWindow() && focusWidget() == Editor; }

void TSnipWin::CopySelection() {
    // Unlike cut and paste, copying does not require EditorActive; the text goes out through
    // nv::SetClipboardText.
    if (!Editor->hasSelectedText()) return;
    nv::SetClipboardText(Editor->selectedText().toStdString());
}

void TSnipWin::CutSelection() {
    if (EditorActive()) Editor->cut();
}

void TSnipWin::PasteClipboard() {
    if (!EditorActive()) return;
    // Without text on the clipboard the message is shown and the selection
    // is replaced by nothing.
    Editor->replaceSelectedText(QString::fromStdString(nv::GetClipboardText()));
}

// ---------------------------------------------------------------- the node

void TSnipWin::UpOneLevel() {
    nv::TEdRawNode* node = ShownNode();
    if (!node || !commands_) return;
    // A top-level node has no parent to go up to, so only a message is shown.
    if (!node->Parent()) {
        ShowInformation(kSnippetTopLevelText);
        return;
    }
    // Up only moves the selection to the parent.
    commands_->Session().Selection().Select(*node->Parent());
}

void TSnipWin::UndoChanges() {
    // Reloading the node discards the edit and hides the bar; if the node is gone, only the bar is
    // hidden.
    if (nv::TEdRawNode* node = ShownNode()) ShowNode(node);
    else SetChangesPending(false);
}

void TSnipWin::ApplyChanges() {
    nv::TEdRawNode* node = ShownNode();
    if (!node || !commands_) return;
    const std::string text = Editor->text().toStdString();
    // The node's own text: nothing to apply, the edit is over.
    if (text == node->GetXML()) {
        SetChangesPending(false);
        return;
    }
    // applying_ makes ShowNode and ShowUnavailable ignore calls until the apply is over, so the
    // edited text stays in the editor throughout.
    applying_ = true;
    nv::TEdRawNode* applied = nullptr;
    try {
        // The node ApplySnippet returns is the one shown afterwards.
        applied = &nv::ApplySnippet(commands_->History(), *node, text);
    } catch (const nv::ESnippetRefused& refused) {
        applying_ = false;
        // The node may have been read back in its place: it is the one shown.
        if (nv::TEdRawNode* now = commands_->Session().Selection().Primary()) {
            shown_ = now;
            shownPath_ = nv::PathOf(*now);
        }
        // The editor keeps the refused text so it can be corrected, and the caret goes to the
        // reported line and column when there is one.
        ShowError(refused.what());
        Editor->setFocus();
        if (refused.Line > 0) Editor->PlaceCaret(refused.Line, refused.Column);
        return;
    } catch (...) {
        applying_ = false;
        if (nv::TEdRawNode* now = commands_->Session().Selection().Primary()) {
            shown_ = now;
            shownPath_ = nv::PathOf(*now);
        }
        // Other failures are reported without moving the caret, and the edit stays pending.
        ReportException(std::current_exception());
        return;
    }
    applying_ = false;
    // Loading the applied node clears the pending edit and the changes bar.
    ShowNode(applied);
    commands_->Notify(ComponentPath(btnApplyChanges).toStdString());
}

// ---------------------------------------------------------------- find and replace

void TSnipWin::OpenFind() {
    // The selected text, if any, seeds the search; an empty selection leaves the field empty and
    // its buttons disabled.
    FindDialog1->SetFindText(Editor->selectedText());
    // The dialog is non-modal: show, raise and activate bring it forward whether or not it was
    // already open.
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TSnipWin::OpenReplace() {
    ReplaceDialog1->SetFindText(Editor->selectedText());
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

bool TSnipWin::FindNext(const QString& what, bool matchCase, bool down) {
    const QString text = Editor->text();
    // The selection bounds come in bytes and are turned into the 1-based character positions
    // FindInSnippet works in.
    const int from = int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int to = int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    TSnippetSelection selection;
    selection.Start = Editor->CharacterPosition(from);
    // With nothing selected, Length is 0 and FindInSnippet searches from the start; with
    // characters 5 to 7 selected, Start is 5 and Length is 3, so a downward search begins at 8 and
    // an upward one at 3.
    selection.Length = to > from ? Editor->CharacterPosition(to) - selection.Start : 0;
    const int hit = FindInSnippet(text, what, selection, matchCase, down);
    // FindInSnippet reports no hit as 0, since hits are 1-based.
    if (hit == 0) {
        ShowInformation(kSnippetNoHitText);
        return false;
    }
    Editor->setFocus();
    // The hit is selected over the length of the searched text, since the search compares it unit
    // for unit.
    Editor->SelectCharacters(hit, int(what.size()));
    return true;
}

void TSnipWin::Replace(const QString& what, const QString& with, bool matchCase, bool all) {
    if (!EditorActive()) return;
    // The single replacement acts on the selection as it stands, which Find Next leaves on the
    // last hit.
    if (Editor->hasSelectedText()) Editor->replaceSelectedText(with);
    if (!all) return;
    const QString text = Editor->text();
    // Hits are found in the text after that first replacement, as 1-based character positions that
    // do not overlap.
    const QList<int> hits = ReplaceAllHits(text, what, matchCase);
    // SCI_REPLACETARGET takes a byte length, so the replacement goes in as UTF-8.
    const QByteArray replacement = with.toUtf8();
    // From the last hit back, so that the earlier positions stay valid; one
    // step of the editor's undo.
    Editor->beginUndoAction();
    for (qsizetype i = hits.size(); i-- > 0;) {
        const int start = Editor->BytePosition(hits[i]);
        const int end = Editor->BytePosition(hits[i] + int(what.size()));
        Editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
        Editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, replacement.size(), replacement.constData());
    }
    Editor->endUndoAction();
    // The caret ends right after the last replacement, nothing selected.
    if (!hits.isEmpty()) {
        // Each earlier replacement moves the last hit by the difference in length: with hits at 1
        // and 10 and "ab" replaced with "xyz", the last hit ends up at 11 and the caret at 10 + 1
        // + 3 = 14.
        const int after = Editor->BytePosition(hits.last() + int((hits.size() - 1) * (with.size() - what.size())) +
                                               int(with.size()));
        Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, after);
    } else {
        // With no hits, the caret goes to the start.
        Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    }
    // The message is shown even when no hit was found, with a count of 0.
    ShowWarning("Replacing is done. The word \"" + what.toStdString() + "\" has been replaced with \"" +
                with.toStdString() + "\", " + std::to_string(hits.size()) + " times");
}

}  // namespace nvui
