// Replacing a node by edited NML text: the node keeps its place among its
// siblings and on the screen, the live side follows, the replacement is one
// undo step, and a text that cannot take the node's place changes nothing.
#include <nvcommands/SnippetApply.hpp>
#include <nvdoc/Errors.h>
#include <nvpanels/FormMgr.hpp>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "CommandsTestSupport.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

// Each test opens "two-forms.nml". Apply goes through commands->History(), so every replacement
// lands on the undo stack the tests count.
class SnippetApplyTest : public CommandsTest {
public:
    void SetUp() override {
        CommandsTest::SetUp();
        if (IsSkipped()) return;
        Open("two-forms.nml");
    }
    // Tests check the node Apply returns, the one now in the document, rather than the node they
    // passed in.
    TEdRawNode& Apply(TEdRawNode& node, const std::string& text) {
        return ApplySnippet(commands->History(), node, text);
    }
    // Index of the panel of a visual in its form's paint order.
    static int StackIndex(const TEdRawNode& visual) {
        const TVisualPanel* panel = VisualPanelOf(&visual);
        const auto order = panel->FormPanel().VisualPanels().PaintOrder();
        return int(std::find(order.begin(), order.end(), panel) - order.begin());
    }
    // Only the first occurrence is replaced. When from is absent, a non-fatal failure is recorded
    // and the text comes back unchanged.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
};

TEST_F(SnippetApplyTest, OneChangedValueKeepsThePlaceTheLiveSideFollowsAndUndoGivesTheOldBytes) {
    const std::string original = Xml();
    const TCensus census = Census();
    TEdVisualNode& middle = Visual(0, 1);
    const int index = middle.GetIndex();
    const int stacked = StackIndex(middle);
    Select({&middle});

    // Left goes from 140 to 150. The document must then equal the original with just that one
    // substitution, and the census must be unchanged because the old panel, instance and item are
    // released.
    TEdRawNode& applied = Apply(middle, Replace(middle.GetXML(), "<Left>140</Left>", "<Left>150</Left>"));

    // Same place among the siblings (after the comment) and on the screen.
    ASSERT_EQ(applied.NodeType(), ntVisual);
    EXPECT_EQ(applied.GetIndex(), index);
    EXPECT_EQ(&Visual(0, 1), &applied);
    EXPECT_EQ(StackIndex(applied), stacked);
    EXPECT_EQ(VisualPanelOf(&applied)->Left(), 150);
    EXPECT_EQ(Xml(), Replace(original, "<Left>140</Left>", "<Left>150</Left>"));
    EXPECT_EQ(Census(), census) << "the old visual's panel, instance and sensor item are released";
    EXPECT_EQ(session->Selection().Count(), 1);
    EXPECT_EQ(session->Selection().Primary(), &applied);
    EXPECT_TRUE(session->Tree().Modified());

    const TUndoStack& stack = commands->History().Stack();
    ASSERT_EQ(stack.Count(), 1u);
    // The single step carries the caption "Apply". Undo restores Left 140 and selects the node now
    // at Visual(0, 1), and redo selects it again.
    EXPECT_EQ(stack.UndoCaption(), "Apply");
    const std::string applied1 = Xml();
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(VisualPanelOf(&Visual(0, 1))->Left(), 140);
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 1));
    EXPECT_FALSE(session->Tree().Modified());
    commands->Redo();
    EXPECT_EQ(Xml(), applied1);
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 1));
}

TEST_F(SnippetApplyTest, FormsSensorsAndCommentsTakeThePlaceOfTheNode) {
    const std::string original = Xml();
    const TCensus census = Census();
    // A form replaced keeps lying under the form that covered it.
    {
        TEdFormNode& left = Form(0);
        Select({&left});
        // The front of the form manager's paint order is the lower form. The replaced form stays
        // there, and all four visual panels remain.
        TEdRawNode& applied = Apply(left, Replace(left.GetXML(), "<left>40</left>", "<left>45</left>"));
        EXPECT_EQ(applied.GetIndex(), 0);
        const auto order = session->FormManager().PaintOrder();
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(order.front(), FormPanelOf(&applied)) << "still under the second form";
        EXPECT_EQ(Census().VisualPanels, 4);
    }
    // A sensor: a new variable item, the old one released.
    {
        // The sensor replacement creates a new variable item and releases the old one, so the item
        // count stays the same.
        const int items = Census().Items;
        TEdSensorNode& sensor = Sensor(0, 1);
        TEdRawNode& applied = Apply(sensor, Replace(sensor.GetXML(), "update=\"2\"", "update=\"5\""));
        EXPECT_EQ(applied.NodeType(), ntSensor);
        EXPECT_EQ(static_cast<TEdSensorNode&>(applied).FUpdate, "5");
        EXPECT_EQ(Census().Items, items);
    }
    // Comments around the element come along, in order, at the node's place.
    {
        TEdVisualNode& first = Visual(0, 0);
        TEdRawNode& content = *first.Parent();
        const int count = content.ChildCount();
        // Comments before and after the element are inserted around the new node, so the content
        // grows by two, in the order comment, node, comment.
        TEdRawNode& applied = Apply(first, "<!-- before -->\r\n" + first.GetXML() + "<!-- after -->");
        EXPECT_EQ(content.ChildCount(), count + 2);
        EXPECT_EQ(content.GetChild(0)->NodeType(), ntComment);
        EXPECT_EQ(content.GetChild(1), &applied);
        EXPECT_EQ(content.GetChild(2)->NodeType(), ntComment);
        EXPECT_EQ(session->Selection().Primary(), &applied);
    }
    // Every one of them is one step back.
    EXPECT_EQ(commands->History().Stack().Count(), 3u);
    commands->Undo();
    commands->Undo();
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_FALSE(session->Tree().Modified());
}

