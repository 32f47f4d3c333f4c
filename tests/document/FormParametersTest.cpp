// Form parameters applied to the form panel, new forms and new visuals.
#include <gtest/gtest.h>

#include <nvdoc/Errors.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"

using namespace nv;
using namespace nvtest;

namespace {

// Reads a one-form document whose form sits at 0,0 with size 200 by 200, on a desktop whose origin
// is 30,40. It then keeps the form node and the form panel that the reader registered.
struct FormFixture : ::testing::Test {
    FakeServices s;
    std::unique_ptr<TedNV2Tree> tree;
    TEdFormNode* form = nullptr;
    FakeFormPanel* panel = nullptr;

    void SetUp() override {
        s.Desktop.G = {30, 40, 1024, 768};
        tree = ReadDocumentText("<nml><display><form name=\"F\"><parameters><right>0</right><bottom>0</bottom>"
                                "<left>0</left><top>0</top><width>200</width><height>200</height>"
                                "</parameters></form></display></nml>",
                                s.Context());
        form = static_cast<TEdFormNode*>(tree->GetDisplayNode()->GetChild(0));
        panel = s.Forms.PanelOf(form);
    }
    // Dereferences FindParameter's result, so the named parameter must exist.
    std::string Param(const char* name) { return form->GetParameters()->FindParameter(name)->FValue; }
};

}  // namespace

TEST_F(FormFixture, PositionsAndSizes) {
    // Each case applies one parameter to a fresh form, then checks the panel and one stored
    // parameter. Worked values: left 12 puts the panel at 30 + 12 = 42; right 10 gives 30 + 1024 −
    // 200 − 10 = 844; bottom 10 gives 40 + 768 − 200 − 10 = 558; a height of $20 reads as
    // hexadecimal 32. A whole number leaves the stored parameter as it was, while 12.6 is stored
    // back as 13, 12.5 as 12 and 9.5 as 10.
    struct {
        const char* name;
        const char* value;
        int left, top, width, height;  // -1: not checked
        // When right or bottom cannot be read, the expected stored change lands on left or top
        // instead: 824 = 1024 − 200 and 568 = 768 − 200.
        const char* param;             // parameter rewritten, with its value
        const char* rewritten;
    } cases[] = {
        {"left", "12", 42, -1, -1, -1, "left", "0"},
        {"left", "12.6", 43, -1, -1, -1, "left", "13"},
        {"LEFT", "12.5", 42, -1, -1, -1, "left", "12"},  // halves to even
        {"left", "abc", 0, -1, -1, -1, "left", "0"},
        {"top", "7", -1, 47, -1, -1, "top", "0"},
        {"top", "x", -1, 0, -1, -1, "top", "0"},
        {"right", "10", 30 + 1024 - 200 - 10, -1, -1, -1, "right", "0"},
        {"right", "9.5", 30 + 1024 - 200 - 10, -1, -1, -1, "right", "10"},
        {"right", "?", 0, -1, -1, -1, "left", "824"},
        {"bottom", "10", -1, 40 + 768 - 200 - 10, -1, -1, "bottom", "0"},
        {"bottom", "", -1, 0, -1, -1, "top", "568"},
        {"width", "12.7", -1, -1, 13, -1, "width", "13"},
        {"width", "wide", -1, -1, 200, -1, "width", "200"},
        {"height", "letters", -1, -1, -1, 100, "height", "100"},
        {"height", "$20", -1, -1, -1, 32, "height", "200"},
    };
    for (const auto& c : cases) {
        // Rebuilds the tree, form and panel and resets the desktop for every case, while s and its
        // counters carry over.
        SetUp();
        form->ApplyParameter(c.name, c.value);
        std::string label = std::string(c.name) + "=" + c.value;
        if (c.left >= 0) {
            EXPECT_EQ(panel->Left, c.left) << label;
        }
        if (c.top >= 0) {
            EXPECT_EQ(panel->Top, c.top) << label;
        }
        if (c.width >= 0) {
            EXPECT_EQ(panel->W, c.width) << label;
        }
        if (c.height >= 0) {
            EXPECT_EQ(panel->H, c.height) << label;
        }
        EXPECT_EQ(Param(c.param), c.rewritten) << label;
        // In none of these cases does applying a parameter mark the document modified, even when
        // it rewrites the stored value.
        EXPECT_FALSE(tree->Modified()) << label;
    }
}

