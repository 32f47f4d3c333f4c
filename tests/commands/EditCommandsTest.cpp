// The editing commands on a headless session: refusals with their texts,
// what each command does to the document and the panels.
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "CommandsTestSupport.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

// Every test starts from two-forms.nml with the box log emptied, so LastBox only ever reports a
// box raised by the test itself.
class EditCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // If the base setup skipped the test, no session exists to open a document in.
        if (IsSkipped()) return;
        Open("two-forms.nml");
        boxes.Log.clear();
    }
    std::string LastBox() const { return boxes.Log.empty() ? "" : boxes.Log.back(); }
    // Only visual children are counted, so texts or comments in the form's content do not change
    // the number.
    int Visuals(int form) const {
        int n = 0;
        TEdContentNode* content = Form(form).GetContent();
        for (int i = 0; i < content->ChildCount(); ++i) n += content->GetChild(i)->NodeType() == ntVisual;
        return n;
    }
    // The panel pointer is dereferenced unchecked, so the visual must have a live panel.
    TVisualPanel& Panel(TEdVisualNode& visual) const { return *VisualPanelOf(&visual); }
};

TEST_F(EditCommandsTest, CopyRefusesMixedKindsAndPasteOfSensorsInsertsNothing) {
    Select({&Form(0), &Visual(0, 0)});
    // A form together with a visual is refused with an information box and the clipboard stays
    // empty.
    commands->Copy();
    EXPECT_EQ(LastBox(), "information: You cannot copy objects of different types");
    EXPECT_EQ(session->Clipboard().Count(), 0);

    Select({&Sensor(0, 0), &Sensor(0, 1)});
    commands->Copy();
    EXPECT_EQ(session->Clipboard().Count(), 2);
    EXPECT_EQ(session->Clipboard().Kind, ntSensor);
    const std::string before = Xml();
    Select({&Form(1)});
    // Sensors pasted onto a form leave the XML unchanged and record no undo step.
    commands->Paste();
    EXPECT_EQ(Xml(), before);
    EXPECT_FALSE(commands->History().Stack().CanUndo());
}

TEST_F(EditCommandsTest, PastingFormsAppendsThemToTheDisplayWhateverIsSelected) {
    Select({&Form(1)});
    commands->Copy();
    Select({&Visual(0, 1)});
    // A visual is selected, yet the copied form is still added, as the third child of the display,
    // with its own form panel.
    commands->Paste();
    ASSERT_EQ(Display().ChildCount(), 3);
    EXPECT_EQ(Form(2).FFormName, "Right");
    EXPECT_NE(FormPanelOf(&Form(2)), nullptr);
}

TEST_F(EditCommandsTest, CutDeletesFromTheLastToTheFirstAndPasteBringsThemAllBack) {
    TEdVisualNode* a = &Visual(0, 0);
    TEdVisualNode* b = &Visual(0, 1);
    TEdVisualNode* c = &Visual(0, 2);
    // The XML is taken before the cut so the pasted copies can be compared with the originals.
    const std::string texts = a->GetXML() + b->GetXML() + c->GetXML();
    Select({a, b, c});
    commands->Cut();
    EXPECT_EQ(Visuals(0), 0);
    EXPECT_EQ(session->Selection().Count(), 0);
    // After the cut, only the one visual panel of the right form is left.
    EXPECT_EQ(Census().VisualPanels, 1);
    Select({&Form(1)});
    commands->Paste();
    ASSERT_EQ(Visuals(1), 4);
    // The right form had one visual, so the three pasted visuals sit at indices 1 to 3, in their
    // original order.
    EXPECT_EQ(Visual(1, 1).GetXML() + Visual(1, 2).GetXML() + Visual(1, 3).GetXML(), texts);
    EXPECT_EQ(Census().VisualPanels, 4);
    EXPECT_EQ(Census().Items, 3);  // the pasted sensors poll again
}

// A waiting tutorial as the commands see it: every notice is kept.
class RecordingNotifier final : public ICommandNotifier {
public:
    // Always reporting that it is waiting makes every command send its notice.
    bool IsWaiting() const override { return true; }
    void NotifyControl(const std::string& componentPath) override { Paths.push_back(componentPath); }
    std::vector<std::string> Paths;
};

