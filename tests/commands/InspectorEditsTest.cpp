// The inspector's edits of the document: what each stores, what it refuses,
// and that each is one undo step giving back the document's exact text.
#include <nvcommands/InspectorEdits.hpp>
#include <nvcommands/SensorCommands.hpp>

#include "CommandsTestSupport.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

// The add-sensor dialog as the commands reach it: what it was opened for.
class RecordingSensorDialog final : public IAddSensorDialog {
public:
    void ExecuteAddSensor(const GUID&, TEdVisualNode*, const std::string&, const std::string&) override {}
    void ExecuteAddSensorToParameters(const GUID& classId, const std::vector<TEdParameterNode*>& parameters) override {
        ClassId = classId;
        Parameters = parameters;
        ++Opened;
    }
    GUID ClassId{};
    std::vector<TEdParameterNode*> Parameters;
    int Opened = 0;
};

class InspectorEditsTest : public CommandsTest {
public:
    // SetUp returns early when the base fixture skipped or failed fatally, so no document is
    // opened and edits stays null. Every test below works on "two-forms.nml" through a
    // TInspectorEdits built over the same commands object the tests undo with.
    void SetUp() override {
        CommandsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Open("two-forms.nml");
        edits = std::make_unique<TInspectorEdits>(*commands);
    }
    // edits is reset before the base TearDown runs, so the TInspectorEdits object, which was built
    // over *commands, goes first.
    void TearDown() override {
        edits.reset();
        CommandsTest::TearDown();
    }
    // Collects the Name of each row the inspector currently lists, in ItemList order.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const TOIItem& item : commands->ItemList().Items()) names.push_back(item.Name);
        return names;
    }
    // Returns the first child of the visual's content that is a text node. It throws runtime_error
    // when there is none, so the calling test fails instead of using an empty reference.
    TEdTextNode& Text(int form, int visual) const {
        TEdContentNode* content = Visual(form, visual).GetContent();
        for (int i = 0; i < content->ChildCount(); ++i)
            if (content->GetChild(i)->NodeType() == ntText) return *static_cast<TEdTextNode*>(content->GetChild(i));
        throw std::runtime_error("no text");
    }
    // The first entry of the session's general plug-ins is the class the drop tests hand to
    // DropSensor.
    GUID CpuClass() const { return session->GenPlugins().Entry(0)->Guid(); }

    std::unique_ptr<TInspectorEdits> edits;
};

// Name becomes the suffix of each generated test through the name generator at
// INSTANTIATE_TEST_SUITE_P, so every case needs its own identifier-like name.
struct EditCase {
    const char* Name;
    std::function<void(InspectorEditsTest&)> Run;
};

class EveryInspectorEdit : public InspectorEditsTest, public ::testing::WithParamInterface<EditCase> {};

// Each case is checked the same way. The edit must change the text, leave exactly one history step
// and mark the tree modified. Undo must give back the exact bytes, the same census and an
// unmodified tree. Redo must give the changed bytes and census, and a second undo the original
// again.
TEST_P(EveryInspectorEdit, IsOneStepThatUndoesToTheOriginalBytes) {
    const std::string original = Xml();
    const TCensus census = Census();
    GetParam().Run(*this);
    const std::string changed = Xml();
    const TCensus changedCensus = Census();
    // This is an ASSERT because an edit that changed nothing would let every later equality pass
    // without proving anything.
    ASSERT_NE(changed, original) << "the edit changed nothing";
    EXPECT_EQ(commands->History().Stack().Count(), 1u) << "one step";
    EXPECT_TRUE(session->Tree().Modified());

    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_FALSE(session->Tree().Modified());
    commands->Redo();
    EXPECT_EQ(Xml(), changed);
    EXPECT_EQ(Census(), changedCensus);
    commands->Undo();
    EXPECT_EQ(Xml(), original);
}

