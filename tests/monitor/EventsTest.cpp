// The layout's mouse events: triggers and modifier keys, the visual before
// its form, commands split into words and never given to a shell, a sensor's
// text as the command, failures told once.
#include <QTest>
#include <QWheelEvent>

#include <nvmonitor/CommandWords.h>
#include <nvmonitor/EventBindings.h>
#include <nvmonitor/FormWindow.h>
#include <nvmonitor/TrustStore.h>
#include <nvpolling/NV2VariableManager.h>

#include "MonitorFixture.h"
#include <dlfcn.h>

namespace montest {
namespace {

using nvmon::TMouseAction;

// Both checks must hold for a row to fire. Trigger names match without regard to case, and an
// empty modifier acts like "None", which wants no key held. Key combinations match in any order,
// while "Any" accepts every key state. "Meta" matches nothing here, OnMouseWheelAny takes both
// wheel directions, and OnMouseDoubleClick does not fire on a plain LeftDown.
TEST(MonitorEventRules, TriggersAndModifierKeys) {
    struct Case {
        const char* trigger;
        const char* modifier;
        TMouseAction action;
        nvmon::TModifierKeys keys;  // shift, ctrl, alt
        bool fires;
    };
    const Case cases[] = {
        {"OnMouseLeftDown", "None", TMouseAction::LeftDown, {}, true},
        {"onmouseleftdown", "", TMouseAction::LeftDown, {}, true},
        {"OnMouseLeftDown", "None", TMouseAction::LeftUp, {}, false},
        {"OnMouseLeftDown", "None", TMouseAction::LeftDown, {true, false, false}, false},
        {"OnMouseLeftUp", "Shift", TMouseAction::LeftUp, {true, false, false}, true},
        {"OnMouseMiddleDown", "Ctrl", TMouseAction::MiddleDown, {false, true, false}, true},
        {"OnMouseMiddleUp", "Alt", TMouseAction::MiddleUp, {false, false, true}, true},
        {"OnMouseRightDown", "Alt+Shift", TMouseAction::RightDown, {true, false, true}, true},
        {"OnMouseRightUp", "Alt+Ctrl", TMouseAction::RightUp, {false, true, true}, true},
        {"OnMouseRightUp", "Alt+Ctrl", TMouseAction::RightUp, {true, true, true}, false},
        {"OnMouseRightUp", "Ctrl+Shift", TMouseAction::RightUp, {true, true, false}, true},
        {"OnMouseRightUp", "Shift+Ctrl", TMouseAction::RightUp, {true, true, false}, true},
        {"OnMouseLeftDown", "Alt+Ctrl+Shift", TMouseAction::LeftDown, {true, true, true}, true},
        {"OnMouseLeftDown", "Any", TMouseAction::LeftDown, {true, false, true}, true},
        {"OnMouseLeftDown", "Meta", TMouseAction::LeftDown, {}, false},
        {"OnMouseWheelDown", "None", TMouseAction::WheelDown, {}, true},
        {"OnMouseWheelDown", "None", TMouseAction::WheelUp, {}, false},
        {"OnMouseWheelUp", "None", TMouseAction::WheelUp, {}, true},
        {"OnMouseWheelAny", "None", TMouseAction::WheelUp, {}, true},
        {"OnMouseWheelAny", "None", TMouseAction::WheelDown, {}, true},
        {"OnMouseWheelAny", "None", TMouseAction::LeftDown, {}, false},
        {"OnMouseMove", "Any", TMouseAction::Move, {false, true, false}, true},
        {"OnMouseDoubleClick", "Any", TMouseAction::LeftDown, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + " / " + c.modifier);
        EXPECT_EQ(nvmon::TriggerFires(c.trigger, c.action) && nvmon::ModifierMatches(c.modifier, c.keys), c.fires);
    }
}

// Quotes and backslashes group words as a shell would, but $, ~, globs, pipes, ';' and
// redirections stay as literal text ("-l;" shows ';' is not a separator). Inside double quotes a
// backslash escapes '"' and '$' but leaves "\n" as written. Adjacent quotes join ("a''b" gives
// "ab"), and empty quotes give empty words. An unclosed quote or a trailing backslash gives an
// error and no words.
TEST(MonitorEventRules, CommandsSplitLikeAShellWithNothingExpanded) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* command;
        Words words;
        bool error;
    };
    const Case cases[] = {
        {"xterm -e top", {"xterm", "-e", "top"}, false},
        {"  spaced\t out \n ", {"spaced", "out"}, false},
        {"echo \"a b\" 'c  d' e\\ f", {"echo", "a b", "c  d", "e f"}, false},
        {"echo $HOME ~ *.nml | wc -l; rm -rf x > y", {"echo", "$HOME", "~", "*.nml", "|", "wc", "-l;", "rm", "-rf", "x", ">", "y"}, false},
        {"sh -c 'echo $(id)'", {"sh", "-c", "echo $(id)"}, false},
        {"say \"\\\"quoted\\\" \\$x \\n\"", {"say", "\"quoted\" $x \\n"}, false},
        {"a''b \"\" ''", {"ab", "", ""}, false},
        {"", {}, false},
        {"open 'unclosed", {}, true},
        {"open \"unclosed", {}, true},
        {"trailing \\", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const nvmon::TCommandWords split = nvmon::SplitCommand(c.command);
        EXPECT_EQ(split.Words, c.words);
        // Only whether an error is reported is checked, not its wording.
        EXPECT_EQ(!split.Error.empty(), c.error);
    }
}

class MonitorEvents : public MonitorTest {
protected:
    // Plays the layout with its commands allowed already.
    nvmon::TMonitorApp& PlayAllowed(const std::string& name, const std::string& text) {
        // The layout's canonical path and content hash are stored as trusted before the monitor
        // starts, so the player starts with commands already allowed instead of asking.
        const std::filesystem::path file = WriteLayout(name, text);
        nvmon::TTrustStore store(home_.path() / "config" / "vorletted" / "trusted-layouts");
        std::string error;
        EXPECT_TRUE(store.Keep(std::filesystem::canonical(file).string(), nvmon::ContentHash(text), true, &error))
            << error;
        nvmon::TMonitorApp& app = StartMonitor(file);
        EXPECT_EQ(app.Player().Commands(), nvmon::TLayoutPlayer::TCommands::Allowed);
        return app;
    }
    nvmon::TFormWindow& OnlyWindow() {
        // Expects the layout to open exactly one form window.
        EXPECT_EQ(app_->Player().Windows().size(), 1u);
        return *app_->Player().Windows().front();
    }
    static void Wheel(QWidget& window, QPoint at, int turn, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The vertical angle delta carries the turn; -120 is one notch backward. The test's form
        // uses WheelAny, so either sign would fire.
        QWheelEvent event(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, turn), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&window, &event);
    }
};

