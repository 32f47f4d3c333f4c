// The shipped tutorials on the real editor: every component they name
// resolves, and the first-layout tutorial runs to its end with the test doing
// what each step waits for through the windows' own events.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include "EditorFixture.h"
#include "ScriptRun.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvui/templates/AddTempDlg.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/templates/TempDlg.h"
#include "nvui/inspector/ValueDialogs.h"
#include "nvui/mainwindow/PopupMenus.h"
#include "nvui/snippet/SnipEditor.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/tutorials/QtTutorialHost.h"

namespace nvuitest {
namespace {

// Every .tss file directly inside the test binary's folder; directory_iterator does not recurse
// and gives no particular order. The result is empty when none were copied there, and the callers
// assert against that.
std::vector<std::filesystem::path> ShippedTutorials() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(nvtest::binDir()))
        if (entry.path().extension() == ".tss") files.push_back(entry.path());
    return files;
}

// Read in binary mode, so lines from CRLF files still end in '\r'. Removing it lets "SHOWHINT" and
// the prefixes match exactly. A file that cannot be opened yields no lines, and a last line
// without a newline is still kept.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

using nvuitest::Click;
using nvuitest::ClickBubble;
using nvuitest::Drop;
using nvuitest::RightClick;

// rfind with start position 0 only tests for a match at the beginning of text. An empty prefix
// always matches.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Installs three plug-ins, starts the editor and keeps a pointer to its main window for every test
// built on it.
class Tutorials : public ::testing::Test {
protected:
    void SetUp() override {
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        // Another visual plug-in, for the wrong drops the scripts explain.
        otherVisual.emplace("nvtest_vis4", nv::TPlugInKind::Visual, "TestVis4");
        // All three checked in one assertion, before the session starts, so the palette lists each
        // of them.
        ASSERT_TRUE(graph->ok() && cpu->ok() && otherVisual->ok()) << "the plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
    }

    EditorSession session;
    std::optional<Installed> graph, cpu, otherVisual;
    nvui::TveMain* main = nullptr;
};

TEST_F(Tutorials, EveryComponentTheShippedScriptsNameResolves) {
    const auto files = ShippedTutorials();
    ASSERT_FALSE(files.empty()) << "the tutorials are copied beside the program";
    nvui::TQtTutorialHost host(session.Windows());
    for (const auto& file : files) {
        for (const std::string& line : Lines(file)) {
            std::string path;
            // SELECT:FORMMGR,n names a form by index, not a component path, so it is skipped. 7 is
            // the length of "SELECT:".
            if (StartsWith(line, "SELECT:") && !StartsWith(line, "SELECT:FORMMGR,")) path = line.substr(7);
            // WAITFOR:DRAG... targets and WAITFOR:showevents name events rather than components,
            // so only the other waits are resolved. 8 is the length of "WAITFOR:".
            if (StartsWith(line, "WAITFOR:") && !StartsWith(line, "WAITFOR:DRAG") && line != "WAITFOR:showevents")
                path = line.substr(8);
            // A line that is neither kind leaves path empty and is not looked up. Each failure
            // names the file and the line.
            if (!path.empty())
                EXPECT_NE(host.Resolve(QString::fromStdString(path)), nullptr) << file.filename() << ": " << line;
        }
    }
    // The lookup ignores case and reaches through Qt's inner widgets.
    EXPECT_EQ(host.Resolve("VEMAIN.ACTIONSAVE"), main->actionSave);
    EXPECT_EQ(host.Resolve("vePlugin.listGen"), session.Windows().vePlugin().listGen);
    // An unknown component in a known window and an unknown window both resolve to null.
    EXPECT_EQ(host.Resolve("veMain.noSuchThing"), nullptr);
    EXPECT_EQ(host.Resolve("noSuchWindow.actionSave"), nullptr);
}

// Runs f once the modal dialog is up; the step that opens it starts the watch.
void WhenShown(QDialog& dialog, std::function<void()> f) {
    // Parented to the dialog, so the timer goes away with it. Polling is needed because the step
    // that opens a modal dialog does not return until the dialog closes; only a timer firing in
    // the dialog's own loop can act on it.
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll, f] {
        if (!dialog.isVisible()) return;
        // Stopped and scheduled for deletion before f runs, so f runs once even if it re-enters
        // the event loop by clicking OK. deleteLater is used because this code is still inside the
        // timer's own timeout slot.
        poll->stop();
        poll->deleteLater();
        f();
    });
    poll->start(10);
}

// Plays the user through a tutorial. A bubble is closed by a click on it,
// unless a step is given for its caption (that step must close it, as a
// click elsewhere does). While the script waits for a target, the next step
// given for that target runs; after a step that meets the wait, the next one
// for the same target waits until the script has moved on. Each step runs
// from a timer of its own: it may wait in a nested loop (a handler's bubble,
// a modal dialog) while the player goes on watching.
class TutorialPlayer {
public:
    TutorialPlayer(nvui::TveMain& main, nvui::THintWin& hint) : main_(main), hint_(hint) {}

