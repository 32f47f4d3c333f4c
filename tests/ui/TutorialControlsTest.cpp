// The tutorial commands that act on a selected control, run by the real
// runner against the editor's own widgets and actions.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>

#include "EditorFixture.h"
#include "ScriptRun.h"
#include "nvui/app/AboutDlg.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/sensors/PluginPalette.h"

namespace nvuitest {
namespace {

// Text of the box the runner shows when a control command such as DISABLE or SETHINT: runs while
// nothing is selected. The FORMMGR case below shows that SELECT:FORMMGR with a non-numeric index
// ("x") also leaves nothing selected.
const std::string NoSelection =
    "Tutorial Script error.\r\nYou cannot perform commands on selected item, because you have not yet set selected "
    "control.";

// The widget ToolBar1 made for the action. QToolBar::widgetForAction gives null for an action that
// is not on that bar, and the callers here dereference the result directly.
QWidget* ButtonOf(nvui::TveMain& main, QAction* action) { return main.ToolBar1->widgetForAction(action); }

// What the status bar shows once the mouse enters the widget.
std::vector<nvui::TFormPanelView*> FormViews(nvui::TveMain& main) {
    // The form panel views that LivePanelViews finds under the main window's DesktopImage1. The
    // cases count them to see whether actionAddForm made a form, and read the first one's enabled
    // state.
    return nvui::LivePanelViews<nvui::TFormPanelView>(*main.DesktopImage1);
}

// Each test gets its own EditorSession. The two plug-ins are installed before any session starts,
// so the palette can list Graph and CPU Info.
class TutorialControls : public ::testing::Test {
protected:
    void SetUp() override {
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        // One combined check: if either plug-in library was not built, setup fails here instead of
        // every case failing in its own way.
        ASSERT_TRUE(graph->ok() && cpu->ok()) << "the delivered plug-ins must be built beside the tests";
    }