// Each case selects first, because the edits act on the selection. FormAlpha types 300 and expects
// 255 back, the value actually stored after ranging.
const EditCase kEdits[] = {
    {"FormAlpha", [](InspectorEditsTest& t) { t.Select({&t.Form(0)}); EXPECT_EQ(t.edits->Store("alpha", "300"), "255"); }},
    {"FormName", [](InspectorEditsTest& t) {
         t.Select({&t.Form(0)});
         t.edits->Store("Name", "Renamed");
         EXPECT_EQ(t.Form(0).FFormName, "Renamed");
     }},
    {"VisualMax", [](InspectorEditsTest& t) { t.Select({&t.Visual(0, 0)}); t.edits->Store("Max", "250"); }},
    {"SensorUpdate", [](InspectorEditsTest& t) { t.Select({&t.Sensor(0, 0)}); t.edits->Store("Update", "5"); }},
    {"SensorDedicated", [](InspectorEditsTest& t) {
         t.Select({&t.Sensor(0, 0)});
         t.edits->Store("Dedicated", "yes");
         EXPECT_TRUE(t.Sensor(0, 0).FDedicated);
     }},
    {"SensorId", [](InspectorEditsTest& t) { t.Select({&t.Sensor(0, 1)}); t.edits->Store("ID", "cpu1"); }},
    {"Text", [](InspectorEditsTest& t) { t.Select({&t.Text(0, 1)}); t.edits->Store("Text", "Threads: "); }},
    {"SwapLeft", [](InspectorEditsTest& t) {
         // SwapSide on "left" returns the side now held, "right", and the form's left value of 40
         // now reads from its right parameter.
         t.Select({&t.Form(0)});
         EXPECT_EQ(t.edits->SwapSide("left"), "right");
         EXPECT_EQ(t.Param(t.Form(0), "right"), "40");
     }},
    {"TwoFormsAtOnce", [](InspectorEditsTest& t) {
         // With both forms selected, one Store writes 77 into each, and the suite still requires
         // that to be a single step.
         t.Select({&t.Form(0), &t.Form(1)});
         t.edits->Store("left", "77");
         EXPECT_EQ(t.Param(t.Form(0), "left"), "77");
         EXPECT_EQ(t.Param(t.Form(1), "left"), "77");
     }},
    {"AddParameter", [](InspectorEditsTest& t) { t.Select({&t.Visual(0, 2)}); EXPECT_TRUE(t.edits->AddParameter("Color", "clRed")); }},
    {"AddParameterToSensorWithoutBlock", [](InspectorEditsTest& t) {
         // Sensor(1, 0) has an empty parameter block, so this checks that adding the first
         // parameter from the menu is still one step.
         t.Select({&t.Sensor(1, 0)});
         EXPECT_TRUE(t.edits->AddParameterFromMenu("Decimal"));
     }},
    {"DeleteParameter", [](InspectorEditsTest& t) { t.Select({&t.Form(0)}); EXPECT_TRUE(t.edits->DeleteParameter("alpha")); }},
    {"MoveContent", [](InspectorEditsTest& t) { t.Select({&t.Visual(0, 1)}); EXPECT_EQ(t.edits->MoveContent(0, 1), 1); }},
    {"DeleteContent", [](InspectorEditsTest& t) { t.Select({&t.Visual(0, 1)}); EXPECT_TRUE(t.edits->DeleteContent(1)); }},
    {"ReplaceContent", [](InspectorEditsTest& t) {
         t.Select({&t.Visual(0, 1)});
         EXPECT_TRUE(t.edits->ReplaceContent(0, "CPU Info", "Total Threads"));
     }},
    {"DropSensorOnParameter", [](InspectorEditsTest& t) {
         // After the drop the "show" row still exists in ItemList, with its value emptied.
         t.Select({&t.Form(0)});
         EXPECT_TRUE(t.edits->DropSensor("show", t.CpuClass()));
         EXPECT_EQ(t.commands->ItemList().Find("show").Value, "");
     }},
};

