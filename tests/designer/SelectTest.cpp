/*
 * Tests TSelect, the designer's selection: an ordered list of nodes whose first entry is the
 * primary, with select, deselect and change callbacks. Also tests TClipboard and the helpers that
 * copy forms or visuals as XML text and paste them back. Layout reads a three-form document into a
 * tree, and Recorder logs each callback as text so the tests can compare the order of events.
 */
#include <gtest/gtest.h>

#include <nvdesigner/ObjectClipboard.hpp>
#include <nvdesigner/Select.hpp>
#include <nvdoc/Reader.h>

namespace {

using namespace nv;

// Three forms A, B and C, read without any live services.
struct Layout {
    std::unique_ptr<TedNV2Tree> tree = ReadDocumentText(
        "<nml><display>"
        "<form name=\"A\"><parameters><left>1</left></parameters><content/></form>"
        "<form name=\"B\"><parameters><left>2</left></parameters><content/></form>"
        "<form name=\"C\"><parameters><left>3</left></parameters><content>"
        "<visual name=\"Graph\"><parameters><Left>5</Left></parameters></visual></content></form>"
        "</display></nml>",
        TDocumentContext());
    TedDisplayNode* display = tree->GetDisplayNode();
    // A, B and C are the display's first three children; only C holds a visual.
    TEdRawNode* A = display->GetChild(0);
    TEdRawNode* B = display->GetChild(1);
    TEdRawNode* C = display->GetChild(2);
};

std::string Name(const TEdRawNode* node) {
    if (!node) return "null";
    // Forms show their FFormName, other nodes "?" and null "null", so a change log lists the
    // selection in order.
    if (auto* form = dynamic_cast<const TEdFormNode*>(node)) return form->FFormName;
    return "?";
}

// Records every event as text, in order.
struct Recorder {
    std::vector<std::string> log;
    void Attach(TSelect& s) {
        s.SetOnSelect([this](TEdRawNode* n) { log.push_back("select " + Name(n)); });
        s.SetOnDeselect([this](TEdRawNode* n) { log.push_back("deselect " + Name(n)); });
        s.SetOnChange([this](const std::vector<TEdRawNode*>* nodes) {
            std::string text = "change";
            if (!nodes) text += " null";
            else
                for (auto* n : *nodes) text += " " + Name(n);
            log.push_back(text);
        });
    }
    // Returns the log and empties it, so each check sees only the events since the last Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(Select, EventsInOrder) {
    Layout l;
    TSelect s;
    Recorder r;
    r.Attach(s);

    s.Select(*l.A);
    EXPECT_EQ(r.Take(), (Log{"select A", "change A"}));
    s.Select(*l.A);
    EXPECT_EQ(r.Take(), Log{}) << "the only selected node again: nothing";

    s.Toggle(*l.B);
    EXPECT_EQ(r.Take(), (Log{"select B", "change A B"}));
    s.Select(*l.B);
    // Select with others selected deselects every node, the target included, then selects the
    // target again, with one change at the end.
    EXPECT_EQ(r.Take(), (Log{"deselect A", "deselect B", "select B", "change B"}));

    s.Toggle(*l.C);
    s.Toggle(*l.A);
    r.Take();
    // Toggle appends, so the primary stays the first node selected.
    EXPECT_EQ(s.Nodes(), (std::vector<TEdRawNode*>{l.B, l.C, l.A}));
    s.Toggle(*l.B);
    EXPECT_EQ(r.Take(), Log{}) << "the primary node cannot be toggled off";
    s.Toggle(*l.C);
    EXPECT_EQ(r.Take(), (Log{"deselect C", "change B A"}));

    s.Toggle(*l.C);
    r.Take();
    s.Clear();
    // Clear removes from the last node to the first with a change after each, and the last change
    // carries null.
    EXPECT_EQ(r.Take(), (Log{"deselect C", "change B A", "deselect A", "change B", "deselect B", "change null"}));
    s.Clear();
    EXPECT_EQ(r.Take(), Log{});
}

TEST(Select, ToggleOnAnEmptySelectionMakesThePrimary) {
    Layout l;
    TSelect s;
    Recorder r;
    r.Attach(s);
    s.Toggle(*l.C);
    EXPECT_EQ(s.Primary(), l.C);
    EXPECT_EQ(r.Take(), (Log{"select C", "change C"}));
}

TEST(Select, AccessorsCopyAndNotify) {
    Layout l;
    TSelect s;
    std::vector<TEdRawNode*> copy{l.C};
    // An empty selection makes CopyTo return false without touching the target vector.
    EXPECT_FALSE(s.CopyTo(copy));
    EXPECT_EQ(copy, std::vector<TEdRawNode*>{l.C}) << "left untouched";
    EXPECT_EQ(s.Primary(), nullptr);

    s.Select(*l.A);
    s.Toggle(*l.B);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Items(1), l.B);
    // An index past the end gives nullptr.
    EXPECT_EQ(s.Items(2), nullptr);
    ASSERT_TRUE(s.CopyTo(copy));
    EXPECT_EQ(copy, (std::vector<TEdRawNode*>{l.A, l.B}));

