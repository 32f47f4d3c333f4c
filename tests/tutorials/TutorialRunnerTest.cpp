// Running tutorial scripts against a fake host: the command table, the waits
// and their wrong-action events, procedures, and scripts that must not hang.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nvtutorials/TutorialList.hpp>

#include "FakeTutorialHost.h"
#include "TempDir.h"

namespace {

using Lines = std::vector<std::string>;

class TutorialRunner : public ::testing::Test {
protected:
    // One non-control action, a button, a page control and a form panel, each keyed by the
    // lower-case path the fake looks up. FormPanels index 0 is that panel.
    TutorialRunner() {
        host.Runner = &list;
        host.Components["vemain.actionsave"] = {"actionSave", "TAction", false};
        host.Components["vemain.button1"] = {"Button1", "TButton", true};
        host.Components["veplugin.pagecontrol1"] = {"PageControl1", "TPageControl", true};
        host.Components["form1.panel"] = {"Form1", "TFormPanel", true};
        host.FormPanels = {"form1.panel"};
    }

    // Runs the lines after the marker and BEGIN; the host log minus nothing.
    void Run(const Lines& header, const Lines& body) {
        // The file name comes from how many tutorials are listed, so several Run calls in one test
        // never overwrite each other. The newest one is then run.
        const auto path = dir.path() / ("script" + std::to_string(list.Tutorials().size()) + ".tss");
        std::ofstream out(path, std::ios::binary);
        out << "VORLETTEDTUTORIAL1\r\n";
        for (const std::string& line : header) out << line << "\r\n";
        out << "BEGIN\r\n";
        for (const std::string& line : body) out << line << "\r\n";
        // Closed before the list reads the file, so every line is on disk.
        out.close();
        ASSERT_TRUE(list.AddTutorialFile(path.string()));
        list.RunTutorial(list.Tutorials().size() - 1);
    }

