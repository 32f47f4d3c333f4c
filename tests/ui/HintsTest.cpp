// Help -> Extended hints on the real windows: which controls pop up their
// hint, the status bar in both states, the object tracer above both, and a
// tutorial run that gives the setting back however it ends.
#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <optional>

#include "EditorFixture.h"
#include "ScriptRun.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/PluginPalette.h"

namespace nvuitest {
namespace {

// The tip the application pops up when the mouse rests at a point of the
// widget; empty when none shows.
QString TipAt(QWidget* widget, QPoint at) {
    // A change of focus closes a tip at once (hideText only starts a timer).
    QObject anyone;
    // The check below makes sure no tip from an earlier call is still up, so a stale tip is never
    // read back as the answer for this widget.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&anyone, &focusOut);
    EXPECT_FALSE(QToolTip::isVisible());
    // The help event carries the point in the widget's own coordinates and on the screen, as when
    // the mouse rests there; whatever handles ToolTip events decides whether a tip shows.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What the main window's status bar shows once the mouse enters the widget.
class ExtendedHints : public ::testing::Test {
protected:
    void SetUp() override {
        // The plug-in is installed before the session starts, so the palette lists "CPU Info"; a
        // fatal failure here ends SetUp and gtest then skips the test body.
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        ASSERT_TRUE(cpu->ok()) << "the delivered plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
        palette = &session.Windows().vePlugin();
        inspector = &session.Windows().veInspector();
        // The palette and the inspector are shown so their lists are laid out; PaletteEntry reads
        // item rectangles from them.
        palette->show();
        inspector->show();
        // The windows' activation settles before a bubble shows.
        QTest::qWait(50);
    }

    // The point of the palette's "CPU Info" entry, whose tip is its name.
    QPoint PaletteEntry() const {
        const auto items = palette->listGen->findItems(QStringLiteral("CPU Info"), Qt::MatchExactly);
        // (-1, -1) marks a missing entry, and the tests assert against exactly that point before
        // using it.
        return items.isEmpty() ? QPoint(-1, -1) : palette->listGen->visualItemRect(items.front()).center();
    }

    // The window pointers below are borrowed from the session, which owns the windows; they are
    // set in SetUp and stay valid for the whole test.
    EditorSession session;
    std::optional<Installed> cpu;
    nvui::TveMain* main = nullptr;
    nvui::TvePlugin* palette = nullptr;
    nvui::TveInspector* inspector = nullptr;
};

TEST_F(ExtendedHints, OffOnlyToolButtonsPopUpTheirHintOnEveryControlDoes) {
    QWidget* mainButton = main->ToolBar1->widgetForAction(main->actionSave);
    QWidget* fullScreenButton = session.Windows().fsToolbar().ToolBar1->widgetForAction(main->actionNew);
    ASSERT_TRUE(mainButton && fullScreenButton);
    // The grid gets a known tip and status tip, so its expected text is fixed and not empty.
    const QString grid = QStringLiteral("The parameters of the selected object");
    inspector->listProps->setToolTip(grid);
    inspector->listProps->setStatusTip(grid);
    const QPoint entry = PaletteEntry();
    ASSERT_NE(entry, QPoint(-1, -1)) << "the palette lists the installed plug-in";

    const struct {
        const char* control;
        QWidget* widget;
        QPoint at;
        QString tip;
        // True marks a tool button, whose tip shows even with extended hints off; every other
        // control shows its tip only when they are on.
        bool toolButton;
    } cases[] = {
        {"main tool bar's Save", mainButton, QPoint(2, 2), main->actionSave->toolTip(), true},
        {"full-screen tool bar's New", fullScreenButton, QPoint(2, 2), main->actionNew->toolTip(), true},
        {"inspector's own tool button", inspector->ToolButton1, QPoint(2, 2), QStringLiteral("Up one level"), true},
        {"inspector's grid", inspector->listProps->viewport(), QPoint(2, 2), grid, false},
        {"palette entry", palette->listGen->viewport(), entry, QStringLiteral("CPU Info"), false},
    };
    ASSERT_FALSE(main->Extendedhints1->isChecked()) << "off by default";
    for (const auto& c : cases) {
        // An empty expected tip would match the empty "no tip" result and make both loops pass for
        // nothing.
        ASSERT_FALSE(c.tip.isEmpty()) << c.control;
        EXPECT_EQ(TipAt(c.widget, c.at), c.toolButton ? c.tip : QString()) << c.control << ", extended hints off";
    }
    // trigger() flips the check mark as a menu click would, so calling it twice returns to off.
    main->Extendedhints1->trigger();
    ASSERT_TRUE(main->Extendedhints1->isChecked());
    for (const auto& c : cases) EXPECT_EQ(TipAt(c.widget, c.at), c.tip) << c.control << ", extended hints on";
    main->Extendedhints1->trigger();
    // The grid stands in for the plain controls: with the setting off again its tip no longer
    // shows.
    EXPECT_EQ(TipAt(inspector->listProps->viewport(), QPoint(2, 2)), QString()) << "off again";
}

TEST_F(ExtendedHints, TheStatusBarGetsTheHintInBothStates) {
    const QString grid = QStringLiteral("The parameters of the selected object");
    inspector->listProps->setStatusTip(grid);
    QWidget* mainButton = main->ToolBar1->widgetForAction(main->actionSave);
    // Off first, then on; trigger is called only when the state differs, because each call
    // toggles.
    for (const bool on : {false, true}) {
        if (main->Extendedhints1->isChecked() != on) main->Extendedhints1->trigger();
        EXPECT_EQ(StatusAfterEntering(*main, mainButton), main->actionSave->statusTip()) << on;
        EXPECT_EQ(StatusAfterEntering(*main, inspector->listProps), grid) << on;
        EXPECT_EQ(StatusAfterEntering(*main, inspector->ToolButton1), "Up one level") << on;
    }
}

TEST_F(ExtendedHints, TheObjectTracerTakesPrecedenceInBothStates) {
    QWidget* mainButton = main->ToolBar1->widgetForAction(main->actionSave);
    main->ObjectTracer1->trigger();
    for (const bool on : {false, true}) {
        if (main->Extendedhints1->isChecked() != on) main->Extendedhints1->trigger();
        // With the tracer on, every tip names the window and the object as "window.object",
        // whatever extended hints say; on the tool button that object is the action, not the
        // button.
        EXPECT_EQ(TipAt(mainButton, QPoint(2, 2)), "veMain.actionSave") << on;
        EXPECT_EQ(TipAt(palette->listGen->viewport(), PaletteEntry()), "vePlugin.listGen") << on;
        EXPECT_EQ(TipAt(inspector->listProps->viewport(), QPoint(2, 2)), "veInspector.listProps") << on;
    }
}

// A run switches extended hints off while it lasts and gives them back after,
// also when the script cannot run at all.
TEST_F(ExtendedHints, ATutorialRunGivesThemBackHoweverItEnds) {
    nvui::THintWin& hint = session.Windows().HintWin();
    std::optional<bool> checkedDuringRun;
    QString tipDuringRun;
    QTimer driver;
    // Every 10 ms the timer checks for the bubble; once it is up, it records the state during the
    // run and clicks the bubble so the script can go on.
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (!hint.isVisible()) return;
        checkedDuringRun = main->Extendedhints1->isChecked();
        tipDuringRun = TipAt(palette->listGen->viewport(), PaletteEntry());
        ClickBubble(hint);
    });
    driver.start(10);
    // After 30 seconds the run is stopped, so a bubble that is never clicked cannot hang the test.
    QTimer::singleShot(30000, main, [&] { main->Tutorials()->SetStop(true); });

