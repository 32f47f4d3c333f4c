// The command glue of the main window: its actions run the editing commands
// of the core with their component path as origin, Undo and Redo name the
// step they take back, and the editing actions follow the active window.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "ActionHelpers.h"
#include "nvui/app/AboutDlg.h"
#include "nvqthost/ComponentPath.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/ParameterDetailsWin.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/mainwindow/FullScreen.h"

namespace nvui {

using mainwindow::connectCommand;

namespace {

// The control's component path is passed to the core commands and to the tutorial notifier as the
// origin of the step.
std::string Origin(const QObject* control) { return ComponentPath(control).toStdString(); }

}  // namespace

// Every handler goes through connectCommand, so an exception thrown by a command goes to the
// exception report instead of leaving the slot. Undo and Redo pass no origin.
void TveMain::connectEditCommands() {
    connectCommand(actionUndo, this, [this] { Commands().Undo(); });
    connectCommand(actionRedo, this, [this] { Commands().Redo(); });
    connectCommand(actionDelete, this, [this] { Commands().Delete(Origin(actionDelete)); });
    // With the snippet editor focused the three work on its text.
    connectCommand(actionCopy, this, [this] {
        // windows_ is checked first because the snippet window exists only when it is set; without
        // it the core command runs.
        if (windows_ && windows_->SnipWin().EditorHasFocus()) windows_->SnipWin().CopySelection();
        else Commands().Copy(Origin(actionCopy));
    });
    connectCommand(actionCut, this, [this] {
        if (windows_ && windows_->SnipWin().EditorHasFocus()) windows_->SnipWin().CutSelection();
        else Commands().Cut(Origin(actionCut));
    });
    connectCommand(actionPaste, this, [this] {
        // Only paste outside the snippet editor is run through WithRepairOffer.
        if (windows_ && windows_->SnipWin().EditorHasFocus()) windows_->SnipWin().PasteClipboard();
        else WithRepairOffer([this] { Commands().Paste(Origin(actionPaste)); });
    });
    // The four nudges differ only in direction and in the action named as origin.
    connectCommand(actionLeft, this, [this] { Commands().Nudge(nv::TNudge::Left, Origin(actionLeft)); });
    connectCommand(actionRight, this, [this] { Commands().Nudge(nv::TNudge::Right, Origin(actionRight)); });
    connectCommand(actionUp, this, [this] { Commands().Nudge(nv::TNudge::Up, Origin(actionUp)); });
    connectCommand(actionDown, this, [this] { Commands().Nudge(nv::TNudge::Down, Origin(actionDown)); });
    connectCommand(actionAddForm, this, [this] { AddForm(); });
    connectCommand(FullScreenEdit, this, [this] {
        // When windows_ is missing, nullptr is passed instead of the full-screen tool bar. The
        // tutorial is told after the toggle.
        FullScreen->Toggle(windows_ ? &windows_->fsToolbar() : nullptr);
        NotifyTutorial(FullScreenEdit);
    });
    connectCommand(About1, this, [this] {
        // exec shows the About dialog modally and blocks until it closes.
        if (windows_) windows_->About().exec();
    });
}

// The captions follow the stack only when this is called. If UndoCaption is "Delete" the action
// reads "Undo Delete"; with nothing to undo it reads plain "Undo" and is disabled.
void TveMain::updateUndoActions() {
    const nv::TUndoStack& stack = Commands().History().Stack();
    actionUndo->setEnabled(stack.CanUndo());
    actionUndo->setText(stack.CanUndo() ? QStringLiteral("Undo ") + QString::fromStdString(stack.UndoCaption())
                                        : QStringLiteral("Undo"));
    actionRedo->setEnabled(stack.CanRedo());
    actionRedo->setText(stack.CanRedo() ? QStringLiteral("Redo ") + QString::fromStdString(stack.RedoCaption())
                                        : QStringLiteral("Redo"));
}

void TveMain::SetNotifier(nv::ICommandNotifier* notifier) {
    notifier_ = notifier;
    // The notifier is kept for NotifyTutorial and passed on to the command object only if
    // FCommands exists at the time of the call.
    if (FCommands) FCommands->SetNotifier(notifier);
}

void TveMain::NotifyTutorial(const QObject* control) {
    // A control is reported only while the notifier says it is waiting.
    if (notifier_ && notifier_->IsWaiting()) notifier_->NotifyControl(Origin(control));
}

void TveMain::ShowHint(const QString& text) {
    // In full-screen mode the status bar is hidden: the full-screen tool bar
    // shows the hints.
    if (FullScreen && FullScreen->Active() && windows_) windows_->fsToolbar().StatusPanel0->setText(text);
    else StatusPanel0->setText(text);
}

void TveMain::ShowInspectorProperties() {
    if (!windows_) return;
    TveInspector& inspector = windows_->veInspector();
    inspector.show();
    // Page 0 is selected and the focus is put on listProps, so the keyboard lands on the property
    // list.
    inspector.PageControl1->setCurrentIndex(0);
    inspector.activateWindow();
    inspector.listProps->setFocus();
}

// The check marks only mirror window visibility and change nothing.
void TveMain::updateViewChecks() {
    if (!windows_) return;
    actionOI->setChecked(windows_->veInspector().isVisible());
    actionPluginPalette->setChecked(windows_->vePlugin().isVisible());
    actionSnippet->setChecked(windows_->SnipWin().isVisible());
    actionSensorListing->setChecked(windows_->VariableWin().isVisible());
    actionParameterDetails->setChecked(windows_->ParameterDetailsWindow().isVisible());
}

void TveMain::ToggleWindow(QWidget* window, QAction* toggle) {
    // The visibility flips first, then all check marks are refreshed, then the tutorial is told
    // about the toggle.
    window->setVisible(!window->isVisible());
    updateViewChecks();
    NotifyTutorial(toggle);
}

// The parameter details window is left as it is, but its check mark is still refreshed.
void TveMain::ApplyPreset(bool inspector, bool palette, bool snippet, bool sensorListing) {
    if (!windows_) return;
    windows_->veInspector().setVisible(inspector);
    windows_->vePlugin().setVisible(palette);
    windows_->SnipWin().setVisible(snippet);
    windows_->VariableWin().setVisible(sensorListing);
    updateViewChecks();
}

void TveMain::SetActiveWindowName(const QString& name) {
    // Names are compared without regard to case, so "veMain" counts as VEMAIN.
    const QString upper = name.toUpper();
    bool clipboard = false;
    bool editing = false;
    if (upper == QLatin1String("VEMAIN")) {
        clipboard = editing = true;
    } else if (upper == QLatin1String("SNIPWIN")) {
        clipboard = true;
    } else if (upper != QLatin1String("VEINSPECTOR") && upper != QLatin1String("VARIABLEWIN") &&
               upper != QLatin1String("VEPLUGIN")) {
        // With any other name the actions keep their current state. With the inspector, sensor or
        // plugin window active, all eight are disabled.
        return;  // only the five main windows steer the editing actions
    }
    // VEMAIN enables all eight actions, while SNIPWIN enables only the three clipboard actions.
    for (QAction* action : {actionCopy, actionCut, actionPaste}) action->setEnabled(clipboard);
    for (QAction* action : {actionDelete, actionLeft, actionRight, actionUp, actionDown}) action->setEnabled(editing);
}

}  // namespace nvui