    // Steps for one target run in the order given. A step with meetsWait false (a wrong sensor, a
    // cancelled dialog) does not satisfy the wait, so the next step for that target may run on a
    // later tick of the same wait.
    void OnWait(const std::string& target, std::function<void()> step, bool meetsWait = true) {
        waits_[target].push_back({std::move(step), meetsWait});
    }
    // One step per caption: a second call for the same caption replaces the first. The step is
    // used once, then removed.
    void OnBubble(const QString& caption, std::function<void()> step) { bubbles_[caption] = std::move(step); }

    // Runs the Help -> Tutorials item whose caption is given to its end;
    // a run that stalls is stopped after a minute instead of hanging the suite.
    void Play(const QString& caption) {
        QAction* item = nullptr;
        // The loop does not stop at a match, so if two items share the caption the last one is
        // used.
        for (QAction* action : main_.Tutorials1->actions())
            if (action->text() == caption) item = action;
        ASSERT_NE(item, nullptr) << caption.toStdString() << " is not in Help -> Tutorials";
        nv::TTutorialList& runner = *main_.Tutorials();
        QTimer driver;
        // Tick runs every 10 ms for the whole run, including while the runner sits in its nested
        // loops.
        QObject::connect(&driver, &QTimer::timeout, &main_, [&] { Tick(runner); });
        driver.start(10);
        bool stalled = false;
        // The 60 s backstop sets Stop so that trigger returns. stalled makes the failure say so
        // and lists the bubbles seen.
        QTimer::singleShot(60000, &main_, [&] {
            stalled = true;
            runner.SetStop(true);
        });
        // trigger returns only once the run is over; all the playing happens from the timers above
        // while it runs.
        item->trigger();
        driver.stop();
        EXPECT_FALSE(stalled) << "the run stalled; bubbles seen: " << Seen();
        // Every queued step must have been consumed. One left over means the script never waited
        // for that target as often as the test expected.
        for (const auto& [target, steps] : waits_)
            EXPECT_TRUE(steps.empty()) << "never waited for " << target << "; bubbles seen: " << Seen();
    }

    // Joins the captions with " | " for failure messages.
    std::string Seen() const { return captions.join(" | ").toStdString(); }

    // A bubble's caption is added on each tick that finds the bubble open and acts on it.
    QStringList captions;

private:
    struct Step {
        std::function<void()> run;
        bool meetsWait;
    };

    void Tick(nv::TTutorialList& runner) {
        // A step may wait in a handler's bubble: bubbles are closed while
        // steps run, except while a step given for a bubble closes it.
        const std::string target = runner.WaitTarget();
        // metTarget_ is dropped as soon as WaitTarget differs from it, including an empty target
        // between waits. A step held back after a met wait can then run when the runner waits
        // again.
        if (target != metTarget_) metTarget_.clear();
        if (hint_.isVisible()) {
            // The bubble step is still running and will close the bubble itself. Clicking the
            // bubble now would close it first.
            if (closingBubble_) return;
            const QString caption = hint_.Caption();
            captions << caption;
            // A bubble with a step: that step closes it, from its own timer, and the entry is
            // erased so a later bubble with the same caption is just clicked.
            if (const auto found = bubbles_.find(caption); found != bubbles_.end()) {
                closingBubble_ = true;
                Act([this, step = found->second] {
                    step();
                    closingBubble_ = false;
                });
                bubbles_.erase(found);
            } else {
                ClickBubble(hint_);
            }
            // A tick that dealt with a bubble runs no wait step. The wait step waits for a tick on
            // which no bubble is showing.
            return;
        }
        // Only one wait step at a time. While a step sits in a nested loop, busy_ stays true, but
        // ticks still close bubbles above.
        if (busy_) return;
        // Example: the second of three veMain.actionNew steps meets the wait and sets metTarget_.
        // The third one is skipped here until WaitTarget has changed and come back.
        if (target.empty() || target == metTarget_) return;
        auto found = waits_.find(target);
        if (found == waits_.end() || found->second.empty()) return;
        Step step = found->second.front();
        found->second.pop_front();
        // Recorded before the step runs, since the step may make the runner move on before Act's
        // timer returns.
        if (step.meetsWait) metTarget_ = target;
        Act(step.run);
    }

    // The step runs from a zero-delay single-shot timer, not inside Tick. The driver keeps ticking
    // while the step blocks in a modal dialog or a handler's bubble. busy_ clears only when the
    // step returns.
    void Act(std::function<void()> step) {
        busy_ = true;
        QTimer::singleShot(0, &main_, [this, step] {
            step();
            busy_ = false;
        });
    }