TEST_F(EditCommandsTest, EachClipboardCommandTellsAWaitingTutorialOnceWithItsOwnControl) {
    RecordingNotifier tutorial;
    commands->SetNotifier(&tutorial);
    const struct {
        void (TEditorCommands::*Command)(const std::string&);
        const char* Origin;
    } cases[] = {{&TEditorCommands::Copy, "veMain.actionCopy"},
                 {&TEditorCommands::Cut, "veMain.actionCut"},
                 {&TEditorCommands::Paste, "veMain.actionPaste"}};
    for (const auto& c : cases) {
        // Paste needs a form selected while Copy and Cut take the first visual of the left form;
        // the cast gives both branches of the conditional the same pointer type.
        Select({c.Command == &TEditorCommands::Paste ? static_cast<TEdRawNode*>(&Form(1)) : &Visual(0, 0)});
        tutorial.Paths.clear();
        ((*commands).*c.Command)(c.Origin);
        EXPECT_EQ(tutorial.Paths, std::vector<std::string>{c.Origin});
    }
    commands->SetNotifier(nullptr);
}

TEST_F(EditCommandsTest, CutAndPasteRefusals) {
    struct Case {
        std::vector<TEdRawNode*> Selection;
        void (TEditorCommands::*Command)(const std::string&);
        std::string Box;
    };
    const Case cases[] = {
        {{&Sensor(0, 0)}, &TEditorCommands::Cut, "warning: You must select either a form or a visual object to cut."},
        {{&Form(0), &Visual(0, 0)}, &TEditorCommands::Cut, "information: You cannot copy objects of different types"},
        {{&Form(0), &Form(1)}, &TEditorCommands::Paste,
         "information: You cannot paste onto multiple objects.\r\nRefine your selection"},
    };
    // All three refusals are checked against the same XML, so none of them may change the
    // document.
    const std::string before = Xml();
    for (const Case& c : cases) {
        boxes.Log.clear();
        session->Selection().Clear();
        // The selection is rebuilt from the case's node list in the same way Select does.
        for (TEdRawNode* node : c.Selection) session->Selection().Toggle(*node);
        ((*commands).*c.Command)("");
        EXPECT_EQ(LastBox(), c.Box);
        EXPECT_EQ(Xml(), before);
    }
    // Visual objects need a form to land on.
    Select({&Visual(0, 0)});
    commands->Copy();
    boxes.Log.clear();
    commands->Paste();
    EXPECT_EQ(LastBox(),
              "information: You currently have visual object(s) in the clipboard.\r\nYou must select a form to paste "
              "those onto.\r\nSelect a form and paste again.");
    EXPECT_EQ(Xml(), before);
}

TEST_F(EditCommandsTest, DeleteAsksByKindAndSelectsWhatHeldTheNode) {
    struct Case {
        std::function<TEdRawNode&()> Node;
        std::string Question;
        std::function<TEdRawNode*()> SelectedAfter;
    };
    // The nodes are looked up through lambdas because each case runs after the previous deletion
    // has changed the tree: first the sensor under the left form's second visual, then that
    // visual, then the right form.
    const Case cases[] = {
        {[&]() -> TEdRawNode& { return Sensor(0, 1); }, "Are you sure you wish to delete this Sensor [Total Processes]?",
         [&] { return &Visual(0, 1); }},
        {[&]() -> TEdRawNode& { return Visual(0, 1); }, "Are you sure you wish to delete this Visual Object [Graph]?",
         [&] { return &Form(0); }},
        {[&]() -> TEdRawNode& { return Form(1); }, "Are you sure you wish to delete this Form [Right]?",
         [&] { return Display().Parent(); }},
    };
    for (const Case& c : cases) {
        boxes.Log.clear();
        const TCensus before = Census();
        Select({&c.Node()});
        // Answering No must leave the census exactly as it was.
        boxes.Answer = TConfirmResult::No;
        commands->Delete();
        EXPECT_EQ(Census(), before);
        EXPECT_EQ(session->Selection().Count(), 0);  // cleared before the question
        Select({&c.Node()});
        boxes.Answer = TConfirmResult::Yes;
        // The node expected in the selection afterwards is looked up before Delete, while it can
        // still be found.
        TEdRawNode* next = c.SelectedAfter();
        commands->Delete();
        EXPECT_EQ(LastBox(), "confirm: " + c.Question);
        EXPECT_EQ(session->Selection().Primary(), next);
        EXPECT_NE(Census(), before);
    }
    // The sensor's variable item went with it: two sensors of three remain... of the form that is left.
    EXPECT_EQ(Census().Sensors, Census().Items);
}