    EditorSession session;
    // Held in optionals so SetUp can construct them at its own time. They stay installed for the
    // whole test.
    std::optional<Installed> graph, cpu;
};

// Table-driven test. For each case it starts the session, shows the inspector and palette, runs
// before, then runs the body with END appended. It compares every message box except the closing
// one with messages, and finally runs after.
TEST_F(TutorialControls, CommandsReachTheSelectedWidgetOrAction) {
    using Windows = nvui::TEditorWindows;
    // what labels failures. before prepares the windows. body holds the script lines without END.
    // messages lists the expected box texts in order, without the closing words. after checks the
    // widgets once queued events have run.
    const struct {
        const char* what;
        std::function<void(Windows&)> before;
        std::vector<std::string> body;
        std::vector<std::string> messages;
        std::function<void(Windows&)> after;
    } cases[] = {
        {"SHOWSELECTED of an action", {}, {"SELECT:veMain.actionSave", "SHOWSELECTED"},
         {"Name: actionSave\r\nType: QAction"}, {}},
        {"SHOWSELECTED of a widget, path in another case", {}, {"SELECT:VEINSPECTOR.toolbutton1", "SHOWSELECTED"},
         {"Name: ToolButton1\r\nType: QToolButton"}, {}},
        {"SHOWSELECTED of an unknown path", {}, {"SELECT:veMain.noSuchThing", "SHOWSELECTED"}, {"NIL!!!"}, {}},
        {"SHOWSELECTED after a window's name alone", {}, {"SELECT:vePlugin", "SHOWSELECTED"},
         {"Name: vePlugin\r\nType: TvePlugin"}, {}},
        {"FORMMGR in range", [](Windows& w) { w.veMain().actionAddForm->trigger(); },
         {"SELECT:FORMMGR,0", "DISABLE"}, {},
         [](Windows& w) {
             // before added one form, so FORMMGR,0 names it. DISABLE must leave exactly that one
             // view disabled.
             const auto views = FormViews(w.veMain());
             ASSERT_EQ(views.size(), 1u);
             EXPECT_FALSE(views.front()->isEnabled());
         }},
        {"FORMMGR out of range", [](Windows& w) { w.veMain().actionAddForm->trigger(); },
         {"SELECT:FORMMGR,1", "SHOWSELECTED", "SELECT:FORMMGR,-1", "SHOWSELECTED", "SELECT:FORMMGR,x", "DISABLE"},
         {"NIL!!!", "NIL!!!", NoSelection},
         [](Windows& w) { EXPECT_TRUE(FormViews(w.veMain()).front()->isEnabled()); }},
        {"DISABLE a widget", {}, {"SELECT:vePlugin.listGen", "DISABLE"}, {},
         [](Windows& w) { EXPECT_FALSE(w.vePlugin().listGen->isEnabled()); }},
        {"ENABLE a widget", [](Windows& w) { w.vePlugin().listGen->setEnabled(false); },
         {"SELECT:vePlugin.listGen", "ENABLE"}, {}, [](Windows& w) { EXPECT_TRUE(w.vePlugin().listGen->isEnabled()); }},
        {"DISABLE an action", {}, {"SELECT:veMain.actionSnippet", "DISABLE"}, {},
         [](Windows& w) {
             // Disabling the action must also disable the tool bar button made for it. The
             // out-of-range FORMMGR case above checks the opposite: indexes 1 and -1 of a single
             // form give NIL!!!, and the form stays enabled.
             EXPECT_FALSE(w.veMain().actionSnippet->isEnabled());
             EXPECT_FALSE(ButtonOf(w.veMain(), w.veMain().actionSnippet)->isEnabled()) << "and its button";
         }},
        {"HIDE a widget", {}, {"SELECT:veInspector.listProps", "HIDE"}, {},
         [](Windows& w) { EXPECT_TRUE(w.veInspector().listProps->isHidden()); }},
        {"HIDE a widget on a tool bar", {}, {"SELECT:veInspector.ToolButton3", "HIDE"}, {},
         [](Windows& w) { EXPECT_TRUE(w.veInspector().ToolButton3->isHidden()); }},
        {"SHOW a widget of a hidden window", [](Windows& w) { w.veInspector().hide(); },
         {"SELECT:veInspector.ToolButton3", "HIDE", "SHOW"}, {},
         [](Windows& w) {
             EXPECT_TRUE(w.veInspector().ToolButton3->isVisible());
             EXPECT_TRUE(w.veInspector().isVisible());
         }},
        {"HIDE and SHOW an action", {}, {"SELECT:veMain.actionSnippet", "HIDE"}, {},
         [](Windows& w) {
             // HIDE on an action hides the action and its tool bar button. The button is only
             // checked after the processEvents call above has let the bar relayout.
             EXPECT_FALSE(w.veMain().actionSnippet->isVisible());
             EXPECT_FALSE(ButtonOf(w.veMain(), w.veMain().actionSnippet)->isVisible());
         }},
        {"SHOW an action", [](Windows& w) { w.veMain().actionSnippet->setVisible(false); },
         {"SELECT:veMain.actionSnippet", "SHOW"}, {},
         [](Windows& w) { EXPECT_TRUE(w.veMain().actionSnippet->isVisible()); }},
        {"ONCLICK a push button", [](Windows& w) { w.About().show(); }, {"SELECT:About.btnOk", "ONCLICK"}, {},
         [](Windows& w) {
             // ONCLICK performs the button's click, so its handler runs: the About box closes with
             // the Accepted result.
             EXPECT_FALSE(w.About().isVisible());
             EXPECT_EQ(w.About().result(), QDialog::Accepted);
         }},
        {"ONCLICK an action", [](Windows& w) { w.veInspector().hide(); }, {"SELECT:veMain.actionOI", "ONCLICK"}, {},
         [](Windows& w) {
             // ONCLICK on an action triggers it. The inspector that before hid is shown again, and
             // the checkable action ends up checked.
             EXPECT_TRUE(w.veInspector().isVisible());
             EXPECT_TRUE(w.veMain().actionOI->isChecked());
         }},
        {"control command with nothing selected", {}, {"DISABLE", "SETHINT:x"}, {NoSelection, NoSelection}, {}},
        {"control command on what is not a control",
         {}, {"SELECT:veMain.StartUpTimer", "HIDE", "SHOWSELECTED"},
         {"Tutorial Script Error:\r\nSelected object is not of TControl type.\r\nComponentName: StartUpTimer\r\n"
          "Classname: QTimer",
          "Name: StartUpTimer\r\nType: QTimer"},
         {}},
    };
    // Start is called again for every case. An ASSERT failure inside the loop ends the whole test,
    // not just the case being run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(session.Start());
        Windows& windows = session.Windows();
        // Shown before before runs, so a case that hides these windows in before (SHOW, ONCLICK of
        // actionOI) has the last word.
        windows.veInspector().show();
        windows.vePlugin().show();
        if (c.before) c.before(windows);
        // Only boxes raised by this script run may be compared, not ones from starting the session
        // or from before.
        session.asked.clear();
        std::vector<std::string> body = c.body;
        // END makes the runner show its closing words. Seeing them proves that an error box, such
        // as the two NoSelection boxes or the "not of TControl type" box, did not stop the script.
        // The QTimer case also shows the selection survives that error, since SHOWSELECTED still
        // names StartUpTimer.
        body.push_back("END");
        RunScript(session, TutorialScript(body));
        std::vector<std::string> asked;
        for (const AskedBox& box : session.asked) asked.push_back(box.text);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), "This concludes the tutorial.\r\nHope you learned something usefull.")
            << "the script went on to its end";
        // The closing box has been checked, so it is dropped. What remains must equal messages
        // exactly, order included; an empty list means the commands raised no box.
        asked.pop_back();
        EXPECT_EQ(asked, c.messages);
        // Tool bars lay out their buttons for a changed action when events run.
        QCoreApplication::processEvents();
        // after runs only once the events have been processed, so tool bar buttons reflect the
        // action's new state.
        if (c.after) c.after(windows);
    }
}