    nvui::TveMain& main_;
    nvui::THintWin& hint_;
    // Steps still to run, queued per wait target.
    std::map<std::string, std::deque<Step>> waits_;
    std::map<QString, std::function<void()>> bubbles_;
    // The target whose wait the last meetsWait step answered; empty when none.
    std::string metTarget_;
    bool busy_ = false;
    // True from choosing a bubble's step until that step returns.
    bool closingBubble_ = false;
};

class ShippedTutorial : public Tutorials {
protected:
    // XDG_DATA_HOME is the standard per-user data location. It is pointed at this test's data
    // folder before Tutorials::SetUp starts the editor, so the editor sees it from the start.
    void SetUp() override {
        // Templates made by a tutorial are kept in a folder of the test's own.
        if (const char* previous = std::getenv("XDG_DATA_HOME")) previousData = previous;
        setenv("XDG_DATA_HOME", data.str().c_str(), 1);
        Tutorials::SetUp();
        ASSERT_TRUE(main->Tutorials1->isEnabled()) << "the finder listed the shipped tutorials";
    }
    // Restores the earlier value, or unsets the variable if there was none, so later tests see the
    // environment as it was.
    void TearDown() override {
        if (previousData) setenv("XDG_DATA_HOME", previousData->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    // The main window's only form; a count other than one is reported as a test failure.
    nvui::TFormPanelView& OnlyForm() {
        const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        EXPECT_EQ(forms.size(), 1u);
        return *forms.front();
    }
    // The visual views on the only form; the caller expects there to be exactly one.
    nvui::TVisualPanelView& OnlyVisual() {
        const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(OnlyForm());
        EXPECT_EQ(visuals.size(), 1u);
        return *visuals.front();
    }
    // Clicks the button on the tool bar rather than triggering the action, so the click arrives
    // through widget events as a user's would.
    void ClickToolButton(QAction* action) {
        QWidget* button = main->ToolBar1->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Drags a palette entry onto a widget, as the palette's drag delivers it.
    void DropFromPalette(QListWidget* list, const QString& name, QWidget& target) {
        nvui::TvePlugin& palette = session.Windows().vePlugin();
        EXPECT_TRUE(palette.isVisible()) << "the palette the bubble pointed at is on the screen";
        // Exact match; the entry must be listed exactly once.
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // The mime data the palette's own drag would carry, owned here and released after the
        // drop.
        std::unique_ptr<QMimeData> data(palette.DragDataFor(list, items.front()));
        // Dropped 5 pixels in from the target's top-left corner.
        EXPECT_TRUE(Drop(target, QPoint(5, 5), *data));
    }
    // CPU Info dropped on the graph, and in the dialog first a sensor the
    // script refuses, then the one it asks for.
    void PlayTheSensorSteps(TutorialPlayer& player) {
        nvui::TvePlugin& palette = session.Windows().vePlugin();
        nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
        // Answers the wait for a general plug-in drag by dropping CPU Info on the graph, which
        // opens the Add Sensor dialog.
        player.OnWait("DRAGGENERAL", [&] { DropFromPalette(palette.listGen, "CPU Info", OnlyVisual()); });
        const std::string complete = "DRAGGENERALCOMPLETE CPU Info.Percent Usage";
        // The refused sensor. meetsWait is false, so the wait stays open and the next step for the
        // same target runs on a later tick.
        player.OnWait(complete, [&] {
            ASSERT_TRUE(dialog.isVisible());
            dialog.cbSensor->setCurrentText("Total Processes");
            QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << "a wrong sensor keeps the dialog open";
        }, false);
        player.OnWait(complete, [&] {
            dialog.cbSensor->setCurrentText("Percent Usage");
            QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
        });
    }
    void PlayTheFormAndGraphSteps(TutorialPlayer& player) {
        player.OnWait("veMain.actionAddForm", [&] { ClickToolButton(main->actionAddForm); });
        player.OnWait("DRAGVISUAL Graph", [&] {
            DropFromPalette(session.Windows().vePlugin().listVis, "Graph", OnlyForm());
        });
    }
    void PlayTheSaveStep(TutorialPlayer& player, const QString& fileName) {
        // Queued before the click, so the save dialog that the click opens receives this file
        // name.
        session.fileAnswers = {fileName};
        player.OnWait("veMain.actionSave", [&] { ClickToolButton(main->actionSave); });
    }
    void ExpectTheOpeningAndClosingWords(const std::string& name) {
        ASSERT_FALSE(session.asked.empty());
        // The first box is the opening information, which names the tutorial; the last is the
        // closing words.
        EXPECT_NE(session.asked.front().text.find(name), std::string::npos) << "SHOWINFO first";
        EXPECT_EQ(session.asked.back().text, "This concludes the tutorial.\r\nHope you learned something usefull.");
    }
    QByteArray Saved(const QString& fileName) {
        QFile file(fileName);
        // An open failure is reported, and the empty contents make the later contains checks fail
        // too.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the layout was saved";
        return file.readAll();
    }

    // The folder behind XDG_DATA_HOME for this test.
    nvtest::TempDir data;
    // The folder where the saved layouts are written.
    nvtest::TempDir folder;
    std::optional<std::string> previousData;
};

TEST_F(ShippedTutorial, TheFirstLayoutRunsToItsEndWithAWrongSensorExplained) {
    const QString saved = QString::fromStdString((folder.path() / "first.nml").string());
    TutorialPlayer player(*main, session.Windows().HintWin());
    PlayTheFormAndGraphSteps(player);
    PlayTheSensorSteps(player);
    PlayTheSaveStep(player, saved);
    player.Play("Your first layout");

    ExpectTheOpeningAndClosingWords("Your first layout");
    // Every bubble in order, the wrong sensor's "Another sensor" among them.
    EXPECT_EQ(player.captions, QStringList({"Add a form", "The plug-in palette", "A graph", "General plug-ins",
                                            "Pick a sensor", "Another sensor", "Save your layout"}));
    const QByteArray xml = Saved(saved);
    EXPECT_TRUE(xml.contains("Percent Usage")) << xml.toStdString();
    // The refused Total Processes sensor must not appear in the saved layout.
    EXPECT_FALSE(xml.contains("Total Processes")) << "the refused sensor was not added";
}

TEST_F(ShippedTutorial, EditingAGraphGoesThroughTheInspectorAndTheSnippetWindow) {
    const QString saved = QString::fromStdString((folder.path() / "edited.nml").string());
    nvui::TveInspector& inspector = session.Windows().veInspector();
    nvui::TSnipWin& snippet = session.Windows().SnipWin();
    // Every colour dialog is answered with 0,0,128. The layout later stores that colour as clNavy
    // under Background.
    nvui::ScopedValueDialogAnswers colours({.Color = [](const QColor&, const QString&) { return QColor(0, 0, 128); }});
    TutorialPlayer player(*main, session.Windows().HintWin());
    player.OnWait("veMain.actionAddForm", [&] { ClickToolButton(main->actionAddForm); });
    // First another visual object: the script explains, and the object stays.
    player.OnWait("DRAGVISUAL Graph", [&] {
        // meetsWait is false: the script explains the wrong drop with its "Not quite" bubble, and
        // the wait goes on.
        DropFromPalette(session.Windows().vePlugin().listVis, "TestVis4", OnlyForm());
    }, false);
    player.OnWait("DRAGVISUAL Graph", [&] {
        DropFromPalette(session.Windows().vePlugin().listVis, "Graph", OnlyForm());
    });
    // The bubble asks for a click on the graph: that click closes it.
    player.OnBubble("Select the graph", [&] {
        // The wrong object stayed, so there are two visual views. The graph is taken to be the
        // last one, since it was dropped second.
        const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(OnlyForm());
        ASSERT_EQ(visuals.size(), 2u);
        nvui::TVisualPanelView* graphView = visuals.back();
        Click(*graphView, QPoint(30, 30));
    });
    player.OnWait("veInspector.listProps", [&] {
        EXPECT_TRUE(inspector.isVisible());
        // Double-clicking the Background row opens the colour dialog, answered by colours above.
        nvuitest::DoubleClickRow(inspector, "Background");
    });
    // The second step for the same wait target. It runs only after the runner has left the first
    // listProps wait and waits again.
    player.OnWait("veInspector.listProps", [&] { nvuitest::TypeIntoRow(inspector, "Max", "50"); });
    player.OnWait("SnipWin.btnApplyChanges", [&] {
        ASSERT_TRUE(snippet.isVisible());
        const QString text = snippet.Editor->text();
        // from is just past "<Border>" (8 characters) and to is where "</Border>" begins. For
        // "<Border>clRed</Border>", from is 8, to is 13 and the length is 5.
        const qsizetype from = text.indexOf("<Border>") + 8;
        const qsizetype to = text.indexOf("</Border>");
        ASSERT_GT(to, from) << text.toStdString();
        snippet.Editor->setFocus();
        // SelectCharacters is passed from + 1 as the start and to - from as the length.
        snippet.Editor->SelectCharacters(int(from) + 1, int(to - from));
        // Typing replaces the selected text, so the border value becomes clyellow.
        QTest::keyClicks(snippet.Editor, "clyellow");
        ASSERT_TRUE(snippet.btnApplyChanges->isVisible());
        QTest::mouseClick(snippet.btnApplyChanges, Qt::LeftButton);
    });
    PlayTheSaveStep(player, saved);
    player.Play("Changing how a graph looks");

    ExpectTheOpeningAndClosingWords("Changing how a graph looks");
    // Every bubble was seen, the wrong drop's among them: none was closed by
    // a tool window the script showed.
    EXPECT_EQ(player.captions, QStringList({"A form to work on", "A graph", "Not quite", "Select the graph",
                                            "The Object Inspector", "The maximum", "The graph as XML", "Applied",
                                            "Save your layout"}));
    const QByteArray xml = Saved(saved);
    // All three edits reached the saved layout: the inspector colour, the typed maximum and the
    // snippet text.
    for (const char* edited : {"<Background>clNavy</Background>", "<Max>50</Max>", "<Border>clyellow</Border>"})
        EXPECT_TRUE(xml.contains(edited)) << edited << " in " << xml.toStdString();
}

TEST_F(ShippedTutorial, ATemplateIsKeptAndANewLayoutMadeFromIt) {
    const QString saved = QString::fromStdString((folder.path() / "from-template.nml").string());
    nvui::TAddTempDlg& addTemplate = session.Windows().AddTempDlg();
    nvui::TTempDlg& newItems = session.Windows().TempDlg();
    TutorialPlayer player(*main, session.Windows().HintWin());
    PlayTheFormAndGraphSteps(player);
    PlayTheSensorSteps(player);
    player.OnWait("AddTempDlg.btnOK", [&] {
        nvui::TFormPanelView& form = OnlyForm();
        // Set up before the popup item opens the modal dialog, because the trigger below does not
        // return until that dialog closes.
        WhenShown(addTemplate, [&] {
            // The dialog shows Form as the type of what is being kept.
            EXPECT_EQ(addTemplate.edNmlType->text(), "Form");
            addTemplate.edName->setText("My processor form");
            QTest::mouseClick(addTemplate.rbEntireStructure, Qt::LeftButton);
            QTest::mouseClick(addTemplate.btnOK, Qt::LeftButton);
        });
        // An empty spot: the graph sits at the form's top left corner.
        ASSERT_TRUE(RightClick(form, QPoint(form.width() - 5, form.height() - 5), *main->Popup_FormPanels));
        // The form's popup menu item that opens the Add Template dialog.
        main->Popups->AddToTemplate1->trigger();
        main->Popup_FormPanels->hide();
    });
    // A cancelled Create New has made nothing: the script waits on.
    player.OnWait("veMain.actionNew", [&] {
        // The Create New dialog is cancelled as soon as it shows.
        WhenShown(newItems, [&] { QTest::mouseClick(newItems.btnCancel, Qt::LeftButton); });
        ClickToolButton(main->actionNew);
        // After the cancel, the runner is still waiting on actionNew, and meetsWait false lets the
        // next step run in the same wait.
        EXPECT_EQ(main->Tutorials()->WaitTarget(), "veMain.actionNew");
    }, false);
    player.OnWait("veMain.actionNew", [&] {
        WhenShown(newItems, [&] {
            newItems.PageControl1->setCurrentIndex(0);
            // The first item on the first page, with the "save current layout?" question answered
            // No.
            newItems.lvProjects->item(0)->setSelected(true);
            session.answers = {nvui::MsgAnswer::No};  // the current layout is not saved
            QTest::mouseClick(newItems.btnOK, Qt::LeftButton);
        });
        ClickToolButton(main->actionNew);
    });
    player.OnWait("veMain.actionNew", [&] {
        // The previous step replaced the layout, so there are no forms when this later actionNew
        // wait begins.
        EXPECT_TRUE(nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1).empty()) << "a new layout";
        WhenShown(newItems, [&] {
            newItems.PageControl1->setCurrentIndex(1);
            // The template kept earlier is listed on the second page under the name typed into the
            // Add Template dialog.
            const QList<QListWidgetItem*> found = newItems.lvForms->findItems("My processor form", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found.front()->setSelected(true);
            QTest::mouseClick(newItems.btnOK, Qt::LeftButton);
        });
        ClickToolButton(main->actionNew);
    });
    PlayTheSaveStep(player, saved);
    player.Play("Keeping a form as a template");

    ExpectTheOpeningAndClosingWords("Keeping a form as a template");
    EXPECT_EQ(player.captions, QStringList({"A form worth keeping", "A graph", "Its sensor", "Pick a sensor",
                                            "Another sensor", "Keep the form", "A new layout", "Your template",
                                            "Here it is", "Save your layout"}));
    const QByteArray xml = Saved(saved);
    // The new layout brings the graph back together with its sensor.
    EXPECT_TRUE(xml.contains("Percent Usage")) << "the form came back with its sensor: " << xml.toStdString();
    EXPECT_TRUE(xml.contains("<visual name=\"Graph\">")) << xml.toStdString();
}

TEST_F(ShippedTutorial, ClosingTheEditorEndsAWaitingTutorial) {
    // Counts the main window's applicationEnded signals during the run.
    QSignalSpy ended(main, &nvui::TveMain::applicationEnded);
    TutorialPlayer player(*main, session.Windows().HintWin());
    // The editor is closed while the tutorial waits on its first target.
    player.OnWait("veMain.actionAddForm", [&] { main->close(); });
    player.Play("Your first layout");
    EXPECT_EQ(ended.count(), 1);
    // After the close, the run is left with no wait target, and the closing words never appear.
    EXPECT_TRUE(main->Tutorials()->WaitTarget().empty());
    ASSERT_FALSE(session.asked.empty());
    EXPECT_EQ(session.asked.back().text.find("This concludes"), std::string::npos) << "the run ended where it waited";
}

TEST_F(Tutorials, TheObjectTracerGivesTheComponentPathAsTheToolTip) {
    QWidget* button = main->ToolBar1->widgetForAction(main->actionAddForm);
    ASSERT_NE(button, nullptr);
    // Clears any tip, sends a ToolTip help event at local point (2,2) and returns the text then
    // shown.
    auto tipOf = [&](QWidget* widget) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &help);
        return QToolTip::text();
    };
    // The Object Tracer menu item switches tracing on; the second trigger below switches it off.
    main->ObjectTracer1->trigger();
    ASSERT_TRUE(main->Tutorials()->ObjectTracer());
    EXPECT_EQ(tipOf(button), "veMain.actionAddForm");
    // The list's viewport, an inner widget, still reports the list's own component path.
    EXPECT_EQ(tipOf(session.Windows().vePlugin().listGen->viewport()), "vePlugin.listGen");
    main->ObjectTracer1->trigger();
    EXPECT_FALSE(main->Tutorials()->ObjectTracer());
    // Once tracing is off, the tip is no longer the component path.
    EXPECT_NE(tipOf(button), "veMain.actionAddForm");
}

TEST_F(Tutorials, EscapeOnABubbleEndsTheRunAndTheNextRunStartsAfresh) {
    // The first Tutorials menu item; value gives null when the menu is empty.
    QAction* item = main->Tutorials1->actions().value(0);
    ASSERT_NE(item, nullptr);
    nvui::THintWin& hint = session.Windows().HintWin();
    int escapes = 0;
    QTimer driver;
    // Presses Escape on the main window whenever a bubble is showing.
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (!hint.isVisible()) return;
        ++escapes;
        QTest::keyClick(main, Qt::Key_Escape);
    });
    driver.start(10);
    // A single 60 s backstop for both runs.
    QTimer::singleShot(60000, main, [&] { main->Tutorials()->SetStop(true); });
    for (int run = 0; run < 2; ++run) {
        session.asked.clear();
        const int before = escapes;
        item->trigger();
        // Exactly one Escape per run: the first bubble ended it.
        EXPECT_EQ(escapes, before + 1) << "the first bubble ended run " << run;
        EXPECT_FALSE(hint.isVisible());
        EXPECT_TRUE(main->Tutorials()->WaitTarget().empty());
        // Only the opening information box; no closing words.
        ASSERT_EQ(session.asked.size(), 1u) << "only the opening information, no closing words";
        EXPECT_EQ(session.asked.front().text.find("This concludes"), std::string::npos);
    }
    // Ending a run with Escape leaves the stop flag clear, so the next run starts afresh.
    EXPECT_FALSE(main->Tutorials()->Stopped());
}

