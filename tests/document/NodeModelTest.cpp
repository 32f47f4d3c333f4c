// Structure of the tree, value combination and propagation, failure texts.
#include <gtest/gtest.h>

#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"
#include "ScopedLocale.h"

using namespace nv;
using namespace nvtest;

namespace {

// Joins the child names in order, so "CAB" means C is child 0.
std::string Names(const TEdRawNode& n) {
    std::string s;
    for (int i = 0; i < n.ChildCount(); ++i) s += n.GetChild(i)->FName;
    return s;
}

}  // namespace

// Each listed kind gets a node that reports that kind and carries its default element name.
// ntReserved, ntNMLx and ntLinked fall back to an undefined node with an empty name.
TEST(NodeModel, AddChildMakesTheClassOfTheKind) {
    TedNV2Tree tree;
    TEdRootNode& root = tree.CreateRoot();
    struct {
        TNodeType kind;
        TNodeType expected;
        const char* name;
    } cases[] = {
        {ntForm, ntForm, ""},
        {ntDisplay, ntDisplay, "display"},
        {ntContent, ntContent, "content"},
        {ntParameterBlock, ntParameterBlock, "parameters"},
        {ntEvents, ntEvents, "events"},
        {ntEventHandler, ntEventHandler, "eventhandler"},
        {ntAction, ntAction, "Action"},
        {ntExecute, ntExecute, "execute"},
        {ntReserved, ntUndefined, ""},
        {ntNMLx, ntUndefined, ""},
        {ntLinked, ntUndefined, ""},
    };
    for (const auto& c : cases) {
        TEdRawNode* n = root.AddChild(c.kind);
        EXPECT_EQ(n->NodeType(), c.expected) << int(c.kind);
        EXPECT_EQ(n->FName, c.name) << int(c.kind);
        EXPECT_EQ(n->Parent(), &root);
        EXPECT_EQ(n->Tree(), &tree);
    }
    // Visual, sensor and comment nodes are checked by class rather than by name.
    EXPECT_TRUE(dynamic_cast<TEdVisualNode*>(root.AddChild(ntVisual)));
    EXPECT_TRUE(dynamic_cast<TEdSensorNode*>(root.AddChild(ntSensor)));
    EXPECT_TRUE(dynamic_cast<TEdCommentNode*>(root.AddChild(ntComment)));
}

TEST(NodeModel, NodeTypeNames) {
    EXPECT_STREQ(NodeTypeName(ntParameterBlock), "ParameterBlock");
    EXPECT_STREQ(NodeTypeName(nt_Text), "#text");
    EXPECT_STREQ(NodeTypeName(ntUndefined), "Undefined");
    EXPECT_STREQ(NodeTypeName(ntLinked), "Undefined");
    // Only the low 7 bits select the name, so a kind with 0x80 set still names as Form. ntLinked
    // shares the name of ntUndefined.
    EXPECT_STREQ(NodeTypeName(0x80 | ntForm), "Form");  // low 7 bits
}

// The callback fires only when the flag changes. The first AddChild sets it (call 1), the second
// finds it already set, SetModified(false) is call 2, and the successful DeleteChild is call 3.
TEST(NodeModel, ModifiedFlagNotifiesOnlyOnChange) {
    TedNV2Tree tree;
    int calls = 0;
    tree.FOnModifiedChange = [&](TedNV2Tree& t) {
        ++calls;
        EXPECT_EQ(&t, &tree);
    };
    TEdRootNode& root = tree.CreateRoot();
    root.AddChild(ntForm);
    root.AddChild(ntForm);
    EXPECT_TRUE(tree.Modified());
    EXPECT_EQ(calls, 1);
    tree.SetModified(false);
    root.MoveChild(0, 1);  // moving does not modify
    EXPECT_FALSE(tree.Modified());
    // An out-of-range index deletes nothing and leaves the flag clear.
    root.DeleteChild(5);  // out of range: nothing
    EXPECT_FALSE(tree.Modified());
    root.DeleteChild(0);
    EXPECT_TRUE(tree.Modified());
    EXPECT_EQ(calls, 3);
}

// The child at from is taken out and put at to. From 2 to 0 turns ABC into CAB, and 1 to 2 gives
// ACB; a to of 3 or a from of -1 is out of range and changes nothing.
TEST(NodeModel, MoveChild) {
    struct {
        int from, to;
        const char* expected;
    } cases[] = {{2, 0, "CAB"}, {0, 2, "BCA"}, {0, 3, "ABC"}, {1, 1, "ABC"}, {-1, 0, "ABC"}, {1, 2, "ACB"}};
    for (const auto& c : cases) {
        TedNV2Tree tree;
        TEdRootNode& root = tree.CreateRoot();
        for (const char* n : {"A", "B", "C"}) root.AddChild(ntUndefined)->FName = n;
        root.MoveChild(c.from, c.to);
        EXPECT_EQ(Names(root), c.expected) << c.from << "->" << c.to;
    }
}