TEST_F(EditCommandsTest, DeletingAFormWithOneOfItsVisualsTakesTheVisualFirst) {
    Select({&Form(0), &Visual(0, 2)});
    commands->Delete();
    // A mixed selection gets one confirmation in the plural wording, and no error box may follow
    // it.
    EXPECT_EQ(LastBox(), "confirm: Are you sure you wish to delete these object ?");
    EXPECT_EQ(Display().ChildCount(), 1);
    // The whole left form is gone, leaving one form with one visual, one sensor and one item.
    EXPECT_EQ(Census(), (TCensus{1, 1, 1, 1, 1, 1}));
    // rfind with position 0 tests for an "error" prefix.
    EXPECT_EQ(std::count_if(boxes.Log.begin(), boxes.Log.end(),
                            [](const std::string& s) { return s.rfind("error", 0) == 0; }),
              0);
}

TEST_F(EditCommandsTest, ArrowKeysMoveByOnePixelWithSnappingOff) {
    // A nudge with nothing selected records no history step.
    commands->Nudge(TNudge::Left);  // nothing selected
    EXPECT_FALSE(commands->History().Stack().CanUndo());

    // The desktop picture lies elsewhere on the design surface.
    session->SetBackdropOrigin(-35, -17);
    // The parameters are applied again so the panels take on the new backdrop origin.
    Form(0).ApplyParameters();
    Form(1).ApplyParameters();
    Select({&Form(0), &Visual(0, 0)});
    commands->Nudge(TNudge::Right);
    commands->Nudge(TNudge::Down);
    // One pixel right and one down from the left form's place gives 41 and 61, so a nudge is not
    // rounded to the grid.
    EXPECT_EQ(Param(Form(0), "left"), "41");
    EXPECT_EQ(Param(Form(0), "top"), "61");
    EXPECT_EQ(Param(Visual(0, 0), "Left"), "11");
    EXPECT_EQ(Param(Visual(0, 0), "Top"), "11");
    EXPECT_EQ(Panel(Visual(0, 0)).Left(), 11);
    // A form panel sits at backdrop origin plus its parameter: -35 + 41 = 6 across and -17 + 61 =
    // 44 down.
    EXPECT_EQ(FormPanelOf(&Form(0))->Left(), -35 + 41);
    EXPECT_EQ(FormPanelOf(&Form(0))->Top(), -17 + 61);
    EXPECT_TRUE(options.Visual.SnapToGrid);  // switched back on
    EXPECT_TRUE(options.Visual.FormPanelOptions.SnapToGrid);
    // A run of nudges is one step.
    EXPECT_EQ(commands->History().Stack().Count(), 1u);
    EXPECT_EQ(commands->History().Stack().UndoCaption(), "Move");
}