// A bubble that nothing but a click on itself closes (the script shows
// another bubble, or ends, right after it) tells the user to click it.
TEST_F(Tutorials, ABubbleThatWaitsForAClickOnItselfSaysSo) {
    const auto files = ShippedTutorials();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const std::vector<std::string> lines = Lines(file);
        std::string description;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // 16 is the length of "HINTDESCRIPTION:". The latest description before each SHOWHINT
            // is the one that bubble shows.
            if (StartsWith(lines[i], "HINTDESCRIPTION:")) description = lines[i].substr(16);
            if (lines[i] != "SHOWHINT") continue;
            // What the script waits for next, once the bubble is closed.
            std::string next = "END";
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const std::string& line = lines[j];
                // The scan stops at the first line that decides what happens once the bubble is
                // up.
                if (line == "SHOWHINT" || line == "END" || line == "ENDPROCEDURE" || StartsWith(line, "WAITFOR:") ||
                    StartsWith(line, "PAUSE:")) {
                    next = line;
                    break;
                }
            }
            // A WAITFOR, PAUSE or ENDPROCEDURE next means something else moves the script on. Only
            // bubbles followed by another SHOWHINT or by the end are checked.
            if (next != "SHOWHINT" && next != "END") continue;
            // Case-insensitive search; the reported line number is 1-based.
            EXPECT_NE(QString::fromStdString(description).indexOf("click this bubble", 0, Qt::CaseInsensitive), -1)
                << file.filename() << ", line " << i + 1 << ": " << description;
        }
    }
}