TEST_F(FormFixture, BottomOnA768PixelDesktop) {
    s.Desktop.G = {0, 0, 1024, 768};
    form->ApplyParameter("bottom", "10");
    // 0 + 768 − 200 − 10 = 558: the same distance from the bottom, without the 40 offset.
    EXPECT_EQ(panel->Top, 558);
}

TEST_F(FormFixture, LooksAndSnapping) {
    // Cleared so that only the toggles made below are compared.
    s.Options.SnapChanges.clear();
    int repaints = panel->Repaints;
    form->ApplyParameter("alpha", "200");
    form->ApplyParameter("color", "$FF0000");
    form->ApplyParameter("show", "yes");
    form->ApplyParameter("transparent", "No");
    form->ApplyParameter("transparentcolor", "Lime");
    form->ApplyParameter("windowmode", "AlwaysOnTop");
    EXPECT_EQ(panel->Alpha, 200);
    EXPECT_EQ(panel->Color, 0x0000FFu);  // $RRGGBB red in blue-green-red order
    EXPECT_TRUE(panel->Visible);
    EXPECT_FALSE(panel->Transparent);
    EXPECT_EQ(panel->TransparentColor, 0x00FF00u);
    // One repaint per applied parameter: six calls give six repaints.
    EXPECT_EQ(panel->Repaints, repaints + 6);
    // Snapping is off while each parameter is applied and restored afterwards.
    EXPECT_EQ(s.Options.SnapChanges, (std::vector<bool>{false, true, false, true, false, true, false, true, false,
                                                         true, false, true}));
    EXPECT_TRUE(s.Options.Snap);
}

TEST_F(FormFixture, AlphaMustBeAWholeNumber) {
    // An alpha of 300 is dropped without an error, leaving 255, while a fraction raises
    // EConvertError. Snapping is restored even after the throw.
    form->ApplyParameter("alpha", "300");
    EXPECT_EQ(panel->Alpha, 255);
    try {
        form->ApplyParameter("alpha", "12.5");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("'12.5' is not a valid integer value"), std::string::npos);
    }
    EXPECT_TRUE(s.Options.Snap);
}

TEST_F(FormFixture, ApplyParametersCutsValuesAtBarAndEquals) {
    // Only the text before a | or = is used: "5|top=9" gives left 5, so the panel sits at 30 + 5 =
    // 35, and "70=80" gives width 70.
    form->GetParameters()->SetParameterValue("left", "5|top=9");
    form->GetParameters()->SetParameterValue("width", "70=80");
    form->ApplyParameters();
    EXPECT_EQ(panel->Left, 35);
    EXPECT_EQ(panel->W, 70);
}

TEST_F(FormFixture, ABadAlphaStillAppliesTheOtherParameters) {
    auto* block = form->GetParameters();
    block->AddParameter("alpha", "x");
    block->SetParameterValue("width", "321");
    // The width still reaches the panel even though the call ends in EConvertError.
    EXPECT_THROW(form->ApplyParameters(), EConvertError);
    EXPECT_EQ(panel->W, 321);
}

TEST_F(FormFixture, SetParameterNotifiesTheForm) {
    tree->SetModified(false);
    // The upper-case name updates the stored lower-case left and moves the panel to 30 + 100 =
    // 130, without marking the tree modified.
    form->SetParameter("LEFT", "100");
    EXPECT_EQ(panel->Left, 130);
    EXPECT_EQ(Param("left"), "100");
    EXPECT_FALSE(tree->Modified());
}

TEST(NewForm, InitNewFormAddsTheDefaultParameters) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    // AddForm creates the panel, the parameter block and the content node, taking the defaults
    // from FakeFormEditorSupport. Unlike applying a parameter, this marks the document modified.
    // clBlue reaches the panel as 0xFF0000.
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(-1, 15);
    ASSERT_EQ(s.Forms.Panels.size(), 1u);
    EXPECT_EQ(form->FFormName, "");
    auto* block = form->GetParameters();
    ASSERT_NE(block, nullptr);
    ASSERT_NE(form->GetContent(), nullptr);
    EXPECT_EQ(block->GetParameterString(),
              "alpha=254|color=clBlue|left=200|height=200|show=Yes|top=15|"
              "transparent=No|transparentcolor=clFuchsia|width=300|windowmode=Normal");
    EXPECT_EQ(block->FindParameter("windowmode")->AllowedValues(), "Normal|PinToDesktop|AlwaysOnTop");
    EXPECT_EQ(block->FindParameter("alpha")->EditorKind(), 4);
    FakeFormPanel* panel = s.Forms.Panels[0].get();
    EXPECT_EQ(panel->Left, 200);
    EXPECT_EQ(panel->W, 300);
    EXPECT_EQ(panel->Alpha, 254);
    EXPECT_EQ(panel->Color, 0xFF0000u);
    EXPECT_TRUE(panel->Visible);
    EXPECT_TRUE(tree->Modified());
}