TEST_F(EditCommandsTest, QuickPositionAndResizeFollowTheFormPanel) {
    // Right: 200 by 150; its visual is 100 by 100.
    struct Case {
        TQuickPlace Place;
        std::string Left, Top, Width, Height;
    };
    // The cases run in order on the same visual, each starting where the last one left it: Bottom
    // sets top to 150 - 100 = 50; Right sets left to 200 - 100 = 100 and keeps top at 50; Top and
    // Left then zero one coordinate each; the two stretches widen it to 200 and then make it 150
    // high.
    const Case cases[] = {
        {TQuickPlace::Bottom, "0", "50", "100", "100"},  {TQuickPlace::Right, "100", "50", "100", "100"},
        {TQuickPlace::Top, "100", "0", "100", "100"},    {TQuickPlace::Left, "0", "0", "100", "100"},
        {TQuickPlace::StretchHorizontally, "0", "0", "200", "100"},
        {TQuickPlace::StretchVertically, "0", "0", "200", "150"},
    };
    for (const Case& c : cases) {
        Select({&Visual(1, 0)});
        commands->QuickPlace(c.Place);
        TEdVisualNode& v = Visual(1, 0);
        EXPECT_EQ(Param(v, "Left") + "," + Param(v, "Top") + "," + Param(v, "Width") + "," + Param(v, "Height"),
                  c.Left + "," + c.Top + "," + c.Width + "," + c.Height)
            << int(c.Place);
        const TVisualPanel& panel = Panel(v);
        // The panel must match the parameters, so each placement is also applied to the live
        // panel.
        EXPECT_EQ(std::to_string(panel.Left()) + "," + std::to_string(panel.Top()) + "," +
                      std::to_string(panel.Width()) + "," + std::to_string(panel.Height()),
                  c.Left + "," + c.Top + "," + c.Width + "," + c.Height);
    }
}

TEST_F(EditCommandsTest, StretchHorizontallyInAThreeHundredPixelForm) {
    Select({&Visual(0, 1)});
    // The left form is 300 wide, so stretching gives width 300 at left 0.
    commands->QuickPlace(TQuickPlace::StretchHorizontally);
    EXPECT_EQ(Param(Visual(0, 1), "Width"), "300");
    EXPECT_EQ(Param(Visual(0, 1), "Left"), "0");
}

TEST_F(EditCommandsTest, OptimizeFormSizeFitsTheFormToItsVisuals) {
    // Visuals of the left form end at 250 (140 + 110 and 20 + 230) and 180 (100 + 80).
    Select({&Form(0)});
    commands->OptimizeFormSize();
    const TFormPanel& panel = *FormPanelOf(&Form(0));
    EXPECT_EQ(panel.Width(), 250);
    EXPECT_EQ(panel.Height(), 180);
    EXPECT_EQ(Param(Form(0), "width"), "250");
    EXPECT_EQ(Param(Form(0), "height"), "180");
    // A form without visuals stays.
    TEdFormNode* empty = commands->AddForm();
    const int width = FormPanelOf(empty)->Width();
    commands->OptimizeFormSize();
    EXPECT_EQ(FormPanelOf(empty)->Width(), width);
}

TEST_F(EditCommandsTest, ReplaceWithKeepsPlaceSizeTextsAndSensors) {
    Select({&Visual(0, 1)});
    // The replaced visual was at 140,10 with size 110 by 80; the new one takes over all four
    // values, its text and its sensor.
    TEdVisualNode* fresh = commands->ReplaceWith("graph");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Param(*fresh, "Left"), "140");
    EXPECT_EQ(Param(*fresh, "Top"), "10");
    EXPECT_EQ(Param(*fresh, "Width"), "110");
    EXPECT_EQ(Param(*fresh, "Height"), "80");
    EXPECT_EQ(Panel(*fresh).Width(), 110);  // applied at once
    EXPECT_EQ(Panel(*fresh).Height(), 80);
    const TEdContentNode* content = fresh->GetContent();
    ASSERT_EQ(content->ChildCount(), 2);
    EXPECT_EQ(content->GetChild(0)->NodeType(), ntText);
    EXPECT_EQ(content->GetChild(1)->NodeType(), ntSensor);
    EXPECT_EQ(session->Selection().Primary(), fresh);
    // The moved sensor keeps a variable item, one per sensor.
    EXPECT_EQ(Census().Sensors, Census().Items);
}

TEST_F(EditCommandsTest, ReplaceWithRefusesAPositionThatIsNoNumberBeforeDeletingAnything) {
    // A left value that is not a number must make the replace fail before the old visual is
    // removed, leaving the XML untouched.
    static_cast<TEdParameterBlockNode*>(Visual(0, 0).GetParameters())->SetParameterValue("Left", "left-ish");
    const std::string before = Xml();
    Select({&Visual(0, 0)});
    EXPECT_EQ(commands->ReplaceWith("Graph"), nullptr);
    EXPECT_EQ(Xml(), before);
    EXPECT_NE(LastBox().find("cannot be replaced"), std::string::npos) << LastBox();
}