// A form with a graph on it, made as the user makes it: the tool button and
// a drop from the palette.
class TutorialWidgets : public Tutorials {
protected:
    // If the main window has no form yet, one is made by clicking the add-form tool button, as a
    // user would.
    nvui::TFormPanelView& Form() {
        auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        if (forms.empty()) {
            QTest::mouseClick(main->ToolBar1->widgetForAction(main->actionAddForm), Qt::LeftButton);
            forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        }
        EXPECT_EQ(forms.size(), 1u);
        return *forms.front();
    }
    // The first visual view on the form, or null when there is none.
    nvui::TVisualPanelView* Graph() {
        const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(Form());
        return visuals.empty() ? nullptr : visuals.front();
    }
    // Returns false instead of asserting, so callers decide whether a failed drop stops the test.
    bool DropFromPalette(QListWidget* list, const QString& name, QWidget& target) {
        nvui::TvePlugin& palette = session.Windows().vePlugin();
        EXPECT_TRUE(palette.isVisible()) << "the palette lists the plug-ins while it is on the screen";
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        if (items.size() != 1) return false;
        std::unique_ptr<QMimeData> data(palette.DragDataFor(list, items.front()));
        return Drop(target, QPoint(5, 5), *data);
    }
    // View -> Plugin Palette, as the user opens it before a tutorial asks for a drop.
    void ShowPalette() {
        // Clicks the palette's tool button only while the palette is hidden.
        if (!session.Windows().vePlugin().isVisible())
            QTest::mouseClick(main->ToolBar1->widgetForAction(main->actionPluginPalette), Qt::LeftButton);
    }
    bool DropGraph() { return DropFromPalette(session.Windows().vePlugin().listVis, "Graph", Form()); }
    // The drop is tried only when a graph exists.
    bool DropCpuInfoOnTheGraph() {
        nvui::TVisualPanelView* graph = Graph();
        return graph && DropFromPalette(session.Windows().vePlugin().listGen, "CPU Info", *graph);
    }
    // The colour of a bubble's outline: its body's top edge.
    static QColor Outline(nvui::THintWin& hint) {
        // Renders the bubble and samples the pixel at its horizontal centre, 20 pixels from its
        // top.
        return hint.grab().toImage().pixelColor(hint.width() / 2, 20);
    }
    // Runs the script; each step runs once the runner waits for its target.
    // A run that stalls is stopped instead of hanging the suite.
    void Play(const std::vector<std::string>& lines, std::map<std::string, std::function<void()>> steps) {
        nv::TTutorialList& runner = *main->Tutorials();
        QTimer driver;
        bool busy = false;
        QObject::connect(&driver, &QTimer::timeout, main, [&] {
            // Steps are keyed by wait target. Each runs at most once, then is erased.
            const auto step = steps.find(runner.WaitTarget());
            if (busy || step == steps.end()) return;
            busy = true;
            std::function<void()> run = step->second;
            steps.erase(step);
            // Runs inside the timer slot itself. busy keeps a tick that fires within a step's
            // nested loop from starting another step.
            run();
            busy = false;
        });
        driver.start(10);
        bool stalled = false;
        QTimer::singleShot(30000, main, [&] {
            stalled = true;
            runner.SetStop(true);
        });
        // RunScript blocks until the script ends or the 30 s backstop sets Stop.
        RunScript(session, lines);
        driver.stop();
        EXPECT_FALSE(stalled);
        // Any step left over is a wait the script never reached.
        for (const auto& [target, step] : steps) ADD_FAILURE() << "never waited for " << target;
    }
    bool Asked(const std::string& text) const {
        // True when any box raised so far has exactly this text.
        return std::any_of(session.asked.begin(), session.asked.end(), [&](const AskedBox& b) { return b.text == text; });
    }
    void Nudge(nvui::TFormPanelView& form, Qt::Key key) {
        // Activates the main window and waits until it is active, so the arrow key is delivered to
        // it.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        const QPoint before = form.pos();
        QTest::keyClick(main, key);
        ASSERT_NE(form.pos(), before) << "the arrow key moved the selected form";
    }
};

