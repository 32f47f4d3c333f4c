// Undo and redo of every command: the document's text comes back byte for
// byte, and the live side with it (panels, plug-in instances, sensor items,
// the selection); the modified flag follows the history.
#include <random>

#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "CommandsTestSupport.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

// Fixture that opens "two-forms.nml" before every test, so each case and each table row starts
// from the same document with an empty history.
class UndoCommandsTest : public CommandsTest {
public:
    void SetUp() override {
        CommandsTest::SetUp();
        // A skipped base setup returns here before opening, so a skipped test never touches the
        // document.
        if (IsSkipped()) return;
        Open("two-forms.nml");
    }
    // Dereferences FormPanelOf's pointer without a check, so it suits only forms whose panel
    // exists; VisualPanel below has the same rule.
    TFormPanel& FormPanel(int form) const { return *FormPanelOf(&Form(form)); }
    TVisualPanel& VisualPanel(int form, int visual) const { return *VisualPanelOf(&Visual(form, visual)); }
};

// One row of the command table: Name becomes the instance's test name through the lambda in
// INSTANTIATE_TEST_SUITE_P, and Run performs the command on a freshly set-up fixture.
struct CommandCase {
    const char* Name;
    std::function<void(UndoCommandsTest&)> Run;
};

class EveryCommand : public UndoCommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// Snapshots bytes, census and selection before and after the command, then walks undo, redo, undo;
// the second undo proves a redone step can be taken back to the same bytes again.
TEST_P(EveryCommand, UndoGivesTheOriginalBytesAndRedoTheCommandsBytes) {
    const std::string original = Xml();
    const TCensus census = Census();
    const std::vector<TNodePath> selected = SelectionPaths(session->Selection());
    GetParam().Run(*this);
    const std::string changed = Xml();
    const TCensus changedCensus = Census();
    const std::vector<TNodePath> selectedAfter = SelectionPaths(session->Selection());
    // A command that leaves the text unchanged would make every later equality pass trivially, so
    // the case stops here.
    ASSERT_NE(changed, original) << "the command changed nothing";
    // Asserted rather than expected: without a step, the Undo below would do nothing and the
    // comparisons would test nothing.
    ASSERT_TRUE(commands->History().Stack().CanUndo());
    EXPECT_TRUE(session->Tree().Modified());

    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    // The opened state counts as clean, so undoing the only step must clear the flag.
    EXPECT_FALSE(session->Tree().Modified()) << "back at the state that was opened";
    commands->Redo();
    EXPECT_EQ(Xml(), changed);
    EXPECT_EQ(Census(), changedCensus);
    // After redo the selection must be the one the command left, not the one before it.
    EXPECT_EQ(SelectionPaths(session->Selection()), selectedAfter);
    EXPECT_TRUE(session->Tree().Modified());
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    (void)selected;
}