TEST_F(EditCommandsTest, AddingFormsVisualsTextsAndSensors) {
    TEdFormNode* form = commands->AddForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Param(*form, "left"), "200");
    EXPECT_EQ(session->Selection().Primary(), form);
    // A visual can be added because AddForm left the new form selected.
    TEdVisualNode* visual = commands->AddVisual("Graph");
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(session->Selection().Primary(), visual);
    EXPECT_EQ(commands->AddVisual("Graph"), nullptr);  // a visual is selected, not a form
    // The text goes into the selected visual.
    EXPECT_NE(commands->AddText(), nullptr);
    Select({visual});
    commands->AddSensorFromMenu("CPU Info", "Total Threads");
    ASSERT_EQ(session->Selection().Primary()->NodeType(), ntSensor);
    EXPECT_EQ(static_cast<TEdSensorNode*>(session->Selection().Primary())->FSensorName, "Total Threads");
    EXPECT_EQ(Census().Sensors, Census().Items);
    // Four steps for the form, visual, text and sensor; the refused AddVisual records none.
    EXPECT_EQ(commands->History().Stack().Count(), 4u);
}

TEST_F(EditCommandsTest, MenusListPlugInsAndSensorsAlphabetically) {
    // Graph is the only visual plug-in registered; the sensor menu has one entry, the single
    // general plug-in, with its sensors sorted.
    EXPECT_EQ(commands->VisualPluginNames(), std::vector<std::string>{"Graph"});
    const auto menu = commands->SensorMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_TRUE(std::is_sorted(menu[0].Sensors.begin(), menu[0].Sensors.end()));
    EXPECT_GE(menu[0].Sensors.size(), 4u);
}

TEST_F(EditCommandsTest, SendToBackAndBringToFrontReorderTheStack) {
    TFormPanel* left = FormPanelOf(&Form(0));
    TFormPanel* right = FormPanelOf(&Form(1));
    Select({&Form(1)});
    commands->SendToBack();
    // The front of the paint order is painted first, so sending to back moves the panel there and
    // bringing to front moves it to the end.
    EXPECT_EQ(session->FormManager().PaintOrder().front(), right);
    commands->BringToFront();
    EXPECT_EQ(session->FormManager().PaintOrder().back(), right);
    Select({&Visual(0, 2)});
    commands->SendToBack();
    // Visual panels inside a form panel follow the same order rules.
    EXPECT_EQ(left->VisualPanels().PaintOrder().front(), &Panel(Visual(0, 2)));
}

// The system clipboard carries copied objects as NML text both ways.
class FakeSystemClipboard final : public ISystemClipboard {
public:
    // The text is stored and reported as set; Text stays empty until something is stored.
    bool SetText(const std::string& text) override {
        Text_ = text;
        return true;
    }
    std::optional<std::string> Text() override { return Text_; }
    std::optional<std::string> Text_;
};

TEST_F(EditCommandsTest, NmlOnTheSystemClipboardPastesBothWays) {
    FakeSystemClipboard system;
    commands->SetSystemClipboard(&system);
    Select({&Visual(0, 0)});
    commands->Copy();
    ASSERT_TRUE(system.Text_);
    // Copy puts the same NML text on the system clipboard as on the session clipboard.
    EXPECT_EQ(*system.Text_, session->Clipboard().GetText());
    // Another program puts a form there.
    system.Text_ = "<nml><form name=\"From elsewhere\"><parameters><left>5</left><top>5</top><width>50</width>"
                   "<height>50</height><show>Yes</show></parameters><content></content></form></nml>";
    Select({&Visual(0, 0)});
    commands->Paste();
    // The foreign form is pasted even though a visual is selected, because forms are always added
    // to the display.
    ASSERT_EQ(Display().ChildCount(), 3);
    EXPECT_EQ(Form(2).FFormName, "From elsewhere");
    // Text that is not NML of forms or visuals leaves the clipboard as it was.
    system.Text_ = "just words";
    commands->Paste();
    // The count rises to 4 because text that is not NML is ignored and the form already on the
    // clipboard is pasted once more.
    EXPECT_EQ(Display().ChildCount(), 4);
}

}  // namespace