// Arrow-key nudges are no command a tutorial waits for: waiting for a visual
// object or for the sensor, the script does not take them for the wrong one.
TEST_F(TutorialWidgets, ArrowKeyNudgesAreNotToldToAWaitingTutorial) {
    ShowPalette();
    nvui::TFormPanelView& form = Form();
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
    // A click near the form's bottom-right corner selects the form; then it is nudged right and
    // down.
    auto nudges = [&] {
        Click(form, QPoint(form.width() - 5, form.height() - 5));
        Nudge(form, Qt::Key_Right);
        Nudge(form, Qt::Key_Down);
    };
    // Each wrong-action handler runs Wrong, which raises a SHOWSELECTED box. Nothing is selected,
    // so that box would read "NIL!!!".
    const std::vector<std::string> script = {
        "VORLETTEDTUTORIAL1", "TUTORIALNAME", "Nudges", "PROCEDURE Wrong", "SHOWSELECTED", "ENDPROCEDURE", "BEGIN",
        "ON WRONGVISUAL Wrong", "ON WRONGGENERAL Wrong", "ON WRONGSENSOR Wrong", "WAITFOR:DRAGVISUAL Graph",
        "WAITFOR:DRAGGENERAL", "WAITFOR:DRAGGENERALCOMPLETE CPU Info.Percent Usage", "END"};
    Play(script, {{"DRAGVISUAL Graph",
                   [&] {
                       nudges();
                       EXPECT_TRUE(DropGraph());
                   }},
                  {"DRAGGENERAL", [&] { EXPECT_TRUE(DropCpuInfoOnTheGraph()); }},
                  {"DRAGGENERALCOMPLETE CPU Info.Percent Usage", [&] {
                       nudges();
                       dialog.cbSensor->setCurrentText("Percent Usage");
                       QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
                   }}});
    // No NIL!!! box was raised, so no handler ran on a nudge.
    EXPECT_FALSE(Asked("NIL!!!")) << "no wrong-action handler ran";
    EXPECT_TRUE(Asked("This concludes the tutorial.\r\nHope you learned something usefull."));
    EXPECT_FALSE(dialog.isVisible()) << "the sensor was taken";
}

