// Start-up behind the splash window, the windows it creates and the main
// window's components.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <QAction>
#include <QEnterEvent>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "EditorFixture.h"
#include "nvui/app/AboutDlg.h"
#include "nvqthost/DesktopImage.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/NV2MainForm.h"
#include "nvplugins/HostMainForm.h"
#include "nvsession/EditorSession.hpp"
#include "nvui/app/SplashScreen.h"
#include "nvui/toolwindow/ToolWindow.h"

namespace {

using nvuitest::EditorSession;

// The splash has a fixed size, stays on top without a frame, and opens on the plug-in engine step
// before any Step call.
TEST(Splash, PictureSizeAndTexts) {
    nvui::TSplashScreen splash;
    EXPECT_EQ(splash.size(), QSize(502, 152));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.StepText(), "Loading :: Plugin Engine");
    EXPECT_EQ(splash.MottoText(), "Vorlett Ed - You break it, you buy it");
    EXPECT_EQ(splash.VersionText(), "Version: 9.8.7.6");  // this program's own record
    // The pause is static and shared by every splash, so it is set to 0 for this one Step and set
    // back to 100 for whatever runs later.
    nvui::TSplashScreen::SetStepPause(0);
    splash.Step("Loading :: Options");
    nvui::TSplashScreen::SetStepPause(100);
    EXPECT_EQ(splash.StepText(), "Loading :: Options");
    // The shadow label repeats the step text.
    EXPECT_EQ(splash.findChild<QLabel*>("lblStepShadow")->text(), "Loading :: Options");
}