    nvtest::TempDir dir;
    nvtest::FakeTutorialHost host;
    // Declared after host, and members start in declaration order, so host already exists when
    // list is built from it.
    nv::TTutorialList list{host};
};

// Differs from the not-a-control message in the capital of "Script" and in its colon. The log must
// match each text exactly.
const std::string NoSelection =
    "Error: Tutorial Script error.\r\nYou cannot perform commands on selected item, because you have not yet set "
    "selected control.";
const std::string Concludes = "Information: This concludes the tutorial.\r\nHope you learned something usefull.";

TEST_F(TutorialRunner, CommandTable) {
    // Commands match without regard to case. "about" repeats SHOWINFO. A SELECT of an unknown
    // path, or of a form panel index out of range or not a number, leaves no selection. A palette
    // page that is missing or not a number becomes 0. A command after leading blanks does nothing.
    // Commands after END still run.
    Run({"TUTORIALNAME", "Tour", "DESCRIPTION", "What it shows.", "AUTHOR", "Someone"},
        {"SHOWINFO", "about", "ENABLE", "SHOWSELECTED", "SELECT:VEMAIN.Button1", "showselected", "DISABLE", "Enable",
         "HIDE", "SHOW", "ONCLICK", "SETHINT:Press Me", "SELECT:veMain.actionSave", "HIDE",
         "SELECT:veMain.NoSuchThing", "SHOW", "SELECT:FORMMGR,0", "ONCLICK", "SELECT:FORMMGR,1", "ONCLICK",
         "SELECT:FORMMGR,x", "ONCLICK", "SET PALETTEPAGE 2", "set palettepage two", "SET PALETTEPAGE",
         "  SHOWHINT", "END", "SELECT:veMain.Button1", "ENABLE"});
    // ENABLE before any SELECT gives NoSelection, but SHOWSELECTED says NIL. HIDE on the action is
    // refused as not a control. The last entry shows the run going on past END.
    EXPECT_EQ(host.Log, (Lines{
        "Information: Tour\r\n\r\nWhat it shows.\r\n\r\nBy: Someone",
        "Information: Tour\r\n\r\nWhat it shows.\r\n\r\nBy: Someone",
        NoSelection,
        "Message: NIL!!!",
        "Message: Name: Button1\r\nType: TButton",
        "Disable vemain.button1",
        "Enable vemain.button1",
        "Hide vemain.button1",
        "Show vemain.button1",
        "Click vemain.button1",
        "SetHint vemain.button1 Press Me",
        "Error: Tutorial Script Error:\r\nSelected object is not of TControl type.\r\nComponentName: actionSave"
        "\r\nClassname: TAction",
        NoSelection,
        "Click form1.panel",
        NoSelection,
        NoSelection,
        "PalettePage 2",
        "PalettePage 0",
        "PalettePage 0",
        Concludes,
        "Enable vemain.button1",
    }));
}

TEST_F(TutorialRunner, TheExampleScriptRunsToItsEnd) {
    host.ExtendedHintsOn = true;
    // The first close ends the palette hint. The wrong sensor raises the script's WrongPlugin
    // procedure, whose hint the second close ends. Extended hints are off during the run and
    // restored afterwards.
    host.Actions = {
        [&] { list.HintClosed(); },
        [&] { EXPECT_TRUE(list.Notify("veAddSensor", "DRAGGENERAL")); },
        [&] { EXPECT_FALSE(list.Notify("veAddSensor", "Graph.Value")); },
        [&] { list.HintClosed(); },
        [&] { EXPECT_TRUE(list.Notify("veAddSensor", "CPUPlugin.Percent Usage")); },
    };
    ASSERT_TRUE(list.AddTutorialFile((nvtest::fixturesDir() / "tutorials" / "adding-a-sensor.tss").string()));
    list.RunTutorial(0);
    EXPECT_EQ(host.Log,
              (Lines{"ExtendedHints 0", "PalettePage 1",
                     "Hint veplugin.pagecontrol1 [Plugin Palette] [Drag a general plug-in onto a visual object.]",
                     "ProcessPending", "Hint veplugin.pagecontrol1 [Wrong plug-in] [Please drop the CPU plug-in instead.]",
                     Concludes, "ExtendedHints 1"}));
    // Every queued action was played, so the script waited exactly five times.
    EXPECT_TRUE(host.Actions.empty());
}

TEST_F(TutorialRunner, MissingPluginsStopBeforeAnything) {
    host.ExtendedHintsOn = true;
    // Requirements are checked before extended hints are touched, and only the first missing one
    // is reported. "graph" finds the installed "Graph" without regard to case.
    Run({"requiredgeneral:Nowhere", "REQUIREDVISUAL:graph", "REQUIREDGENERAL:Nowhere"}, {"END"});
    Run({"REQUIREDVISUAL:Clock"}, {"END"});
    EXPECT_EQ(host.Log, (Lines{
        "Warning: Unable to run tutorial. You're missing a general plugin [Nowhere]",
        "Warning: Unable to run tutorial. You're missing a visual plugin [Clock]",
    }));
}

TEST_F(TutorialRunner, HintAndPauseWaitAndExtendedHintsComeBack) {
    host.ExtendedHintsOn = true;
    // SELECT of the non-control action makes the next hint point at the screen. Both hints and the
    // pause each wait once, at depth 1, and the fake ends them itself since no actions are queued.
    Run({}, {"CAPTION:Save", "HINTDESCRIPTION:Click here.", "SELECT:veMain.Button1", "SHOWHINT",
             "SELECT:veMain.actionSave", "SHOWHINT", "PAUSE:250", "END"});
    EXPECT_EQ(host.Log, (Lines{"ExtendedHints 0", "Hint vemain.button1 [Save] [Click here.]",
                               "Hint screen [Save] [Click here.]", "Pause 250", Concludes, "ExtendedHints 1"}));
    EXPECT_EQ(host.MaxWaitDepth, 1);
}

// Every number of a script may have blanks around it.
TEST_F(TutorialRunner, NumbersWithBlanksAroundThemRun) {
    // Blanks are allowed after the comma of FORMMGR and around PALETTEPAGE numbers too.
    Run({}, {"PAUSE: 250 ", "SELECT:FORMMGR, 0", "ONCLICK", "SET PALETTEPAGE  2", "SET PALETTEPAGE 1 ", "END"});
    EXPECT_EQ(host.Log, (Lines{"Pause 250", "Click form1.panel", "PalettePage 2", "PalettePage 1", Concludes}));
}

TEST_F(TutorialRunner, WaitForAComponentPath) {
    // A wrong path does not end the wait, as the "still waiting" entry shows. The right path in
    // upper case does.
    host.Actions = {
        [&] { EXPECT_TRUE(list.IsWaiting()); },
        [&] { list.NotifyControl("veMain.actionOpen"); },
        [&] { host.Log.push_back("still waiting"); },
        [&] { list.NotifyControl("VEMAIN.ACTIONSAVE"); },
    };
    Run({}, {"WAITFOR:veMain.actionSave", "END"});
    EXPECT_EQ(host.Log, (Lines{"still waiting", Concludes}));
    EXPECT_FALSE(list.IsWaiting());
    EXPECT_TRUE(host.Actions.empty());
}

TEST_F(TutorialRunner, DragGeneralCompleteRaisesWrongSensorAndWrongGeneral) {
    std::vector<bool> accepted;
    host.Actions = {
        // Each handler's hint waits inside the Notify that raised it; the
        // user closes it before the next try.
        [&] { accepted.push_back(list.Notify("veAddSensor", "cpuplugin.Idle")); },
        [&] { list.HintClosed(); },
        [&] { list.NotifyControl("veMain.actionCopy"); },
        [&] { list.HintClosed(); },
        [&] { accepted.push_back(list.Notify("veAddSensor", "Other.Percent Usage")); },
        [&] { list.HintClosed(); },
        [&] { accepted.push_back(list.Notify("veAddSensor", "CPUPLUGIN.percent usage")); },
    };
    Run({"PROCEDURE Sensor", "CAPTION:sensor", "ENDPROCEDURE", "PROCEDURE Plugin", "CAPTION:plugin",
         "ENDPROCEDURE", "PROCEDURE Show", "SHOWHINT", "ENDPROCEDURE"},
        {"ON WRONGSENSOR Sensor", "ON wronggeneral Plugin", "ON WRONGSENSOR Show", "ON WRONGGENERAL Show",
         "WAITFOR:DRAGGENERALCOMPLETE CPUPlugin.Percent Usage", "END"});
    // Both WRONGSENSOR handlers run for the Idle sensor: Sensor sets the caption and Show raises
    // the hint. A wrong control raises WRONGGENERAL, and so does a sensor from another plug-in.
    // The correct sensor in any case is the only one accepted.
    EXPECT_EQ(accepted, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(host.Log, (Lines{"Hint screen [sensor] []", "Hint screen [plugin] []", "Hint screen [plugin] []",
                               Concludes}));
}

TEST_F(TutorialRunner, DragGeneralAndDragVisual) {
    host.Actions = {
        [&] { EXPECT_TRUE(list.Notify("veAddSensor", "draggeneral")); },
        [&] { EXPECT_TRUE(list.Notify("", "Clock")); },
        [&] { EXPECT_TRUE(list.Notify("", "GRAPH")); },
    };
    Run({"PROCEDURE Wrong", "CAPTION:wrong visual", "SHOWHINT", "ENDPROCEDURE"},
        {"ON WRONGVISUAL Wrong", "WAITFOR:DRAGGENERAL", "WAITFOR:DRAGVISUAL Graph", "END"});
    // Notify returns true even for the wrong visual. Its handler's hint is the only one, and the
    // graph ends the wait.
    EXPECT_EQ(host.Log, (Lines{"ProcessPending", "Hint screen [wrong visual] []", Concludes}));
}

TEST_F(TutorialRunner, ACallRunsTheLastProcedureAnEventRunsEveryOne) {
    host.Actions = {[&] { list.Notify("", "Clock"); }, [&] { list.Notify("", "Graph"); }};
    // Two procedures differ only in case. A direct call runs only the later one ("second"). An
    // event handler runs both in order ("first", then "second"). Without END, no closing message
    // is shown.
    Run({"PROCEDURE Twice", "SETHINT:first", "ENDPROCEDURE", "PROCEDURE twice", "SETHINT:second", "ENDPROCEDURE"},
        {"SELECT:veMain.Button1", "TWICE", "ON WRONGVISUAL Twice", "WAITFOR:DRAGVISUAL Graph"});
    EXPECT_EQ(host.Log, (Lines{"SetHint vemain.button1 second", "SetHint vemain.button1 first",
                               "SetHint vemain.button1 second"}));
}

TEST_F(TutorialRunner, AHandlerThatWaitsGivesTheScriptItsTargetBack) {
    host.Actions = {
        [&] { list.NotifyControl("veMain.actionCopy"); },  // raises WRONGGENERAL, whose handler waits
        [&] { EXPECT_EQ(list.WaitTarget(), "veMain.actionPaste"); },
        [&] { list.NotifyControl("veMain.actionPaste"); },
        [&] { EXPECT_EQ(list.WaitTarget(), "DRAGGENERALCOMPLETE CPUPlugin.Load"); },
        [&] { list.Notify("veAddSensor", "CPUPlugin.Load"); },
    };
    // While the handler waits, WaitTarget is the handler's own path. When it returns, the script's
    // target comes back. Depth 2 is the script's wait plus the handler's.
    Run({"PROCEDURE Explain", "WAITFOR:veMain.actionPaste", "ENDPROCEDURE"},
        {"ON WRONGGENERAL Explain", "WAITFOR:DRAGGENERALCOMPLETE CPUPlugin.Load", "END"});
    EXPECT_EQ(host.Log, Lines{Concludes});
    EXPECT_EQ(host.MaxWaitDepth, 2);
}

TEST_F(TutorialRunner, SelfCallingProcedureStopsWithItsLine) {
    host.ExtendedHintsOn = true;
    Run({"PROCEDURE Again", "SETHINT:x", "again", "ENDPROCEDURE"}, {"CAPTION:x", "Again", "END"});
    // With no selection, each of the 64 nested SETHINT calls logs NoSelection. That makes
    // MaxProcedureDepth entries plus the one depth error.
    ASSERT_EQ(host.Messages().size(), static_cast<std::size_t>(nv::MaxProcedureDepth) + 1);
    EXPECT_EQ(host.Messages().back(),
              "Error: Tutorial script error.\r\nLine 4: again\r\nProcedures call each other more than 64 levels deep; "
              "the tutorial ends here.");
    EXPECT_EQ(host.Log.back(), "ExtendedHints 1");
    // The run ended: the END after the call never ran, and a new run starts fresh.
    Run({}, {"END"});
    // The extended-hints setting is restored once per run. The new run reaches END normally, so
    // the depth count began again at zero.
    EXPECT_EQ(host.Log.back(), "ExtendedHints 1");
    EXPECT_EQ(host.Messages().back(), Concludes);
}

TEST_F(TutorialRunner, ProceduresThatFanOutStopAtTheLineLimit) {
    host.ExtendedHintsOn = true;
    Lines header;
    const std::pair<const char*, const char*> calls[] = {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "E"}};
    for (const auto& [name, callee] : calls) {
        header.push_back(std::string("PROCEDURE ") + name);
        for (int i = 0; i < 10; ++i) header.push_back(callee);
        header.push_back("ENDPROCEDURE");
    }
    Run(header, {"A", "END"});
    EXPECT_EQ(host.Log, (Lines{"ExtendedHints 0",
                               "Error: Tutorial script error.\r\nLine 48: E\r\nThe script ran more than 10000 lines "
                               "without waiting for the user; the tutorial ends here.",
                               "ExtendedHints 1"}));
}

// Every wrong visual inside the handler's own wait raises the handler again.
TEST_F(TutorialRunner, HandlersRaisedInsideThemselvesStopAtTheDepthLimit) {
    for (int i = 0; i < 2 * nv::MaxProcedureDepth; ++i) host.Actions.push_back([&] { list.Notify("", "Clock"); });
    Run({"PROCEDURE Wrong", "WAITFOR:DRAGVISUAL Graph", "ENDPROCEDURE"},
        {"ON WRONGVISUAL Wrong", "WAITFOR:DRAGVISUAL Graph", "END"});
    EXPECT_EQ(host.MaxWaitDepth, nv::MaxProcedureDepth + 1);
    EXPECT_EQ(host.Log, Lines{"Error: Tutorial script error.\r\nLine 3: WAITFOR:DRAGVISUAL Graph\r\nProcedures call "
                              "each other more than 64 levels deep; the tutorial ends here."});
    EXPECT_FALSE(list.IsWaiting());
}

TEST_F(TutorialRunner, StopEndsEveryWaitAndTheScript) {
    host.Actions = {[&] { list.SetStop(true); }};
    // Stopping inside the hint wait ends it and the whole script, so ENABLE never runs and list
    // stays stopped.
    Run({}, {"SELECT:veMain.Button1", "SHOWHINT", "ENABLE"});
    EXPECT_EQ(host.Log, (Lines{"Hint vemain.button1 [] []"}));
    EXPECT_TRUE(list.Stopped());
}

TEST_F(TutorialRunner, ShowEventPathsReportsEveryCommand) {
    EXPECT_FALSE(list.IsWaiting());
    list.SetShowEventPaths(true);
    // With the mode on, IsWaiting is true even with no script running.
    EXPECT_TRUE(list.IsWaiting());
    EXPECT_TRUE(list.Notify("veMain.actionSave", ""));
    list.Notify("", "Graph");  // a new node is no component
    host.Actions = {[&] { list.NotifyControl("veMain.actionSave"); }};
    Run({}, {"WAITFOR:veMain.actionSave"});
    EXPECT_EQ(list.WaitTarget(), "showevents");
    list.SetShowEventPaths(false);
    EXPECT_FALSE(list.IsWaiting());
    // Only the first Notify is reported. The graph, with no component path, adds nothing, and the
    // control that met the script's wait added no entry either.
    EXPECT_EQ(host.Log, Lines{"Information: You just triggered the following event.\r\n\r\nveMain.actionSave"});
}

}  // namespace
