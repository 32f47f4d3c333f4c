// Starts the editor in a registry of its own, with message boxes answered by
// the test, and waits for the end of start-up.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QEvent>
#include <QPoint>

class QMenu;
class QMimeData;
class QWidget;

namespace nvui {
class THintWin;
class TveInspector;
class TveMain;
}

#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "nvqthost/CommandLine.h"
#include "nvui/app/EditorWindows.h"
#include "nvqthost/FileDialogs.h"
#include "nvqthost/MessageBoxes.h"
#include "InstalledPlugIn.h"

#include <QString>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace nvuitest {

struct AskedBox {
    nvui::MsgKind kind;
    std::string text;
    nvui::MsgButtons buttons;
};

class EditorSession {
public:
    EditorSession();
    ~EditorSession();

    // Creates every window, shows the main window and runs the start-up
    // timer. Answers false when start-up did not finish in time. A second
    // call ends the first run's windows and starts the next run.
    bool Start(const QStringList& arguments = {QStringLiteral("/NOSPLASH")});
    nvui::TEditorWindows& Windows() { return *windows_; }
    bool Started() const { return windows_ != nullptr; }
    // "Create New ..." as the user picks "NML Project" in the New Items
    // dialog: the main window's New, save question included.
    void NewProject();

    // The answers given to the next boxes, in order; Ok/No/Cancel once used up.
    std::vector<nvui::MsgAnswer> answers;
    std::vector<AskedBox> asked;
    // File names the open and save dialogs answer, in order; Cancel once used up.
    std::vector<std::optional<QString>> fileAnswers;
    QStringList fileDialogTitles;
    // The folder each dialog started in.
    QStringList fileDialogFolders;
    QStringList splashSteps;
    nvtest::TempRegistry registry;
    // XDG_STATE_HOME while the session lives: autosaves and the recovery
    // offered at start-up stay inside the test.
    nvtest::TempDir stateHome;

private:
    std::optional<std::string> previousStateHome_;
    std::unique_ptr<nvui::ScopedMessageAnswerer> answerer_;
    std::unique_ptr<nvui::ScopedFileDialogAnswerer> fileAnswerer_;
    std::unique_ptr<nvui::TEditorWindows> windows_;
};

using Installed = nvtest::InstalledPlugIn;

// The editor started with the delivered Graph and CPU Info plug-ins
// installed. A fixture built on it calls SetUp first and stops when that
// failed (HasFatalFailure).
class DeliveredEditor : public ::testing::Test {
protected:
    void SetUp() override;

    // A folder of the test's own for the files it writes; it outlives the
    // editor, which may still watch a file in it.
    nvtest::TempDir folder;
    EditorSession session;
    std::optional<Installed> graph, cpu;
    nvui::TveMain* main = nullptr;
};

// Mouse events sent straight to a widget, at a point inside it.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A move to the point, a left press and a release there.
void Click(QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A drop onto a widget as the drag loop delivers it, then the events it
// posted; answers whether the widget took it as a copy.
bool Drop(QWidget& target, QPoint at, const QMimeData& data);
// A right-button click at the point; answers whether the menu opened.
bool RightClick(QWidget& widget, QPoint local, QMenu& menu);

// The inspector's grid as the user works it: types into the value cell of a
// row and presses Enter; double-clicks a row's value (after a first click,
// as a hand does).
void TypeIntoRow(nvui::TveInspector& inspector, const QString& key, const QString& text);
void DoubleClickRow(nvui::TveInspector& inspector, const QString& key);
// A click on a tutorial's bubble, as the user closes it.
void ClickBubble(nvui::THintWin& hint);
// The status bar's text after the pointer enters the widget.
QString StatusAfterEntering(nvui::TveMain& main, QWidget* widget);

// A file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& name);

}  // namespace nvuitest