// A node without a parent has index -1. DeleteSelf on such a node reports an error through the
// context's messages and keeps its children.
TEST(NodeModel, GetIndexAndDeleteSelf) {
    FakeServices s;
    TedNV2Tree tree(s.Context());
    TEdRootNode& root = tree.CreateRoot();
    root.AddChild(ntUndefined)->FName = "A";
    TEdRawNode* b = root.AddChild(ntUndefined);
    b->FName = "B";
    EXPECT_EQ(root.GetIndex(), -1);
    EXPECT_EQ(b->GetIndex(), 1);
    b->DeleteSelf();
    EXPECT_EQ(Names(root), "A");
    EXPECT_TRUE(s.Messages.Errors.empty());

    root.DeleteSelf();
    ASSERT_EQ(s.Messages.Errors.size(), 1u);
    EXPECT_EQ(s.Messages.Errors[0], "Location: TEdRawNode.DeleteSelf\r\nError: Unable to delete self, Index returns \"-1\"");
    EXPECT_EQ(root.ChildCount(), 1);

    // A node whose parent does not hold it.
    TEdRawNode stray(&root, &tree);
    // stray names root as its parent but was never added to root's child list, so the search
    // fails, reports the error, and returns -1.
    EXPECT_EQ(stray.GetIndex(), -1);
    EXPECT_EQ(s.Messages.Errors.back(),
              "Location: TedRawNode.GETINDEX\r\nError: Node has not been found in parents node array");
}

// Building through AddForm, AddVisual and AddSensor makes one form panel, one visual panel and one
// sensor item. The log is cleared so that only the deletion's calls remain.
TEST(NodeModel, DeleteChildReleasesLiveObjectsFirst) {
    FakeServices s;
    TedNV2Tree tree(s.Context());
    TedDisplayNode* display = nullptr;
    {
        // root is needed only to build the path down to the display.
        TEdRootNode& root = tree.CreateRoot();
        auto* nml = root.AddChild(ntNML);
        display = static_cast<TedDisplayNode*>(nml->AddChild(ntDisplay));
    }
    TEdFormNode* form = display->AddForm(10, 10);
    // The class id made by MakeGuid(0xA1) is the same one a read "Graph" visual gets, and the log
    // later names the deleted panel Graph.
    TEdVisualNode* visual = form->AddVisual(MakeGuid(0xA1), 5, 5);
    visual->AddSensor("CPU Info", "Processes", false, "1");
    EXPECT_EQ(s.Forms.Panels.size(), 1u);
    EXPECT_EQ(s.Forms.LiveVisuals(), 1u);
    EXPECT_EQ(s.Vars.Items.size(), 1u);
    tree.SetModified(false);
    s.Log.clear();

    display->DeleteChild(0);
    EXPECT_EQ(display->ChildCount(), 0);
    EXPECT_TRUE(tree.Modified());
    EXPECT_TRUE(s.NothingLive());
    // Children first, the form's own panel last.
    ASSERT_EQ(s.Log.size(), 3u);
    EXPECT_EQ(s.Log[0], "VisualPanel.Delete Graph");
    // Only the start of the sensor entry is fixed; rfind at position 0 tests for a prefix.
    EXPECT_EQ(s.Log[1].rfind("RemoveItem SENSOR#", 0), 0u);
    EXPECT_EQ(s.Log[2], "FormPanel.Delete");
}

// Reading the rich fixture makes live objects. Leaving the scope destroys the tree, and each form
// panel created and each sensor item added must be matched by a deletion or a removal.
TEST(NodeModel, DestroyingTheTreeReleasesEverything) {
    FakeServices s;
    {
        auto tree = ReadDocument(nvtest::fixturesDir() / "document" / "rich.nml", s.Context());
        EXPECT_FALSE(s.NothingLive());
    }
    EXPECT_TRUE(s.NothingLive());
    EXPECT_EQ(s.Forms.Created, s.Forms.Deleted);
    EXPECT_EQ(s.Vars.Added, s.Vars.Removed);
}