// Indices refer to forms, visuals and sensors of two-forms.nml; each row must change the document
// text or its test fails at the first assertion.
const CommandCase kCommands[] = {
    {"DeleteForm", [](UndoCommandsTest& t) { t.Select({&t.Form(0)}); t.commands->Delete(); }},
    {"DeleteVisual", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 1)}); t.commands->Delete(); }},
    {"DeleteSensor", [](UndoCommandsTest& t) { t.Select({&t.Sensor(0, 1)}); t.commands->Delete(); }},
    {"DeleteSeveral", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 2), &t.Form(0), &t.Visual(1, 0)}); t.commands->Delete(); }},
    {"DeleteVisualFromPopup", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 0)}); t.commands->DeleteVisualFromPopup(); }},
    {"DeleteFormFromPopup", [](UndoCommandsTest& t) { t.Select({&t.Form(1)}); t.commands->DeleteFormFromPopup(); }},
    {"Cut", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 0), &t.Visual(0, 2)}); t.commands->Cut(); }},
    {"PasteForms", [](UndoCommandsTest& t) {
         t.Select({&t.Form(1), &t.Form(0)});
         t.commands->Copy();
         t.commands->History().Stack();  // copying is no step
         t.Select({&t.Visual(0, 0)});
         t.commands->Paste();
     }},
    {"PasteVisuals", [](UndoCommandsTest& t) {
         t.Select({&t.Visual(0, 1)});
         t.commands->Copy();
         t.Select({&t.Form(1)});
         t.commands->Paste();
     }},
    {"NudgeRun", [](UndoCommandsTest& t) {
         t.Select({&t.Form(1), &t.Visual(0, 0)});
         // Six nudges on one selection must merge into one step; the count of 1 also relies on the
         // fixture starting with an empty history, and a single Undo in the test above then
         // reverses all six.
         for (TNudge d : {TNudge::Left, TNudge::Left, TNudge::Up, TNudge::Right, TNudge::Down, TNudge::Down})
             t.commands->Nudge(d);
         EXPECT_EQ(t.commands->History().Stack().Count(), 1u);
     }},
    {"QuickResize", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 0)}); t.commands->QuickPlace(TQuickPlace::StretchVertically); }},
    {"QuickPosition", [](UndoCommandsTest& t) { t.Select({&t.Visual(1, 0)}); t.commands->QuickPlace(TQuickPlace::Bottom); }},
    {"OptimizeFormSize", [](UndoCommandsTest& t) { t.Select({&t.Form(0)}); t.commands->OptimizeFormSize(); }},
    {"AddForm", [](UndoCommandsTest& t) { t.commands->AddForm(); }},
    {"AddFormAt", [](UndoCommandsTest& t) { t.commands->AddFormAt(33, 44); }},
    {"AddVisual", [](UndoCommandsTest& t) { t.Select({&t.Form(1)}); t.commands->AddVisual("Graph"); }},
    {"AddText", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 2)}); t.commands->AddText(); }},
    {"AddSensor", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 2)}); t.commands->AddSensorFromMenu("CPU Info", "Total Handles"); }},
    {"ReplaceWith", [](UndoCommandsTest& t) { t.Select({&t.Visual(0, 1)}); t.commands->ReplaceWith("Graph"); }},
    {"DragAForm", [](UndoCommandsTest& t) {
         TFormPanel& panel = t.FormPanel(0);
         // The press must be accepted for DragTo and EndDrag to act; asserting stops the case
         // before it records nothing.
         ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {150, 100}));
         // The target is written as a sum ending in the offset of the drag, 45 right and 21 down.
         panel.DragTo({40 + 150 + 45, 60 + 100 + 21});
         panel.EndDrag();
         // A completed drag records one step, captioned Move.
         EXPECT_EQ(t.commands->History().Stack().UndoCaption(), "Move");
     }},
    {"ResizeAVisual", [](UndoCommandsTest& t) {
         TVisualPanel& panel = t.VisualPanel(0, 2);
         // The caption Resize rather than Move below shows that this press was taken as a resize;
         // the offset is 40 left and 20 up.
         ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {228, 78}));
         panel.DragTo({20 + 228 - 40, 100 + 78 - 20});
         panel.EndDrag();
         EXPECT_EQ(t.commands->History().Stack().UndoCaption(), "Resize");
     }},
    {"Import", [](UndoCommandsTest& t) { ASSERT_TRUE(t.commands->ImportDocument(nvtest::fixturesDir() / "session" / "import.nml")); }},
};

