// A plug-in that fails half-way through a command leaves the history in step
// with the document: what the command changed before the failure is one
// step that undoes to the old text and redoes to what was left. A step that
// finds the document not as it left it is refused whole, with a message,
// instead of taking away another node.
#include <dlfcn.h>

#include <nv2/NV2PlugInTypes.h>
#include <nvcommands/NodePath.hpp>
#include <nvdoc/Reader.h>

#include "CommandsTestSupport.h"
#include "InstalledPlugIn.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

class FailedCommandsTest : public CommandsTest {
public:
    void SetUp() override {
        // Listed before the session reads the plug-in lists.
        vis4.emplace("nvtest_vis4", TPlugInKind::Visual, "TestVis4");
        ASSERT_TRUE(vis4->ok()) << "the test visual plug-in must be built beside the tests";
        Reset();
        CommandsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Open("two-forms.nml");
    }
    void TearDown() override {
        CommandsTest::TearDown();
        if (vis4) Reset();
    }
    // A behaviour switch of the test plug-in (see TestControl.h).
    void Set(const char* key, const char* value) const {
        reinterpret_cast<void (*)(const char*, const char*)>(dlsym(vis4->handle(), "NvTestSet"))(key, value);
    }
    void Reset() const { reinterpret_cast<void (*)()>(dlsym(vis4->handle(), "NvTestReset"))(); }
    GUID Vis4Class() const {
        GUID id{};
        EXPECT_TRUE(session->VisPlugins().FindGUIDByName("TestVis4", id));
        return id;
    }
    // Undo gives the text before the command, redo the text it left.
    void ExpectOneStepBackAndForth(const std::string& before, const TCensus& censusBefore) {
        const std::string after = Xml();
        const TCensus censusAfter = Census();
        ASSERT_NE(after, before) << "the command changed nothing before it failed";
        ASSERT_TRUE(commands->History().Stack().CanUndo());
        commands->Undo();
        EXPECT_EQ(Xml(), before);
        EXPECT_EQ(Census(), censusBefore);
        EXPECT_FALSE(session->Tree().Modified());
        EXPECT_NO_THROW(commands->Redo());
        EXPECT_EQ(Xml(), after);
        EXPECT_EQ(Census(), censusAfter);
        commands->Undo();
        EXPECT_EQ(Xml(), before);
    }

    std::optional<nvtest::InstalledPlugIn> vis4;
};

TEST_F(FailedCommandsTest, APlugInMenuFragmentThatFailsPartWayIsOneStep) {
    TEdVisualNode* visual = commands->AddVisualAt(Form(1), Vis4Class(), 0, 100);
    ASSERT_NE(visual, nullptr);
    commands->History().Stack().Clear();
    session->Tree().SetModified(false);
    const std::string before = Xml();
    const TCensus census = Census();
    Select({visual});

    // Each text hands the visual its value: the second one's fails.
    Reset();
    Set("menu.nml", "<nml><text>one</text><text>two</text><text>three</text></nml>");
    Set("failcall.SetResult", "1");
    EXPECT_THROW(commands->RunPluginMenuItem(0), EDllError);
    const std::string left = Xml();
    EXPECT_NE(left.find("<text>one</text>"), std::string::npos);
    EXPECT_NE(left.find("<text>two</text>"), std::string::npos) << "the failing node stays in the layout";
    EXPECT_EQ(left.find("<text>three</text>"), std::string::npos);
    EXPECT_EQ(commands->History().Stack().Count(), 1u);
    Reset();
    ExpectOneStepBackAndForth(before, census);
}

TEST_F(FailedCommandsTest, ASensorWhoseFirstValueTheVisualRefusesIsOneStep) {
    TEdVisualNode* visual = commands->AddVisualAt(Form(1), Vis4Class(), 0, 100);
    ASSERT_NE(visual, nullptr);
    commands->History().Stack().Clear();
    session->Tree().SetModified(false);
    const std::string before = Xml();
    const TCensus census = Census();

    Reset();
    Set("fail.SetResult", "");
    EXPECT_THROW(commands->AddSensor(*visual, "CPU Info", "Total Threads", false, "1"), EDllError);
    Reset();
    EXPECT_NE(Xml().find("CPU Info.Total Threads"), std::string::npos) << "the sensor is in the layout";
    ExpectOneStepBackAndForth(before, census);
}

TEST_F(FailedCommandsTest, ReplaceWithWhoseNewVisualFailsToPaintAtTheCopiedSizeIsOneStep) {
    const std::string before = Xml();
    const TCensus census = Census();
    Select({&Visual(0, 1)});

    // The new visual starts; its configuration at the old visual's size fails.
    Reset();
    Set("failcall.SetConfigString", "1");
    EXPECT_THROW(commands->ReplaceWith("TestVis4"), EDllError);
    Reset();
    EXPECT_NE(Xml().find("<visual name=\"TestVis4\">"), std::string::npos) << "the new visual is in the layout";
    EXPECT_EQ(commands->History().Stack().UndoCaption(), "Replace With");
    ExpectOneStepBackAndForth(before, census);
}

TEST_F(FailedCommandsTest, AStepThatFindsAnotherNodeInItsPlaceIsRefusedWhole) {
    Select({&Visual(1, 0)});
    ASSERT_NE(commands->AddText(), nullptr);
    TEdRawNode& graphContent = *Visual(1, 0).GetContent();
    const int index = graphContent.ChildCount() - 1;

    // Behind the history's back, another node takes the new text's place.
    session->Selection().Clear();
    graphContent.DeleteChild(index);
    LoadFragment(graphContent, "<nml><text>not mine</text></nml>");
    const std::string outOfStep = Xml();
    const TCensus census = Census();

    try {
        commands->Undo();
        ADD_FAILURE() << "the step was undone";
    } catch (const EHistoryOutOfStep& refused) {
        EXPECT_NE(std::string(refused.what()).find("\"Add Text\""), std::string::npos) << refused.what();
    }
    EXPECT_EQ(Xml(), outOfStep) << "the other node stays";
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(commands->History().Stack().UndoCaption(), "Add Text") << "the refused step stays where it was";
}

TEST_F(FailedCommandsTest, ARefusedStepPutsBackWhatItHadAlreadyTakenBack) {
    // Cut of two visuals: taken back, the first comes back at its place and
    // the second at a place that is gone by then.
    Select({&Visual(0, 0), &Visual(0, 2)});
    commands->Cut();
    TEdRawNode& content = *Form(0).GetContent();
    while (content.ChildCount() > 0) content.DeleteChild(content.ChildCount() - 1);
    const std::string outOfStep = Xml();
    const TCensus census = Census();

    EXPECT_THROW(commands->Undo(), EHistoryOutOfStep);
    EXPECT_EQ(Xml(), outOfStep);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(commands->History().Stack().UndoCaption(), "Cut");
    EXPECT_TRUE(session->Tree().Modified());
}

}  // namespace