// make builds a content node with one child per value, turns the chosen children into comments,
// and returns what CollectResult combined.
TEST(NodeModel, CollectResultCombinesChildren) {
    TedNV2Tree tree;
    TEdRootNode& root = tree.CreateRoot();
    auto make = [&](std::vector<TResult> values, std::vector<bool> comment = {}) {
        TEdRawNode* content = root.AddChild(ntContent);
        for (size_t i = 0; i < values.size(); ++i) {
            TEdRawNode* child = content->AddChild(i < comment.size() && comment[i] ? ntComment : ntUndefined);
            child->SetResult(values[i]);
        }
        content->CollectResult();
        return content->Result();
    };
    // A single value keeps its kind and its number.
    TResult single = make({Number(21.5)});
    EXPECT_EQ(single.Kind, rkNumber);
    EXPECT_DOUBLE_EQ(single.NumValue, 21.5);

    // Several values become text: "T=" and 21.5 give "T=21.5", and the number part is cleared to
    // 0.
    TResult text = make({Text("T="), Number(21.5)});
    EXPECT_EQ(text.Kind, rkText);
    EXPECT_EQ(text.StrValue, "T=21.5");
    EXPECT_EQ(text.NumValue, 0);

    // Numbers are joined without separators, so 3 and 12.5 give "312.5". They are written in the
    // general float format, so 1e20 becomes "1E20".
    EXPECT_EQ(make({Number(3), Number(12.5)}).StrValue, "312.5");
    EXPECT_EQ(make({Text("CPU "), Number(1e20)}).StrValue, "CPU 1E20");
    TResult other;
    other.Kind = rkOther;
    other.StrValue = "ignored";
    // A result of kind rkOther adds nothing, whatever text it carries.
    EXPECT_EQ(make({Text("a"), other, Text("b")}).StrValue, "ab");
    // A comment between the parts changes nothing.
    EXPECT_EQ(make({Text("T="), Text("x"), Number(2)}, {false, true, false}).StrValue, "T=2");
    // No children: the value stays.
    TEdRawNode* empty = root.AddChild(ntContent);
    empty->SetResult(Text("kept"));
    empty->CollectResult();
    EXPECT_EQ(empty->Result().StrValue, "kept");
}

// At most 15 significant digits: 1/3 prints fifteen threes, and 123456789012345678 rounds to
// 1.23456789012346E17. Exponents use a capital E with no plus sign and no padding.
TEST(NodeModel, FloatFormat) {
    struct {
        double v;
        const char* text;
    } cases[] = {{12.5, "12.5"}, {3, "3"}, {-0.25, "-0.25"}, {1.0 / 3, "0.333333333333333"},
                 {1e20, "1E20"}, {1e-10, "1E-10"}, {123456789012345678.0, "1.23456789012346E17"}};
    for (const auto& c : cases) EXPECT_EQ(FormatFloatGeneral(c.v), c.text);
}

// Under a locale whose decimal mark is a comma, parsing and formatting still use the point.
TEST(NodeModel, NumbersReadAndWriteAlikeUnderACommaDecimalLocale) {
    nvtest::ScopedLocale german(nvtest::kCommaDecimalLocale);
    ASSERT_TRUE(german.ok()) << "the locale " << nvtest::kCommaDecimalLocale
                             << " is missing: scripts/install-deps.sh generates it";
    struct {
        const char* text;
        TCoordinateKind kind;
        int value;
    } coordinates[] = {{"12.6", TCoordinateKind::Rounded, 13}, {" +7.5e0 ", TCoordinateKind::Rounded, 8},
                       {"1e-400", TCoordinateKind::Rounded, 0},  {"12,6", TCoordinateKind::Invalid, 0},
                       {"1e400", TCoordinateKind::Invalid, 0},   {"12", TCoordinateKind::Integer, 12}};
    // 12.6 rounds to 13 and " +7.5e0 " to 8, so spaces, a sign and an exponent are all allowed.
    // 1e-400 becomes 0, while 1e400 and a comma are invalid.
    for (const auto& c : coordinates) {
        int v = 0;
        EXPECT_EQ(ParseCoordinate(c.text, v), c.kind) << c.text;
        // For an invalid text the value is not checked.
        if (c.kind != TCoordinateKind::Invalid) EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(FormatFloatGeneral(12.5), "12.5");
    EXPECT_EQ(FormatFloatGeneral(-1.5e-7), "-1.5E-7");
}

// small-read has one sensor inside a visual's content, next to the text "CPU ".
TEST(NodeModel, ValuesTravelFromSensorToVisualPanel) {
    FakeServices s;
    auto tree = ReadDocument(nvtest::fixturesDir() / "document" / "small-read.nml", s.Context());
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    FakeVarItem& item = *s.Vars.Items[0];
    FakeVisualPanel& panel = *s.Forms.Panels[0]->Visuals.Panels[0];
    // Earlier results and listing calls are cleared so that only this delivery is counted.
    panel.Results.clear();
    s.Listing.Calls.clear();

    // The number reaches the visual joined with the text, as the text "CPU 42". The panel
    // repaints, and the listing hears of the item by its key.
    item.Deliver(Number(42));
    ASSERT_EQ(panel.Results.size(), 1u);
    EXPECT_EQ(panel.Results[0].Kind, rkText);
    EXPECT_EQ(panel.Results[0].StrValue, "CPU 42");
    EXPECT_GE(panel.Paints, 1);
    ASSERT_EQ(s.Listing.Calls.size(), 1u);
    EXPECT_EQ(s.Listing.Calls[0], "changed " + item.Key);
}

// The sensor sits inside the Color parameter, so a delivered 7 becomes that parameter's value in
// the string applied to the plug-in, after Left=10.
TEST(NodeModel, SensorInParameterFeedsThePlugin) {
    FakeServices s;
    auto tree = ReadDocumentText(R"(<nml><display><form><content><visual name="Graph"><parameters>
<Left>10</Left>
<Color>
<sensor name="CPU Info.Threads"/>
</Color>
</parameters></visual></content></form></display></nml>)",
                                 s.Context());
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    s.Log.clear();
    s.Vars.Items[0]->Deliver(Number(7));
    ASSERT_FALSE(s.Log.empty());
    EXPECT_EQ(s.Log.back(), "ApplyConfig Left=10|Color=7");
}