INSTANTIATE_TEST_SUITE_P(Inspector, EveryInspectorEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

// Traced cases: 300 is stored as 255 and 128 is kept. Letters, 5 (below the range) and the empty
// string are all stored as 20. Each Store returns exactly what Param then reads back from the
// form.
TEST_F(InspectorEditsTest, RangesCorrectWhatIsTyped) {
    Select({&Form(0)});
    const struct {
        const char* Typed;
        const char* Stored;
    } cases[] = {{"300", "255"}, {"letters", "20"}, {"5", "20"}, {"128", "128"}, {"", "20"}};
    for (const auto& c : cases) {
        EXPECT_EQ(edits->Store("alpha", c.Typed), c.Stored) << c.Typed;
        EXPECT_EQ(Param(Form(0), "alpha"), c.Stored) << c.Typed;
    }
    // Store returns nullopt when no row has the key. "ALPHA" differs from "alpha" only in case,
    // which shows that keys are compared with case.
    EXPECT_EQ(edits->Store("ALPHA", "1"), std::nullopt) << "the key is matched exactly";
}

// EditorKind 1 with "|"-separated EditorData is a pick list. NextPickValue matches the current
// value without case, so "no" finds "No", and returns the next entry, wrapping from last to first.
// A value not in the list gives nullopt. In "A|B|A|C", "a" matches the later "A" at index 2, so
// the result is "C".
TEST_F(InspectorEditsTest, PickListsStepToTheNextEntryAndWrap) {
    TVisPlugEditorSupport support;
    support.EditorKind = 1;
    support.EditorData = "Yes|No";
    EXPECT_EQ(TInspectorEdits::NextPickValue(support, "Yes"), "No");
    EXPECT_EQ(TInspectorEdits::NextPickValue(support, "no"), "Yes");
    EXPECT_EQ(TInspectorEdits::NextPickValue(support, "Maybe"), std::nullopt);
    support.EditorData = "A|B|A|C";
    EXPECT_EQ(TInspectorEdits::NextPickValue(support, "a"), "C") << "after the last equal entry";
}

TEST_F(InspectorEditsTest, RefusalsComeInTheirOrderAndChangeNothing) {
    // A form with Transparent and TransparentColor.
    Select({&Form(0)});
    // Adding transparent gives transparentcolor a dependent, which sets up the dependency refusal.
    // prepared and steps record what every refusal below must leave as it is.
    ASSERT_TRUE(edits->AddParameter("transparent", "No"));
    ASSERT_TRUE(edits->AddParameter("transparentcolor", "clNone"));
    const std::string prepared = Xml();
    const size_t steps = commands->History().Stack().Count();
    const struct {
        const char* Key;
        const char* Told;
    } refusals[] = {
        {"width", "information: You cannot delete positioning and dimension parameters."},
        {"left", "information: You cannot delete positioning and dimension parameters."},
        {"transparentcolor", "information: Transparent is depended on this parameter, so you cannot delete it while "
                             "transparent is present as parameter.\r\nDelete Transparent first."},
        {"Name", "information: The parameter \"Name\" is required for this object, so you cannot delete it."},
        {"color", "information: The parameter \"color\" is required for this object, so you cannot delete it."},
    };
    // The log is cleared per key, so each refusal is shown to return false with exactly one
    // message, in the listed wording.
    for (const auto& r : refusals) {
        boxes.Log.clear();
        EXPECT_FALSE(edits->DeleteParameter(r.Key)) << r.Key;
        ASSERT_EQ(boxes.Log.size(), 1u) << r.Key;
        EXPECT_EQ(boxes.Log[0], r.Told);
    }
    // Answering No to the confirmation abandons an otherwise allowed delete after one question.
    // The text and the step count stay at what was prepared.
    boxes.Answer = TConfirmResult::No;
    boxes.Log.clear();
    EXPECT_FALSE(edits->DeleteParameter("transparent"));
    EXPECT_EQ(boxes.Log, std::vector<std::string>{"confirm: Are you sure you wish to delete the parameter \"transparent\" ?"});
    EXPECT_EQ(Xml(), prepared);
    EXPECT_EQ(commands->History().Stack().Count(), steps);
}

TEST_F(InspectorEditsTest, ParameterNamesMustReadBackAsElements) {
    Select({&Visual(0, 2)});
    const std::string original = Xml();
    // A space, a leading digit, '<' and a leading '-' each give one "cannot be a parameter name"
    // message. The empty name has its own message, and none of them touches the document.
    for (const char* name : {"my param", "1st", "a<b", "-x"}) {
        boxes.Log.clear();
        EXPECT_FALSE(edits->AddParameter(name)) << name;
        ASSERT_EQ(boxes.Log.size(), 1u);
        EXPECT_NE(boxes.Log[0].find("cannot be a parameter name"), std::string::npos) << boxes.Log[0];
    }
    boxes.Log.clear();
    EXPECT_FALSE(edits->AddParameter(""));
    EXPECT_EQ(boxes.Log, std::vector<std::string>{"information: You must give the parameter a name."});
    EXPECT_EQ(Xml(), original);
    // A name starting with '_' and holding '.' and '-' is accepted and written as an element of
    // that exact tag.
    EXPECT_TRUE(edits->AddParameter("_ok.name-2", "v"));
    EXPECT_NE(Xml().find("<_ok.name-2>v</_ok.name-2>"), std::string::npos) << Xml();

    // A text node takes no parameters at all, whatever the name.
    Select({&Text(0, 1)});
    boxes.Log.clear();
    EXPECT_FALSE(edits->AddParameter("Anything"));
    EXPECT_EQ(boxes.Log, std::vector<std::string>{"information: You cannot add parameters to a text tag."});
}

TEST_F(InspectorEditsTest, TheAddMenuOffersWhatNoRowHasYet) {
    Select({&Form(1)});
    // AddableParameters lists the plug-in's parameters that have no row on the selection yet.
    // After Decimal is added, only ProcessorNumber is left.
    EXPECT_EQ(edits->AddableParameters(), (std::vector<std::string>{"Alpha", "WindowMode", "Transparent", "TransparentColor"}));
    Select({&Sensor(1, 0)});
    EXPECT_EQ(edits->AddableParameters(), (std::vector<std::string>{"Decimal", "ProcessorNumber"}));
    ASSERT_TRUE(edits->AddParameterFromMenu("Decimal"));
    EXPECT_EQ(edits->AddableParameters(), std::vector<std::string>{"ProcessorNumber"});
}

TEST_F(InspectorEditsTest, UpOneLevelWalksToTheOwningObject) {
    // UpOneLevel moves the selection to the owner, from sensor to visual to form. At form level it
    // changes nothing and shows one message.
    Select({&Sensor(0, 0)});
    edits->UpOneLevel();
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 0));
    edits->UpOneLevel();
    EXPECT_EQ(session->Selection().Primary(), &Form(0));
    boxes.Log.clear();
    edits->UpOneLevel();
    EXPECT_EQ(boxes.Log, std::vector<std::string>{"information: Already showing top visual level (Form)."});
}