TEST_F(MonitorEvents, MouseActionsOnTheWindowsRunTheirCommands) {
    const std::string formEvents = Events("OnMouseLeftDown", "None", "form-left") +
                                   Events("OnMouseRightUp", "Ctrl", "form-right --ctrl") +
                                   Events("OnMouseWheelAny", "Any", "form-wheel");
    const std::string visualEvents = Events("OnMouseLeftDown", "None", "visual-left 'with blank'");
    PlayAllowed("events.nml",
                Layout(Form("Events", Place(50, 50, 300, 200), Graph(100, 50, 100, 60, {}, visualEvents), formEvents)));
    nvmon::TFormWindow& window = OnlyWindow();
    const QPoint onForm(20, 20), onVisual(150, 80);

    // Trace of the expected lines: the left click on the form gives form-left. On the visual only
    // the visual's handler runs, and its quotes are removed. The right click without Ctrl runs
    // nothing. With Ctrl on the visual, which has no RightUp handler, the form's command runs.
    // Shift fails "None", and the Alt wheel passes "Any".
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, onForm);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, onVisual);   // the visual's own handler
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, onForm);    // no Ctrl: nothing
    QTest::mouseClick(&window, Qt::RightButton, Qt::ControlModifier, onVisual);  // bubbles up to the form
    QTest::mouseClick(&window, Qt::LeftButton, Qt::ShiftModifier, onForm);  // None wants no key
    Wheel(window, onForm, -120, Qt::AltModifier);
    EXPECT_EQ(launcher_.Lines(), (std::vector<std::string>{"form-left", "visual-left with blank", "form-right --ctrl",
                                                           "form-wheel"}));
    // Commands start in the layout's folder.
    ASSERT_FALSE(launcher_.Starts.empty());
    // The layout was written under home_, so its canonical folder is where commands start.
    EXPECT_EQ(launcher_.Starts.front().Folder, std::filesystem::canonical(home_.path()).string());
}