    // Hints are switched on before the run, so turning them off during the run and back afterwards
    // can both be seen.
    main->Extendedhints1->trigger();
    RunScript(session, TutorialScript({"CAPTION:Look", "SHOWHINT", "END"}));
    // checkedDuringRun stays empty unless the bubble was seen, which proves the timer body ran.
    ASSERT_TRUE(checkedDuringRun.has_value()) << "the bubble showed";
    EXPECT_FALSE(*checkedDuringRun);
    EXPECT_EQ(tipDuringRun, QString()) << "a plain control pops up nothing while the run lasts";

    const struct {
        const char* script;
        std::vector<std::string> lines;
        std::string message;
    } malformed[] = {
        {"no BEGIN", {"VORLETTEDTUTORIAL1", "TUTORIALNAME", "Broken", "CAPTION:x", "SHOWHINT"},
         "Unable to locate BEGIN statement in the tutorial script."},
        {"bad PAUSE", TutorialScript({"SHOWINFO", "PAUSE:soon", "END"}),
         "Tutorial script error.\r\nLine 6: PAUSE:soon\r\nPAUSE: needs a whole number of milliseconds, such as PAUSE:300."},
    };
    for (const auto& run : malformed) {
        // asked is cleared first, so exactly one message per run shows that the script was refused
        // once and nothing else was asked.
        session.asked.clear();
        RunScript(session, run.lines);
        ASSERT_EQ(session.asked.size(), 1u) << run.script;
        EXPECT_EQ(session.asked.front().text, run.message) << run.script;
    }
    // The stop flag must be clear after these runs.
    EXPECT_FALSE(main->Tutorials()->Stopped());
    EXPECT_TRUE(main->Extendedhints1->isChecked());
    EXPECT_EQ(TipAt(palette->listGen->viewport(), PaletteEntry()), "CPU Info") << "the filter follows the check mark";
}

}  // namespace
}  // namespace nvuitest