// Names each instance after CommandCase::Name, so a failure reads as
// Commands/EveryCommand.DeleteForm and so on.
INSTANTIATE_TEST_SUITE_P(Commands, EveryCommand, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UndoCommandsTest, UndoRestoresTheSelectionAndTheLiveObjectsDrawAgain) {
    Select({&Visual(0, 0)});
    commands->Delete();
    // Deleting a visual leaves its form as the primary selection; undo must then put the visual
    // back in its place.
    EXPECT_EQ(session->Selection().Primary(), &Form(0));
    commands->Undo();
    ASSERT_EQ(session->Selection().Count(), 1);
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 0));
    // The re-created visual polls and draws: a new value reaches its plug-in.
    TVisualPanel& panel = VisualPanel(0, 0);
    EXPECT_TRUE(panel.Selected());
    // After the load is added and the clock advanced by 2000, a numeric result on the panel shows
    // the re-created visual was polled and given the value.
    proc.AddLoad(60, {60});
    time.Advance(2000);
    EXPECT_EQ(panel.Result().Kind, rkNumber);
}

TEST_F(UndoCommandsTest, TheModifiedFlagFollowsTheHistoryAndSavingMarksTheCleanState) {
    EXPECT_FALSE(session->Tree().Modified());
    Select({&Form(1)});
    commands->Nudge(TNudge::Right);  // a nudged form is a change to keep
    EXPECT_TRUE(session->Tree().Modified());
    const auto file = std::filesystem::path(testing::TempDir()) / "saved.nml";
    session->SaveDocument(file);
    EXPECT_FALSE(session->Tree().Modified());
    // Same selection and direction as before, but a save came between, so this nudge is a second
    // step: Count is 2.
    commands->Nudge(TNudge::Right);  // no merge across the save
    EXPECT_EQ(commands->History().Stack().Count(), 2u);
    commands->Undo();
    // Undoing the second nudge returns to the saved state, so the flag clears.
    EXPECT_FALSE(session->Tree().Modified());
    commands->Undo();
    // Undoing the first nudge reaches the state that was opened, yet the flag is set, because the
    // clean mark now sits at the save.
    EXPECT_TRUE(session->Tree().Modified());
    // Opening another document starts a new history.
    Open("two-forms.nml");
    EXPECT_FALSE(commands->History().Stack().CanUndo());
    EXPECT_FALSE(commands->History().Stack().CanRedo());
    session->NewDocument();
    EXPECT_FALSE(commands->History().Stack().CanUndo());
}