TEST_F(InspectorEditsTest, ADroppedGeneralPlugInEmptiesTheRowAndOpensTheDialogForItsParameters) {
    RecordingSensorDialog dialog;
    commands->SetAddSensorDialog(&dialog);
    const std::string original = Xml();
    Select({&Form(0)});
    auto* show = static_cast<TEdParameterNode*>(Form(0).GetParameters()->FindParameter("show"));
    // show gets pick-list hints first, so the drop can be seen to clear EditorKind and
    // AllowedValues as well as the value.
    show->SetEditorHints(1, "Yes|No");

    // Rows that take no sensor, and names no row has, change nothing.
    EXPECT_FALSE(edits->DropSensor("Name", CpuClass()));
    boxes.Log.clear();
    EXPECT_FALSE(edits->DropSensor("nothing", CpuClass()));
    ASSERT_EQ(boxes.Log.size(), 1u);
    EXPECT_NE(boxes.Log[0].find("Could not find the name from the parameter"), std::string::npos);
    EXPECT_EQ(dialog.Opened, 0);
    EXPECT_EQ(Xml(), original);

    // The parameter is emptied, one step, and the dialog opens for it.
    ASSERT_TRUE(edits->DropSensor("show", CpuClass()));
    EXPECT_EQ(show->FValue, "");
    EXPECT_EQ(show->EditorKind(), 0);
    EXPECT_EQ(show->AllowedValues(), "");
    EXPECT_EQ(dialog.Opened, 1);
    EXPECT_EQ(dialog.ClassId, CpuClass());
    EXPECT_EQ(dialog.Parameters, std::vector<TEdParameterNode*>{show});
    EXPECT_EQ(commands->History().Stack().Count(), 1u);
    // The dialog's "&Add" gives it the sensor.
    ASSERT_NE(AddSensorToParameters(*commands, dialog.Parameters, "CPU Info", "Total Threads", false, "5"), nullptr);
    Select({&Form(0)});
    EXPECT_EQ(commands->ItemList().Find("show").Value, kSensorValueText);
    const int sensors = Census().Sensors;

    // Dropped on the "[sensor]" row: the old sensor goes, the parameter takes the drop.
    ASSERT_TRUE(edits->DropSensor("show", CpuClass()));
    EXPECT_EQ(Census().Sensors, sensors - 1);
    EXPECT_EQ(show->ChildCount(), 0);
    EXPECT_EQ(dialog.Parameters, std::vector<TEdParameterNode*>{show});
    EXPECT_EQ(dialog.Opened, 2);

    // There are three steps to take back: the first drop, the added sensor and the second drop.
    commands->Undo();
    commands->Undo();
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    commands->SetAddSensorDialog(nullptr);
}