TEST(NewForm, WithoutAFormListTheBuiltInDefaultsApply) {
    FakeServices s;
    TDocumentContext ctx = s.Context();
    // Without the form editor support, the built-in values 255 and clnone are expected instead of
    // 254 and clFuchsia.
    ctx.FormEditorSupport = nullptr;
    auto tree = CreateEmptyDocument(ctx);
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(0, 0);
    EXPECT_EQ(form->GetParameters()->FindParameter("alpha")->FValue, "255");
    EXPECT_EQ(form->GetParameters()->FindParameter("transparentcolor")->FValue, "clnone");
    EXPECT_EQ(s.Forms.Panels[0]->Alpha, 255);
}

TEST(NewVisual, AddVisualSetsUpPanelSelectionAndTutorial) {
    FakeServices s;
    s.Tutorial.Waiting = true;
    auto tree = CreateEmptyDocument(s.Context());
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(0, 0);
    // The name "Text" comes from the visual plug-in list for 0xA2, and the new panel gets IsNew,
    // so the fake adds the 100 by 100 parameter block. With the tutorial waiting, it receives one
    // note.
    TEdVisualNode* visual = form->AddVisual(MakeGuid(0xA2), 30, 50);
    EXPECT_EQ(visual->FPluginName, "Text");
    EXPECT_EQ(visual->FForm, form);
    EXPECT_EQ(visual->Parent(), form->GetContent());
    FakeVisualPanel* panel = s.Forms.Panels[0]->Visuals.Panels.at(0).get();
    EXPECT_TRUE(panel->IsNew);
    EXPECT_EQ(panel->Left, 30);
    EXPECT_EQ(panel->Top, 50);
    EXPECT_EQ(visual->GetParameters()->GetParameterString(), "Left=30|Top=50|Width=100|Height=100");
    ASSERT_EQ(s.Selection.Selected.size(), 1u);
    EXPECT_EQ(s.Selection.Selected[0], visual);
    EXPECT_EQ(s.Tutorial.Notes, std::vector<std::string>{"Visual Text"});
}

TEST(NewVisual, UnknownClassIdIsRefusedAndLeavesNothing) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(0, 0);
    try {
        // 0x99 is not installed in the fake visual list, so the name lookup fails with the GUID in
        // the message. Afterwards the form's content has no child and nothing is selected.
        form->AddVisual(MakeGuid(0x99), 0, 0);
        FAIL() << "no error";
    } catch (const EDocumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Visual plugin list is unable to provide a name for this GUID\r\n"
                     "{00000099-1111-2222-0102-030405060708}");
    }
    EXPECT_EQ(form->GetContent()->ChildCount(), 0);
    EXPECT_TRUE(s.Selection.Selected.empty());
}

TEST(NewVisual, AVisualNeedsAFormAbove) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    // Added straight under the display node, so no form is above it.
    auto* visual = static_cast<TEdVisualNode*>(tree->GetDisplayNode()->AddChild(ntVisual));
    try {
        visual->SetupSelf(MakeGuid(0xA1), 0, 0);
        FAIL() << "no error";
    } catch (const EDocumentError& e) {
        EXPECT_STREQ(e.what(), "Theoretical Error - Visual node has no parent form\r\nLocation: TEdVisualNode.SetupSelf");
    }
    // Never live: removing it shows no message.
    visual->DeleteSelf();
    EXPECT_TRUE(s.Messages.Errors.empty());
}

TEST(NewVisual, DismantleWithoutFormReportsAndKeepsThePanel) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(0, 0);
    TEdVisualNode* visual = form->AddVisual(MakeGuid(0xA1), 0, 0);
    // A visual that was live under a form and is asked to dismantle where no
    // form is above it.
    TEdVisualNode stray(tree->Root(), tree.get());
    stray.FForm = form;
    stray.FPanel = visual->FPanel;
    stray.DismantleSelf();
    ASSERT_EQ(s.Messages.Errors.size(), 1u);
    EXPECT_EQ(s.Messages.Errors[0], "Location: TEdVisualNode.DismantleSelf\r\nError: Unable to find parent form.");
    EXPECT_EQ(s.Forms.LiveVisuals(), 1u);
}