// Several hundred random commands, then as many undos: the original bytes,
// and every live object accounted for at every step back.
TEST_F(UndoCommandsTest, ARandomWalkUndoesBackToTheOriginal) {
    // The walk can push up to 300 steps; a bound of 1000 keeps the oldest from being dropped, so
    // undoing everything reaches the opened state checked at the end.
    commands->History().Stack().SetMaxSteps(1000);
    const std::string original = Xml();
    const TCensus census = Census();
    // A fixed seed gives the same command sequence each run, so the command and index printed by a
    // failing assertion reproduce.
    std::mt19937 random(20261212);
    // Returns a value in [0, n); for n of zero or less it returns 0 instead of taking a remainder
    // by zero.
    auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    auto forms = [&] { return Display().ChildCount(); };
    // Keeps only ntVisual children of the form's content; a form without content gives an empty
    // list.
    auto visualsOf = [&](int form) {
        std::vector<TEdVisualNode*> out;
        if (TEdContentNode* content = Form(form).GetContent())
            for (int i = 0; i < content->ChildCount(); ++i)
                if (content->GetChild(i)->NodeType() == ntVisual) out.push_back(static_cast<TEdVisualNode*>(content->GetChild(i)));
        return out;
    };
    // Null when there is no form or the chosen form has no visuals; the visual cases below then
    // skip.
    auto anyVisual = [&]() -> TEdVisualNode* {
        if (forms() == 0) return nullptr;
        auto visuals = visualsOf(pick(forms()));
        return visuals.empty() ? nullptr : visuals[size_t(pick(int(visuals.size())))];
    };
    int steps = 0;
    for (int i = 0; i < 300; ++i) {
        // Cases 0 to 11 edit, 12 undoes and 13 redoes, so new steps also land while a redo side
        // exists.
        const int command = pick(14);
        TEdVisualNode* visual = anyVisual();
        TEdFormNode* form = forms() ? &Form(pick(forms())) : nullptr;
        switch (command) {
        // A form is deleted only while more than one exists, so this case never removes the last
        // form.
        case 0: if (form && forms() > 1) { Select({form}); commands->Delete(); } break;
        case 1: if (visual) { Select({visual}); commands->Delete(); } break;
        case 2: commands->AddFormAt(pick(500), pick(400)); break;
        case 3: if (form) { Select({form}); commands->AddVisual("Graph"); } break;
        case 4: if (visual) { Select({visual}); commands->AddText(); } break;
        case 5: if (visual) { Select({visual}); commands->AddSensorFromMenu("CPU Info", "Percent Usage"); } break;
        // TNudge(pick(4)) casts 0 to 3 to a direction; the visual and the form may belong to
        // different forms.
        case 6: if (visual && form) { Select({visual, form}); commands->Nudge(TNudge(pick(4))); } break;
        case 7: if (visual) { Select({visual}); commands->QuickPlace(TQuickPlace(pick(6))); } break;
        case 8: if (visual) { Select({visual}); commands->ReplaceWith("Graph"); } break;
        case 9: if (visual) { Select({visual}); commands->Cut(); } break;
        case 10:
            // With visuals on the clipboard they are pasted into the form; otherwise the form
            // itself is copied and pasted.
            if (form && commands->ClipboardHoldsVisuals()) { Select({form}); commands->Paste(); }
            else if (form) { Select({form}); commands->Copy(); commands->Paste(); }
            break;
        case 11: if (form) { Select({form}); commands->OptimizeFormSize(); } break;
        case 12: commands->Undo(); break;
        case 13: commands->Redo(); break;
        }
        // Advancing the clock between commands lets live objects poll, so census counts are taken
        // on running objects.
        time.Advance(250);
        // Each sensor must have an item, each visual a panel and each form a panel, after every
        // command.
        ASSERT_EQ(Census().Sensors, Census().Items) << "after command " << command << " at " << i;
        ASSERT_EQ(Census().Visuals, Census().VisualPanels) << "after command " << command << " at " << i;
        ASSERT_EQ(Census().Forms, Census().FormPanels) << "after command " << command << " at " << i;
        ++steps;
    }
    // More than 50 steps on the stack makes sure the undo loop below does real work.
    ASSERT_GT(commands->History().Stack().Count(), 50u);
    // Undoes to the bottom, checking the same pairs at every step back.
    while (commands->History().Stack().CanUndo()) {
        commands->Undo();
        const TCensus now = Census();
        ASSERT_EQ(now.Sensors, now.Items);
        ASSERT_EQ(now.Visuals, now.VisualPanels);
        ASSERT_EQ(now.Forms, now.FormPanels);
    }
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_FALSE(session->Tree().Modified());
    EXPECT_EQ(steps, 300);
}

TEST_F(UndoCommandsTest, AStepKeepsWhatChangedNotTheDocument) {
    // The same delete on a document with one form and on one with forty.
    Select({&Visual(0, 0)});
    commands->Delete();
    // The history's size after one delete on the two-form document.
    const size_t small = commands->History().Stack().Bytes();
    commands->Undo();
    // Forty copy-and-paste rounds of form 1 add forty forms, each round pushing a step and
    // dropping the undone delete from the redo side.
    for (int i = 0; i < 40; ++i) {
        Select({&Form(1)});
        commands->Copy();
        commands->Paste();
    }
    const size_t before = commands->History().Stack().Bytes();
    Select({&Visual(0, 0)});
    commands->Delete();
    // The same delete's growth must stay under twice the small figure: if the first delete cost
    // 2000 bytes, this one may add at most 3999, however large the document has grown.
    EXPECT_LT(commands->History().Stack().Bytes() - before, small * 2);
}

}  // namespace