TEST(About, VersionsCreditsAndOk) {
    nvui::TAbout about;
    EXPECT_EQ(about.windowTitle(), "About ...");
    EXPECT_EQ(about.lblTitle->text(), "VorlettEd");
    EXPECT_TRUE(about.lblTitle->font().bold());
    EXPECT_EQ(about.lblTitle->font().pixelSize(), 24);
    EXPECT_EQ(about.lblVersion->text(), "Version 9.8.7.6");
    EXPECT_EQ(about.lblCore->text(), "Core: 0.8.5.0");
    QStringList texts;
    // The texts of every label in the dialog are gathered, so the headings are found wherever they
    // sit.
    for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    for (const char* heading : {"Programming & Design", "Design & Lead Tester", "Additional Testing"})
        EXPECT_TRUE(texts.contains(heading)) << heading;
    // The dialog is shown first, so the click lands on a visible button; Ok accepts the dialog and
    // hides it.
    about.show();
    QTest::mouseClick(about.btnOk, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

TEST(About, LinkedCreditShowsAsALinkWhileHovered) {
    // This label has an empty link and is used to check that it ignores hovering.
    nvui::TCreditLabel plain("Plain", QString());
    nvui::TCreditLabel linked("Linked", "https://example.invalid/");
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&linked, &enter);
    EXPECT_TRUE(linked.font().underline());
    EXPECT_EQ(linked.palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Leaving takes back both the underline and the blue colour.
    QCoreApplication::sendEvent(&linked, &leave);
    EXPECT_FALSE(linked.font().underline());
    EXPECT_NE(linked.palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCoreApplication::sendEvent(&plain, &enter);
    EXPECT_FALSE(plain.font().underline());
}

TEST(Startup, StepsInOrderThenTheSplashGoes) {
    EditorSession session;
    // An empty argument list, so the splash is shown and every step is recorded in splashSteps.
    ASSERT_TRUE(session.Start({}));
    // Fifteen steps, in the order start-up takes them; a missing, extra or moved step fails the
    // comparison.
    const QStringList expected = {
        "Loading :: Options",           "Loading :: Desktop Image",   "Loading :: Form Manager",
        "Loading :: Variable Manager",  "Loading :: Creating Plugin Lists", "Loading :: Visual Plugins",
        "Loading :: General Plugins",   "Loading :: nmlX Plugins",    "Loading :: Recent List",
        "Loading :: Selection Engine",  "Loading :: Clipboard System", "Loading :: Templates",
        "Loading :: Tutorials",         "Loading :: Default Values",  "Loading :: Interface"};
    EXPECT_EQ(session.splashSteps, expected);
    nvui::TveMain& main = session.Windows().veMain();
    // Once start-up ends, the main window drops the splash, stops its start-up timer and is shown.
    EXPECT_EQ(main.Splash(), nullptr);
    EXPECT_FALSE(main.StartUpTimer->isActive());
    EXPECT_TRUE(main.isVisible());
}

TEST(Startup, SplashShownUnlessNoSplashAndDebugMenuOnlyWithDebug) {
    // Each case gives the arguments, whether the splash shows, and whether the debug menu appears;
    // the last two cases mix upper and lower case, so the switches match in either.
    struct Case {
        QStringList arguments;
        bool splashVisible;
        bool debugMenu;
    } cases[] = {
        {{}, true, false},
        {{"/nosplash"}, false, false},
        {{"/Debug", "/NOSPLASH"}, false, true},
        {{"/debug"}, true, true},
    };
    for (const Case& c : cases) {
        EditorSession session;
        // The windows are built from the parsed arguments without Start, so the splash still
        // exists and its visibility right after construction is read.
        nvui::TEditorWindows windows(nvui::ParseCommandLine(c.arguments));
        nvui::TveMain& main = windows.veMain();
        ASSERT_NE(main.Splash(), nullptr);
        EXPECT_EQ(main.Splash()->isVisible(), c.splashVisible) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(main.Debug1->menuAction()->isVisible(), c.debugMenu) << c.arguments.join(' ').toStdString();
        // DebugMode follows the same switch as the menu's visibility.
        EXPECT_EQ(main.DebugMode(), c.debugMenu);
    }
}

TEST(Startup, WindowsInCreationOrderWithNamesAndCaptions) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    // Sixteen windows, in the order they are created; an empty caption means the title is not
    // checked.
    const std::vector<std::pair<QString, QString>> expected = {
        {"veMain", "Vorlett Ed :: Untitled"},
        {"vePlugin", "Plugin Palette"},
        {"veInspector", "Object Inspector"},
        {"SnipWin", "Code Snippet Window"},
        {"About", "About ..."},
        {"VariableWin", "Sensor Listing"},
        {"AddSensorDlg", "Add new sensor"},
        {"ParameterDetailsWindow", "PlugIn Parameter Information"},
        {"SplashScreen", ""},
        {"HintWin", ""},
        {"EventMgrDlg", "Event Manager"},
        {"fsToolbar", "Fullscreen Menu"},
        {"PrefDlg", "Preferences"},
        {"NV2MainForm", ""},
        {"TempDlg", "New Items"},
        {"AddTempDlg", "Add Template ..."},
    };
    const auto& forms = session.Windows().Forms();
    ASSERT_EQ(forms.size(), expected.size());
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i]->objectName(), expected[i].first);
        EXPECT_TRUE(forms[i]->isWindow());
        if (!expected[i].second.isEmpty()) {
            EXPECT_EQ(forms[i]->windowTitle(), expected[i].second);
        }
    }
    // The lookup ignores case: "SNIPWIN" finds the fourth window created, and an unknown name
    // gives null.
    EXPECT_EQ(session.Windows().FindForm("SNIPWIN"), forms[3]);
    EXPECT_EQ(session.Windows().FindForm("nothing"), nullptr);
    // The host form and the splash stay hidden once start-up is done.
    EXPECT_FALSE(session.Windows().NV2MainForm().isVisible());
    EXPECT_FALSE(session.Windows().SplashScreen().isVisible());
}

TEST(Startup, TheHiddenHostFormCarriesTheTrayEditAndItsHint) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TNV2MainForm& form = session.Windows().NV2MainForm();
    // The host form keeps a fixed 870 by 640 size and holds a line edit that is named, and reads,
    // "tray".
    EXPECT_EQ(form.size(), QSize(870, 640));
    auto* tray = form.findChild<QLineEdit*>(QStringLiteral("tray"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->text(), "tray");
    // A plug-in's SET_TOOLTIP command reaches the edit's hint.
    nv::TNV2MainForm& host = session.Windows().veMain().Session().HostForm();
    // The hint is set on the session's host form and must show up as the tooltip of the Qt edit.
    host.SetTrayHint("Load 5%");
    EXPECT_EQ(tray->toolTip(), "Load 5%");
    EXPECT_FALSE(form.isVisible());
}