// Parameters are joined as name=value with "|" between them, and nodes that are not parameters are
// skipped.
TEST(NodeModel, GetParameterStrings) {
    TedNV2Tree tree;
    TEdRootNode& root = tree.CreateRoot();
    auto* block = static_cast<TEdParameterBlockNode*>(root.AddChild(ntParameterBlock));
    EXPECT_EQ(block->GetParameterString(), "");
    block->AddParameter("alpha", "200");
    block->AddParameter("color", "clRed");
    block->AddChild(ntComment);  // not a parameter
    TEdParameterNode* linked = block->AddParameter("width", "ignored");
    // A parameter with a child takes the child's result instead of its own text, so width shows
    // 12.5 rather than "ignored". Once the child's kind is rkOther, the value is empty.
    linked->AddChild(ntText)->SetResult(Number(12.5));
    EXPECT_EQ(block->GetParameterString(), "alpha=200|color=clRed|width=12.5");
    linked->GetChild(0)->MutableResult().Kind = rkOther;
    EXPECT_EQ(block->GetParameterString(), "alpha=200|color=clRed|width=");

    // Lookup by name ignores case in both FindParameter and SetParameterValue; a missing name
    // gives nullptr.
    EXPECT_EQ(block->FindParameter("COLOR")->FValue, "clRed");
    EXPECT_EQ(block->FindParameter("missing"), nullptr);
    block->SetParameterValue("Alpha", "10");
    EXPECT_EQ(block->FindParameter("alpha")->FValue, "10");
}

// Both display elements are read. The second one, spelled "Display", is the one returned, and it
// holds the form.
TEST(NodeModel, GetDisplayNodeTakesTheLastDisplay) {
    FakeServices s;
    auto tree = ReadDocumentText("<nml><display/><Display><form/></Display></nml>", s.Context());
    TedDisplayNode* d = tree->GetDisplayNode();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FName, "Display");
    EXPECT_EQ(d->ChildCount(), 1);
}

// Each failure returns nullptr and reports through the context's messages.
TEST(NodeModel, GetDisplayNodeFailures) {
    FakeServices s;
    auto noNml = ReadDocumentText("<other/>", s.Context());
    EXPECT_EQ(noNml->GetDisplayNode(), nullptr);
    ASSERT_EQ(s.Messages.Errors.size(), 1u);
    EXPECT_EQ(s.Messages.Errors[0], "Error: Unable to locate NML node\r\nLocation: TEdNV2Tree.GetDisplayNode");

    auto noDisplay = ReadDocumentText("<nml version=\"2\"></nml>", s.Context());
    EXPECT_EQ(noDisplay->GetDisplayNode(), nullptr);
    ASSERT_EQ(s.Messages.Plain.size(), 1u);
    // Without a display, the nml node's own XML, with CRLF line ends, is shown as a plain message
    // before the error.
    EXPECT_EQ(s.Messages.Plain[0], "<nml version=\"2\">\r\n</nml>\r\n");
    EXPECT_EQ(s.Messages.Errors.back(), "Error: Unable to locate DISPLAY node\r\nLocation: TEdNV2Tree.GetDisplayNode");
}

// A default context is enough. The new document is unmodified and serializes with a two-space
// indent and CRLF line ends.
TEST(NodeModel, EmptyDocument) {
    auto tree = CreateEmptyDocument(TDocumentContext());
    EXPECT_FALSE(tree->Modified());
    EXPECT_EQ(tree->Root()->FName, "_ROOTNODE_");
    EXPECT_EQ(tree->GetXML(), "<nml version=\"1.4\">\r\n  <display>\r\n  </display>\r\n</nml>\r\n");
    EXPECT_NE(tree->GetDisplayNode(), nullptr);
}