TEST_F(InspectorEditsTest, AnEditGoesToTheObjectsItBeganOnWhateverIsSelectedByThen) {
    Select({&Form(0)});
    // BeginEdit captures the objects selected now. Store(target, ...) writes to those even after
    // the selection moves, so Form(1) keeps its left of 400.
    const TEditTarget target = edits->BeginEdit("left");
    ASSERT_FALSE(target.Empty());
    // The user clicks the other form before the cell is stored.
    Select({&Form(1)});
    EXPECT_EQ(edits->Store(target, "77"), "77");
    EXPECT_EQ(Param(Form(0), "left"), "77");
    EXPECT_EQ(Param(Form(1), "left"), "400");
    commands->Undo();
    EXPECT_EQ(Param(Form(0), "left"), "40");

    // An object deleted in between takes nothing.
    Select({&Visual(0, 2)});
    // The target is taken on Visual(0, 2), which is then deleted. Storing to it returns nullopt
    // and leaves the text as the delete left it.
    const TEditTarget gone = edits->BeginEdit("Width");
    Select({&Visual(0, 2)});
    commands->Delete();
    const std::string after = Xml();
    EXPECT_EQ(edits->Store(gone, "99"), std::nullopt);
    EXPECT_EQ(Xml(), after);
}

TEST_F(InspectorEditsTest, DeletingAnIdRowKeepsTheSensorAndASensorRowKeepsTheParameter) {
    Select({&Form(0)});
    // The drop plus AddSensorToParameter bring the sensor count from three to four. Deleting the
    // show row removes only that sensor and keeps the parameter, emptied.
    ASSERT_TRUE(edits->DropSensor("show", CpuClass()));
    auto* show = static_cast<TEdParameterNode*>(Form(0).GetParameters()->FindParameter("show"));
    ASSERT_NE(AddSensorToParameter(*commands, *show, "CPU Info", "Total Threads", false, "1"), nullptr);
    Select({&Form(0)});
    EXPECT_EQ(Census().Sensors, 4);
    EXPECT_NE(Xml().find("<sensor name=\"CPU Info.Total Threads\""), std::string::npos);
    ASSERT_TRUE(edits->DeleteParameter("show"));
    EXPECT_EQ(Census().Sensors, 3);
    EXPECT_EQ(Param(Form(0), "show"), "") << "the parameter stays, emptied by the drop";

    Select({&Sensor(0, 0)});
    // Deleting the ID row clears FID but keeps the sensor, and undo returns the exact text with
    // the ID.
    ASSERT_TRUE(edits->Store("ID", "keep"));
    const std::string withId = Xml();
    ASSERT_TRUE(edits->DeleteParameter("ID"));
    EXPECT_EQ(Census().Sensors, 3);
    EXPECT_EQ(Sensor(0, 0).FID, "");
    commands->Undo();
    EXPECT_EQ(Xml(), withId);
}

// Adding then deleting the only parameter of an empty block must give back the original bytes,
// block included. Undo and redo move between those two texts: added, original, added, original,
// added.
TEST_F(InspectorEditsTest, TheOnlyParameterOfABlockComesAndGoesWithItsUndo) {
    const std::string original = Xml();
    Select({&Sensor(1, 0)});  // its parameter block is empty
    ASSERT_TRUE(edits->AddParameter("extra", "1"));
    const std::string added = Xml();
    ASSERT_TRUE(edits->DeleteParameter("extra"));
    EXPECT_EQ(Xml(), original);
    commands->Undo();
    EXPECT_EQ(Xml(), added);
    commands->Redo();
    EXPECT_EQ(Xml(), original);
    commands->Undo();
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    commands->Redo();
    EXPECT_EQ(Xml(), added);
}

// MoveContent(index, delta) returns the new index, or -1 when the move would pass an end. The
// refused moves leave no undo step. Moving item 1 up returns 0 and puts the sensor first.
TEST_F(InspectorEditsTest, MovesPastEitherEndDoNothing) {
    Select({&Visual(0, 1)});
    EXPECT_EQ(edits->MoveContent(0, -1), -1);
    EXPECT_EQ(edits->MoveContent(1, 1), -1);
    EXPECT_FALSE(commands->History().Stack().CanUndo());
    EXPECT_EQ(edits->MoveContent(1, -1), 0);
    EXPECT_EQ(commands->ContentList().Items(0)->NodeType(), ntSensor);
}

}  // namespace