TEST(Startup, MainWindowComponentsByName) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    // Each action is looked up by object name anywhere under the main window; a null result names
    // the one that is missing.
    for (const char* name :
         {"actionNew", "actionLoad", "actionSave", "actionQuit", "SaveAs1", "ImportNML1", "Preferences1",
          "actionDelete", "actionCopy", "actionCut", "actionPaste", "actionLeft", "actionRight", "actionUp",
          "actionDown", "actionOI", "actionPluginPalette", "actionSnippet", "actionSensorListing",
          "actionParameterDetails", "FullScreenEdit", "ObjectInspector1", "PluginPalette1", "CodeSnippetWindow1",
          "SensorListingWindow1", "PlugInManager1", "About1"}) {
        EXPECT_NE(main.findChild<QAction*>(name), nullptr) << name;
    }
    // The menu found by name is the same object that the member points at.
    EXPECT_EQ(main.findChild<QMenu*>("Reopen1"), main.Reopen1);
    EXPECT_EQ(main.actionQuit->text(), "Exit");
    EXPECT_EQ(main.actionQuit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(main.actionSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Parameter details starts out hidden and disabled.
    EXPECT_FALSE(main.actionParameterDetails->isVisible());
    EXPECT_FALSE(main.actionParameterDetails->isEnabled());
    // The desktop picture lives inside the scroll box as its widget.
    auto* scrollBox = main.findChild<QScrollArea*>("ScrollBox1");
    ASSERT_NE(scrollBox, nullptr);
    ASSERT_NE(scrollBox->widget(), nullptr);
    EXPECT_EQ(scrollBox->widget()->objectName(), "DesktopImage1");
    // The start-up timer fires every 100 milliseconds.
    EXPECT_EQ(main.StartUpTimer->interval(), 100);
    EXPECT_EQ(main.StartUpTimer->objectName(), "StartUpTimer");
    EXPECT_NE(main.statusBar()->findChild<QLabel*>("StatusPanel0"), nullptr);
    EXPECT_NE(main.statusBar()->findChild<QLabel*>("StatusPanel1"), nullptr);
}

TEST(Startup, StatusPanelsHintsCursorAndWheel) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    main.resize(1000, 600);
    QCoreApplication::processEvents();
    // Processing events lets the layout run; panel 0 then takes the bar's width less 480, so a
    // 1000-pixel bar gives it 520.
    EXPECT_EQ(main.StatusPanel0->width(), main.statusBar()->width() - 480);

    // With nothing scrolled yet, the widget position and the desktop position coincide, so (37,
    // 52) is reported as it is.
    QTest::mouseMove(main.DesktopImage1, QPoint(37, 52));
    EXPECT_EQ(main.StatusPanel1->text(), "Cursor Coordinates [Desktop: X = 37, Y = 52]");

    // The action's status tip, shown on the main window, goes to panel 0.
    main.actionSave->showStatusText(&main);
    EXPECT_EQ(main.StatusPanel0->text(), "Save current file");

    // A picture wider and higher than the window scrolls 120 pixels a notch.
    main.DesktopImage1->setFixedSize(4000, 3000);
    QCoreApplication::processEvents();
    QWidget* viewport = main.ScrollBox1->viewport();
    const QPoint at(10, 10);
    // An angle delta of -120 on the vertical axis is one notch downward; no pixel delta is given.
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &down);
    EXPECT_EQ(main.ScrollBox1->verticalScrollBar()->value(), 120);
    // The same notch with Shift held scrolls sideways by 120 and leaves the vertical position
    // where it was.
    QWheelEvent sideways(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &sideways);
    EXPECT_EQ(main.ScrollBox1->horizontalScrollBar()->value(), 120);
    EXPECT_EQ(main.ScrollBox1->verticalScrollBar()->value(), 120);
}