// The Add Sensor dialog tells a waiting tutorial as itself, the component
// AddSensorDlg: a wait for it ends, and Show Event Paths names it.
TEST_F(TutorialWidgets, TheAddSensorDialogReportsAsTheComponentAddSensorDlg) {
    ShowPalette();
    ASSERT_TRUE(DropGraph());
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
    // Dropping CPU Info opens the Add Sensor dialog, and the dialog itself ends the wait for
    // AddSensorDlg.
    Play(TutorialScript({"WAITFOR:AddSensorDlg", "END"}), {{"AddSensorDlg", [&] { EXPECT_TRUE(DropCpuInfoOnTheGraph()); }}});
    EXPECT_TRUE(Asked("This concludes the tutorial.\r\nHope you learned something usefull."));
    // Closes the dialog opened by the drop.
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);

    session.asked.clear();
    // With Show Event Paths on, both the dialog's opening and its Add report the AddSensorDlg path
    // in a box.
    main->ShowEventPaths1->trigger();
    ASSERT_TRUE(DropCpuInfoOnTheGraph());
    EXPECT_TRUE(Asked("You just triggered the following event.\r\n\r\nAddSensorDlg"));
    dialog.cbSensor->setCurrentText("Percent Usage");
    session.asked.clear();
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(Asked("You just triggered the following event.\r\n\r\nAddSensorDlg"));
    // Switches Show Event Paths off again.
    main->ShowEventPaths1->trigger();
}