TEST_F(MonitorEvents, AFailingCommandIsToldOnceAndAMovingPointerStartsOnce) {
    PlayAllowed("fail.nml", Layout(Form("F", Place(0, 0, 100, 100), {},
                                        Events("OnMouseLeftUp", "None", "no-such-program") +
                                            Events("OnMouseMove", "Any", "on-move") +
                                            Events("OnMouseMiddleDown", "None", "broken 'quote"))));
    nvmon::TFormWindow& window = OnlyWindow();
    // From here on, every start the launcher attempts fails with this message.
    launcher_.FailWith = "No such file or directory";
    for (int i = 0; i < 3; ++i) QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(&window, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    for (int i = 0; i < 5; ++i) QTest::mouseMove(&window, QPoint(10 + i, 20));
    // Every click tried again; each failure told once.
    const std::vector<std::string> started = launcher_.Lines();
    // All three clicks start the program, yet the failure is reported only once. The unclosed
    // quote never gets started and is reported once, and the five moves start on-move once.
    EXPECT_EQ(std::count(started.begin(), started.end(), "no-such-program"), 3);
    EXPECT_EQ(std::count(started.begin(), started.end(), "on-move"), 1);
    EXPECT_EQ(ReportsWith("\"no-such-program\" could not be started: No such file or directory"), 1);
    EXPECT_EQ(ReportsWith("\"broken 'quote\" cannot run: a single quote is not closed"), 1);
}

TEST_F(MonitorEvents, AnExecuteHoldingASensorRunsTheSensorsText) {
    nvtest::InstalledPlugIn gen("nvtest_gen", nv::TPlugInKind::General, "TestGen");
    ASSERT_TRUE(gen.ok());
    auto reset = reinterpret_cast<void (*)()>(dlsym(gen.handle(), "NvTestReset"));
    auto set = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(gen.handle(), "NvTestSet"));
    ASSERT_TRUE(reset && set);
    // Clears the test plug-in's state, then sets the text its TestGen.Text sensor answers.
    reset();
    set("poll.str", "notify-send 'CPU hot'");
    const std::string events =
        "<events><eventhandler trigger=\"OnMouseLeftDown\"><action modifier=\"Any\"><execute>\n"
        "<sensor name=\"TestGen.Text\" update=\"1\" dedicated=\"no\"/>\n"
        "</execute></action></eventhandler></events>\n";
    PlayAllowed("sensor.nml", Layout(Form("S", Place(0, 0, 100, 100), {}, events)));
    // The first polling pass gives the sensor its text.
    nv::TVarMgr& polling = app_->Player().Session().VarMgr();
    ASSERT_EQ(polling.Count(), 1);
    // The click has to wait for the first poll, or the sensor would have no text to run yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !polling.Items(0).LastUpdate().empty(); }, 5000));
    QTest::mouseClick(&OnlyWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The sensor's text is split like any typed command, so the single quotes go away and leave
    // three words.
    EXPECT_EQ(launcher_.Lines(), (std::vector<std::string>{"notify-send CPU hot"}));
}

}  // namespace
}  // namespace montest