// The hint SETHINT: gives is the one hint of the control: the status bar
// shows it and so does the pop-up tip.
TEST_F(TutorialControls, SetHintChangesWhatTheStatusBarAndThePopUpShow) {
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvui::TveInspector& inspector = session.Windows().veInspector();
    inspector.show();
    // Two selections in one script. Each SETHINT: goes to the control most recently selected:
    // first an action, then a plain widget.
    RunScript(session, TutorialScript({"SELECT:veMain.actionSave", "SETHINT:Keep your layout",
                                       "SELECT:veInspector.listProps", "SETHINT:Every parameter of the selection"}));
    // For an action, the one hint becomes both the tool tip and the status tip.
    EXPECT_EQ(main.actionSave->toolTip(), "Keep your layout");
    EXPECT_EQ(main.actionSave->statusTip(), "Keep your layout");
    QWidget* button = ButtonOf(main, main.actionSave);
    EXPECT_EQ(button->toolTip(), "Keep your layout") << "the action's tool button follows it";
    // StatusAfterEntering checks the status bar text for the action's button.
    EXPECT_EQ(StatusAfterEntering(main, button), "Keep your layout");
    // For a plain widget there is no action: the hint is the widget's own tool tip and also the
    // status bar text.
    EXPECT_EQ(inspector.listProps->toolTip(), "Every parameter of the selection");
    EXPECT_EQ(StatusAfterEntering(main, inspector.listProps), "Every parameter of the selection");
}

// A click as fast as a synthetic one (press and release queued back to
// back) on the control the bubble points at closes the bubble and reaches
// the control, and the wait that follows sees it; so does a click on the
// bubble's tip, which lies over the very point of the control it shows.
TEST_F(TutorialControls, AFastClickOnTheControlTheBubblePointsAtEndsTheWaitThatFollows) {
    // Run twice: once the synthetic click lands on the tool button itself, once on the bubble
    // window that covers the button's centre.
    for (const bool onTheTip : {false, true}) {
        SCOPED_TRACE(onTheTip ? "on the tip" : "on the control");
        ASSERT_TRUE(session.Start());
        session.asked.clear();
        nvui::TveMain& main = session.Windows().veMain();
        nvui::THintWin& hint = session.Windows().HintWin();
        QWidget* button = ButtonOf(main, main.actionAddForm);
        ASSERT_NE(button, nullptr);
        // Counts the posted clicks, so the driver posts exactly one press/release pair.
        int clicks = 0;
        QTimer driver;
        // RunScript blocks in the runner's nested loop, so the click has to come from a timer that
        // fires inside that loop. Polling every 10 ms lets it act as soon as SHOWHINT has put the
        // bubble up.
        QObject::connect(&driver, &QTimer::timeout, &main, [&] {
            if (!hint.isVisible() || clicks > 0) return;
            ++clicks;
            // The button's centre in global coordinates. In both runs the click is aimed at this
            // point; only the receiving widget changes.
            const QPoint global = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
            QWidget* target = onTheTip ? static_cast<QWidget*>(&hint) : button;
            const QPointF at(target->mapFromGlobal(global));
            // Confirms the premise of the tip run: the bubble window really lies over the button's
            // centre.
            ASSERT_TRUE(target->rect().contains(at.toPoint()));
            // Both events are posted before either is delivered. Press and release therefore
            // arrive in the same pass of the event loop, like a synthetic click. The release
            // carries NoButton because no button is held after it.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(target, new QMouseEvent(type, at, QPointF(global), Qt::LeftButton,
                                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                     : Qt::NoButton,
                                                                    Qt::NoModifier));
        });
        driver.start(10);
        // Only a backstop: a wait that never ends stops here.
        bool stalled = false;
        // Setting Stop makes the waiting runner give up, so RunScript returns. stalled then
        // records that the wait never saw the click.
        QTimer::singleShot(10000, &main, [&] {
            stalled = true;
            main.Tutorials()->SetStop(true);
        });
        // The one click has two jobs: it must close the bubble that SHOWHINT left, and it must
        // also satisfy the WAITFOR on the same action that follows.
        RunScript(session, TutorialScript({"SELECT:veMain.actionAddForm", "CAPTION:Add a form", "SHOWHINT",
                                           "WAITFOR:veMain.actionAddForm", "END"}));
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(stalled) << "the wait did not see the click";
        // One new form means the click was delivered to the add-form button, not swallowed by the
        // bubble.
        EXPECT_EQ(FormViews(main).size(), 1u) << "the click reached the button";
        ASSERT_FALSE(session.asked.empty());
        EXPECT_EQ(session.asked.back().text, "This concludes the tutorial.\r\nHope you learned something usefull.");
    }
}

}  // namespace
}  // namespace nvuitest