// A tutorial's bubble is outlined red; the Add Sensor dialog's error bubble
// black, and it takes the corner that keeps it on the screen.
TEST_F(TutorialWidgets, TutorialBubblesAreRedTheErrorBubbleBlackAndOnTheScreen) {
    nvui::THintWin& hint = session.Windows().HintWin();
    std::optional<QColor> tutorialOutline;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (!hint.isVisible()) return;
        // Samples the outline once the bubble shows, then clicks the bubble so the script can end.
        tutorialOutline = Outline(hint);
        ClickBubble(hint);
    });
    driver.start(10);
    QTimer::singleShot(30000, main, [&] { main->Tutorials()->SetStop(true); });
    RunScript(session, TutorialScript({"CAPTION:Look here", "HINTDESCRIPTION:A bubble of the tutorial.", "SHOWHINT"}));
    driver.stop();
    ASSERT_TRUE(tutorialOutline.has_value()) << "the bubble showed";
    EXPECT_EQ(*tutorialOutline, QColor(Qt::red));

    // The dialog at the screen's bottom right corner, Add without a sensor.
    ShowPalette();
    ASSERT_TRUE(DropGraph());
    ASSERT_TRUE(DropCpuInfoOnTheGraph());
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
    ASSERT_TRUE(dialog.isVisible());
    const QRect screen = dialog.screen()->availableGeometry();
    // The dialog's frame is placed in the bottom-right corner of the screen's available area.
    dialog.move(screen.right() - dialog.frameGeometry().width(), screen.bottom() - dialog.frameGeometry().height());
    // Index -1 leaves no sensor chosen, so Add puts up the dialog's Error bubble.
    dialog.cbSensor->setCurrentIndex(-1);
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    ASSERT_TRUE(hint.isVisible()) << "the error is shown in the bubble";
    EXPECT_EQ(hint.Caption(), "Error");
    EXPECT_EQ(Outline(hint), QColor(Qt::black));
    // The whole bubble lies on the screen.
    EXPECT_TRUE(screen.contains(hint.geometry())) << "bubble " << hint.geometry().x() << "," << hint.geometry().y()
                                                  << " " << hint.width() << "x" << hint.height();
    const QPoint tip = dialog.cbSensor->mapToGlobal(dialog.cbSensor->rect().center());
    // Allows one pixel around the bubble for its tip, which must still point at the sensor list's
    // centre.
    EXPECT_TRUE(hint.geometry().adjusted(-1, -1, 1, 1).contains(tip)) << "its tip still points at the sensor list";
    hint.hide();
}

}  // namespace
}  // namespace nvuitest