    Recorder r;
    r.Attach(s);
    s.NotifyChange();
    EXPECT_EQ(r.Take(), Log{"change A B"});
    // RemoveAt with an index past the end fires nothing; removing index 0 makes B the first node.
    s.RemoveAt(5);
    EXPECT_EQ(r.Take(), Log{});
    s.RemoveAt(0);
    EXPECT_EQ(r.Take(), (Log{"deselect A", "change B"}));
}

TEST(Select, DebugModeAnnouncesTheChange) {
    Layout l;
    TSelect s;
    Recorder r;
    r.Attach(s);
    s.SetDebugMessage([&](const std::string& m) { r.log.push_back("message " + m); });
    s.Select(*l.A);
    // In debug mode the message comes between the select and change events.
    EXPECT_EQ(r.Take(), (Log{"select A", "message About to run assigned select event", "change A"}));
}

TEST(Select, TheTreeSelectsThroughTheSameEngine) {
    TSelect s;
    TDocumentContext context;
    context.Selection = &s;
    // The tree reaches the selection through context.Selection, so selecting a node through
    // ISelection sets the same primary.
    auto tree = CreateEmptyDocument(context);
    TEdFormNode* form = tree->GetDisplayNode()->AddForm(10, 10);
    form->AddChild(ntContent);
    ISelection& selection = s;
    selection.Select(*form);
    EXPECT_EQ(s.Primary(), form);
}

TEST(ObjectClipboard, TextAndEvents) {
    TClipboard c;
    std::vector<std::string> log;
    c.SetOnAdd([&](TClipboard& sender) { log.push_back("add " + std::to_string(sender.Count())); });
    // Callbacks run after the change: add sees counts 1 and 2, and clear sees Kind already reset
    // to 0.
    c.SetOnClear([&](TClipboard& sender) { log.push_back("clear " + std::to_string(sender.Kind)); });
    // Items are joined with CRLF inside an <nml> wrapper; with no items only the wrapper remains.
    EXPECT_EQ(c.GetText(), "<nml>\r\n</nml>");
    c.Add("A");
    c.Add("B");
    EXPECT_EQ(c.GetText(), "<nml>\r\nA\r\nB\r\n</nml>");
    c.Kind = ntForm;
    c.Clear();
    EXPECT_EQ(c.Kind, 0);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(CanPaste(c));
    EXPECT_EQ(log, (std::vector<std::string>{"add 1", "add 2", "clear 0"}));
}

TEST(ObjectClipboard, CopyAndPasteForms) {
    Layout l;
    TClipboard c;
    // Kind follows the nodes' type, and each item is a node's XML.
    ASSERT_TRUE(CopyNodesToClipboard(c, {l.A, l.C}));
    EXPECT_EQ(c.Kind, ntForm);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Items()[0], l.A->GetXML());

    PasteFromClipboard(c, *l.display);
    PasteFromClipboard(c, *l.display);  // the content stays for another paste
    // Each paste appends both forms after the existing ones, 3 + 2 + 2 = 7, and the clipboard
    // keeps its two items.
    ASSERT_EQ(l.display->ChildCount(), 7);
    EXPECT_EQ(Name(l.display->GetChild(3)), "A");
    EXPECT_EQ(Name(l.display->GetChild(4)), "C");
    EXPECT_EQ(l.display->GetChild(4)->GetXML(), l.C->GetXML());
    EXPECT_EQ(c.Count(), 2);
}

TEST(ObjectClipboard, CopyRefusesMixedKindsAndKeepsTheContent) {
    Layout l;
    TClipboard c;
    ASSERT_TRUE(CopyNodesToClipboard(c, {l.B}));
    TEdRawNode* visual = static_cast<TEdFormNode*>(l.C)->GetContent()->GetChild(0);
    // A form with a visual, or an empty list, returns false and keeps the earlier content and
    // Kind.
    EXPECT_FALSE(CopyNodesToClipboard(c, {l.A, visual}));
    EXPECT_FALSE(CopyNodesToClipboard(c, {}));
    EXPECT_EQ(c.Kind, ntForm);
    EXPECT_EQ(c.Items(), std::vector<std::string>{l.B->GetXML()});

    ASSERT_TRUE(CopyNodesToClipboard(c, {visual}));
    EXPECT_EQ(c.Kind, ntVisual);
    // Other kinds are copied but never pasted.
    TEdRawNode* parameters = static_cast<TEdFormNode*>(l.A)->GetParameters();
    // A parameters node can be copied, but CanPaste refuses it and a paste adds no child.
    ASSERT_TRUE(CopyNodesToClipboard(c, {parameters}));
    EXPECT_FALSE(CanPaste(c));
    const int before = l.display->ChildCount();
    PasteFromClipboard(c, *l.display);
    EXPECT_EQ(l.display->ChildCount(), before);
}

}  // namespace