TEST(Startup, ViewTogglesFollowWindowsAndPresets) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    QWidget& inspector = session.Windows().veInspector();
    // The inspector starts out hidden after start-up.
    EXPECT_FALSE(inspector.isVisible());
    main.ObjectInspector1->trigger();
    EXPECT_TRUE(inspector.isVisible());
    EXPECT_TRUE(main.actionOI->isChecked());
    // Both actions for the inspector follow the window and are checked once it shows.
    EXPECT_TRUE(main.ObjectInspector1->isChecked());
    // Hiding the window directly also unchecks its action.
    inspector.hide();
    EXPECT_FALSE(main.actionOI->isChecked());

    // The Advanced preset shows the inspector, the plug-in palette and the sensor listing, but not
    // the snippet window, and the view items follow.
    main.Advanced1->trigger();
    EXPECT_TRUE(inspector.isVisible());
    EXPECT_TRUE(session.Windows().FindForm("vePlugin")->isVisible());
    EXPECT_TRUE(session.Windows().FindForm("VariableWin")->isVisible());
    EXPECT_FALSE(session.Windows().FindForm("SnipWin")->isVisible());
    EXPECT_TRUE(main.SensorListingWindow1->isChecked());
    EXPECT_FALSE(main.CodeSnippetWindow1->isChecked());
    // The Hardcore preset adds the snippet window.
    main.Hardcore1->trigger();
    EXPECT_TRUE(main.actionSnippet->isChecked());
}

TEST(Startup, EditingActionsFollowTheActiveWindow) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    // The pair is: whether paste is enabled, and whether delete and move-left are both enabled.
    const auto state = [&] {
        return std::make_pair(main.actionPaste->isEnabled(), main.actionDelete->isEnabled() &&
                                                                 main.actionLeft->isEnabled());
    };
    // With the snippet window active, paste stays on, but deleting and moving objects are off.
    main.SetActiveWindowName("SnipWin");
    EXPECT_EQ(state(), std::make_pair(true, false));
    // The window name is matched ignoring case.
    main.SetActiveWindowName("VEINSPECTOR");
    EXPECT_EQ(state(), std::make_pair(false, false));
    main.SetActiveWindowName("HintWin");  // not one of the five: no change
    EXPECT_EQ(state(), std::make_pair(false, false));
    // Back on the main window, everything is on again.
    main.SetActiveWindowName("veMain");
    EXPECT_EQ(state(), std::make_pair(true, true));
}

TEST(Startup, ClosingTheMainWindowRunsExit) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    QSignalSpy ended(&main, &nvui::TveMain::applicationEnded);
    EXPECT_FALSE(main.close());  // refused: Exit ends the application instead
    // Refusing still emits applicationEnded once and marks the window as ended.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(main.Ended());
    // The application's quit then closes its windows: the ended main window
    // must let it, or the editor never stops.
    EXPECT_TRUE(main.close());
    // The second close is allowed and does not emit the signal again.
    EXPECT_EQ(ended.count(), 1);
}

TEST(ToolWindows, RollUpKeepsTrackBarAndRollDownRestoresHeight) {
    nvui::TveInspector inspector;
    // The size is set and events are processed before rolling, so the saved height is the real
    // 400.
    inspector.resize(200, 400);
    inspector.show();
    QCoreApplication::processEvents();
    // Rolling up keeps the height it had, shrinks below 100 and hides the toolbar, while the track
    // bar stays.
    inspector.SetRolledDown(false);
    EXPECT_FALSE(inspector.RolledDown());
    EXPECT_EQ(inspector.SavedClientHeight(), 400);
    EXPECT_LT(inspector.height(), 100);
    EXPECT_TRUE(inspector.TrackBar()->isVisible());
    EXPECT_FALSE(inspector.ToolBar1->isVisible());
    inspector.SetRolledDown(false);  // already up: nothing
    // Had the second roll-up saved the small height, rolling down would not give back 400.
    EXPECT_EQ(inspector.SavedClientHeight(), 400);
    // Rolling down restores the saved 400 and shows the toolbar again.
    inspector.SetRolledDown(true);
    EXPECT_EQ(inspector.height(), 400);
    EXPECT_TRUE(inspector.ToolBar1->isVisible());

    // The track bar drives the window's alpha one to one: 128 gives 128.
    inspector.TrackBar()->setValue(128);
    EXPECT_EQ(inspector.Alpha(), 128);
}

}  // namespace
