/*
 * Runs the editor for a UI test inside a throw-away state folder and answers its message boxes and
 * file dialogs from queues the test fills, recording each question asked. EditorSession redirects
 * XDG_STATE_HOME, makes splash steps instant and records them, then Start builds the windows from
 * a parsed command line and waits for start-up. Its destructor tears the windows down before it
 * undoes the splash settings and the environment. The free helpers deliver synthetic mouse,
 * drag-and-drop, key and enter events straight to widgets with sendEvent, then read back the
 * status bar or a file.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QMouseEvent>
#include <QDropEvent>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <QTest>

#include "nvui/tutorials/HintWin.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/templates/TempDlg.h"
#include "nvui/app/SplashScreen.h"

namespace nvuitest {

EditorSession::EditorSession() {
    // getenv gives null when the variable is unset, which leaves the optional empty so the
    // destructor unsets it instead of restoring a value.
    if (const char* previous = std::getenv("XDG_STATE_HOME")) previousStateHome_ = previous;
    ::setenv("XDG_STATE_HOME", stateHome.str().c_str(), 1);
    // A zero pause keeps start-up from waiting between splash steps; the destructor sets it to 100
    // again.
    nvui::TSplashScreen::SetStepPause(0);
    // The observer captures this, so it must be cleared before the session dies, which the
    // destructor does.
    nvui::TSplashScreen::SetStepObserver([this](const QString& text) { splashSteps << text; });
    answerer_ = std::make_unique<nvui::ScopedMessageAnswerer>(
        [this](nvui::MsgKind kind, const std::string& text, nvui::MsgButtons buttons) {
            // Every box is recorded, whether the answer comes from the queue or from the defaults
            // below.
            asked.push_back({kind, text, buttons});
            // Answers are used first in, first out: the front one is taken and erased.
            if (!answers.empty()) {
                const nvui::MsgAnswer answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            }
            // With the queue used up, an Ok box gets Ok and a YesNo box gets No, and any other
            // kind gets Cancel. A YesNoCancel save question left unanswered is therefore
            // cancelled.
            return buttons == nvui::MsgButtons::Ok ? nvui::MsgAnswer::Ok
                   : buttons == nvui::MsgButtons::YesNo ? nvui::MsgAnswer::No
                                                        : nvui::MsgAnswer::Cancel;
        });
    fileAnswerer_ = std::make_unique<nvui::ScopedFileDialogAnswerer>(
        [this](nvui::FileDialogKind, const QString& title, const QString& folder) -> std::optional<QString> {
            fileDialogTitles << title;
            fileDialogFolders << folder;
            // An empty queue gives nullopt, the answer of a cancelled dialog.
            if (fileAnswers.empty()) return std::nullopt;
            // An entry may itself be nullopt, which cancels one dialog partway through the queue.
            const std::optional<QString> answer = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
            return answer;
        });
}

EditorSession::~EditorSession() {
    // The windows go first, while the splash observer and both answerers are still installed, so
    // anything they report during teardown still reaches the recording lambdas.
    windows_.reset();
    nvui::TSplashScreen::SetStepObserver({});
    nvui::TSplashScreen::SetStepPause(100);
    // The variable is put back as it was before the session: restored when it had a value, unset
    // otherwise.
    if (previousStateHome_)
        ::setenv("XDG_STATE_HOME", previousStateHome_->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

void DeliveredEditor::SetUp() {
    // Each plug-in is built in place in its optional; ok() below tells whether it could be
    // installed.
    graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
    cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
    // A failed ASSERT here only ends SetUp, so tests built on this fixture must check
    // HasFatalFailure themselves.
    ASSERT_TRUE(graph->ok() && cpu->ok()) << "the delivered plug-ins must be built beside the tests";
    ASSERT_TRUE(session.Start());
    // The pointer stays valid only until the session ends or Start runs again.
    main = &session.Windows().veMain();
}

bool EditorSession::Start(const QStringList& arguments) {
    // The old windows are destroyed before the new ones are built, so two sets never exist
    // together.
    windows_.reset();
    windows_ = std::make_unique<nvui::TEditorWindows>(nvui::ParseCommandLine(arguments));
    windows_->Show();
    // qWaitFor keeps processing events while it polls, for at most 5000 ms, and gives false on a
    // timeout.
    return QTest::qWaitFor([this] { return windows_->veMain().StartupFinished(); }, 5000);
}

void EditorSession::NewProject() {
    nvui::TTempDlg& dialog = windows_->TempDlg();
    // This is queued with zero delay before the trigger, so it runs at the first event processing
    // after New starts. If the save question was cancelled and the dialog never shows, it does
    // nothing.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (!dialog.isVisible()) return;
        // This picks the first page and its first row; item(0) must exist there.
        dialog.PageControl1->setCurrentIndex(0);
        dialog.lvProjects->setCurrentRow(0);
        dialog.lvProjects->item(0)->setSelected(true);
        dialog.btnOK->click();
        // If OK left the dialog open, rejecting it keeps the test from blocking on it.
        if (dialog.isVisible()) dialog.reject();
    });
    windows_->veMain().actionNew->trigger();
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    // The global position is mapped from the widget. sendEvent delivers the event at once,
    // bypassing the window system.
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

void Click(QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers) {
    // The move comes first so that widgets tracking hover see the pointer before the press.
    SendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, modifiers);
    SendMouse(widget, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, modifiers);
    SendMouse(widget, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, modifiers);
}

bool Drop(QWidget& target, QPoint at, const QMimeData& data) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A drop is sent only after the widget accepted the enter event and chose an action other than
    // Ignore, as a real drag loop would.
    if (!enter.isAccepted() || enter.dropAction() == Qt::IgnoreAction) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    // What the drop started (a dialog shown, a panel made) settles first.
    QApplication::processEvents();
    // The drop counts only when it was accepted and as a copy.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

bool RightClick(QWidget& widget, QPoint local, QMenu& menu) {
    SendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonPress, local, Qt::RightButton, Qt::RightButton);
    SendMouse(widget, QEvent::MouseButtonRelease, local, Qt::RightButton, Qt::NoButton);
    // The menu may open from a queued event, so this polls for up to one second.
    return QTest::qWaitFor([&] { return menu.isVisible(); }, 1000);
}

void TypeIntoRow(nvui::TveInspector& inspector, const QString& key, const QString& text) {
    QTableWidget* grid = inspector.listProps;
    // Key clicks reach the focus widget only in the active window; if activation fails, the ASSERT
    // returns early.
    inspector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
    grid->setFocus();
    // Column 1 is the value column of the key's row.
    grid->setCurrentCell(inspector.RowOf(key), 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid) << "no cell editor opened";
    // The old text is selected so the typed text replaces it. For a combo box this applies only
    // when it is editable and has a line edit.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Two passes let the commit, and the events it posts, settle.
    QApplication::processEvents();
    QApplication::processEvents();
}

void DoubleClickRow(nvui::TveInspector& inspector, const QString& key) {
    QTableWidget* grid = inspector.listProps;
    // The centre of the value cell, in viewport coordinates.
    const QPoint at = grid->visualItemRect(grid->item(inspector.RowOf(key), 1)).center();
    // The first click selects the cell, as a user's hand would, before the double-click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

void ClickBubble(nvui::THintWin& hint) {
    const QPoint at(hint.width() / 2, hint.height() / 2);
    // Only a release is sent, at the bubble's centre; for example, a 200×80 bubble gets (100, 40).
    SendMouse(hint, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QString StatusAfterEntering(nvui::TveMain& main, QWidget* widget) {
    // Clearing the status first means a widget that sets no text yields an empty string rather
    // than stale text.
    main.StatusPanel0->clear();
    // The point (2, 2) lies just inside the widget; its global position is mapped from the widget.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(widget->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(widget, &enter);
    return main.StatusPanel0->text();
}

QByteArray ReadFile(const QString& name) {
    QFile file(name);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace nvuitest