// Line and Column are what the exception must report. UnknownElement expects 0 and 0. NotClosed's
// empty Message matches any text, since find("") is 0.
struct RefusedText {
    const char* Name;
    std::string Text;
    std::string Message;  // a part of the message
    int Line;
    int Column;
};

class RefusedTexts : public SnippetApplyTest, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedTexts, LeaveTheDocumentTheNodeAndTheHistoryAsTheyWere) {
    const RefusedText& c = GetParam();
    const std::string original = Xml();
    const TCensus census = Census();
    TEdVisualNode& middle = Visual(0, 1);
    Select({&middle});
    // Apply must throw ESnippetRefused, and returning normally fails the test. After the throw,
    // the document, census, history and selection must all be as before.
    try {
        Apply(middle, c.Text);
        FAIL() << "applied";
    } catch (const ESnippetRefused& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        EXPECT_EQ(e.Line, c.Line) << e.what();
        EXPECT_EQ(e.Column, c.Column) << e.what();
    }
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(commands->History().Stack().Count(), 0u);
    EXPECT_FALSE(session->Tree().Modified());
    ASSERT_EQ(session->Selection().Count(), 1);
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Snippet, RefusedTexts,
    ::testing::Values(
        RefusedText{"TwoTopLevelElements", "<text>a</text>\r\n<text>b</text>", "Only one top level element", 2, 2},
        RefusedText{"XmlDeclaration", "<?xml version=\"1.0\"?>\r\n<text>a</text>", "XML declaration", 1, 3},
        RefusedText{"NotClosed", "<text>a</text\r\n", "", 2, 1},
        RefusedText{"Empty", "", "no top level element", 1, 1},
        RefusedText{"OnlyAComment", "<!-- nothing -->", "no top level element", 1, 17},
        RefusedText{"UnknownElement", "<visul name=\"Graph\"></visul>", "no element that can take the place", 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SnippetApplyTest, TheNodesOwnTextChangesNothing) {
    const std::string original = Xml();
    TEdVisualNode& middle = Visual(0, 1);
    Select({&middle});
    // As shown, and laid out anew (indentation only).
    std::string relaid = middle.GetXML();
    // Each "\r\n" followed by two spaces becomes "\r\n" and a tab. The search resumes at the tab,
    // so a four-space indent becomes a tab and two spaces: only the first level changes.
    for (size_t at = relaid.find("\r\n  "); at != std::string::npos; at = relaid.find("\r\n  ", at + 2))
        relaid.replace(at, 4, "\r\n\t");
    ASSERT_NE(relaid, middle.GetXML());
    // Both the shown text and the relaid text count as unchanged. Apply returns the same node,
    // leaves the bytes alone, adds no step and keeps the selection.
    for (const std::string& text : {middle.GetXML(), relaid}) {
        TEdRawNode& applied = Apply(Visual(0, 1), text);
        EXPECT_EQ(&applied, &Visual(0, 1));
        EXPECT_EQ(Xml(), original);
        EXPECT_EQ(commands->History().Stack().Count(), 0u) << "no step";
        EXPECT_FALSE(session->Tree().Modified());
        EXPECT_EQ(session->Selection().Primary(), &Visual(0, 1));
    }
}

TEST_F(SnippetApplyTest, ANewNodeThatCannotBeMadeLivePutsTheOldOneBack) {
    const std::string original = Xml();
    const TCensus census = Census();
    TEdFormNode& left = Form(0);
    Select({&left});
    // "lots" is read into the document but fails to convert when the form is made live.
    // EConvertError comes out, and the old form is back at the bottom of the paint order, with no
    // step.
    EXPECT_THROW(Apply(left, Replace(left.GetXML(), "<alpha>220</alpha>", "<alpha>lots</alpha>")), EConvertError);
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_EQ(session->FormManager().PaintOrder().front(), FormPanelOf(&Form(0)));
    EXPECT_EQ(commands->History().Stack().Count(), 0u);
    EXPECT_FALSE(session->Tree().Modified());
    EXPECT_EQ(session->Selection().Primary(), &Form(0));
}

// The root, the nml node and the display node are refused by their kind. SnippetRefusalFor gives
// the same text the exception carries, and forms and sensors get no refusal text.
TEST_F(SnippetApplyTest, TheDocumentsOwnNodesAreRefusedByKind) {
    TedDisplayNode& display = Display();
    TEdRawNode& nml = *display.Parent();
    TEdRawNode& root = *nml.Parent();
    const struct {
        TEdRawNode* Node;
        const char* Text;
    } cases[] = {{&root, kSnippetNmlNodeText}, {&nml, kSnippetNmlNodeText}, {&display, kSnippetDisplayNodeText}};
    const std::string original = Xml();
    for (const auto& c : cases) {
        EXPECT_EQ(SnippetRefusalFor(*c.Node), c.Text);
        try {
            Apply(*c.Node, "<display></display>");
            ADD_FAILURE() << "applied";
        } catch (const ESnippetRefused& e) {
            EXPECT_STREQ(e.what(), c.Text);
        }
    }
    EXPECT_EQ(Xml(), original);
    for (TEdRawNode* other : {static_cast<TEdRawNode*>(&Form(0)), static_cast<TEdRawNode*>(&Sensor(0, 0))})
        EXPECT_EQ(SnippetRefusalFor(*other), "");
}

}  // namespace
