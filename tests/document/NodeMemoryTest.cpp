// Where nodes live: the tree's arena, which takes back what a deleted node
// held; and the parking of a removed visual's panel for the reading that
// brings it back.
#include <gtest/gtest.h>

#include <nvdoc/Parking.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"

using namespace nv;
using namespace nvtest;

namespace {

// One form holding one "Graph" visual whose content mixes text with a sensor, so each load makes a
// form panel, a visual panel and a sensor item.
const char* const kForm =
    "<nml><form name=\"f\"><parameters><left>1</left><top>2</top></parameters><content>"
    "<visual name=\"Graph\"><parameters><Left>3</Left></parameters><content><text>T </text>"
    "<sensor name=\"CPU Info.Threads\"><parameters><Decimal>0</Decimal></parameters></sensor>"
    "</content></visual></content></form></nml>";

}  // namespace

// Fifty rounds of loading twenty forms and deleting them all. If deleted nodes did not give their
// memory back, both bytes in use and bytes reserved would climb from round to round.
TEST(NodeMemory, DeletedNodesGiveTheirMemoryBackForTheNextOnes) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    TedDisplayNode* display = tree->GetDisplayNode();
    size_t empty = 0, reserved = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 20; ++i) LoadFragment(*display, kForm);
        EXPECT_GT(tree->Arena().BytesInUse(), empty);
        while (display->ChildCount() > 0) display->DeleteChild(0);
        // The display keeps the room its child list grew to.
        if (round == 0) {
            // The baseline is taken after the first round. In round 0 the earlier check compares
            // against 0, so it proves only that something was allocated.
            empty = tree->Arena().BytesInUse();
            reserved = tree->Arena().BytesReserved();
        }
        EXPECT_EQ(tree->Arena().BytesInUse(), empty) << "round " << round;
    }
    // Reserved bytes never go beyond what the first round needed, so every later round reuses the
    // freed blocks.
    EXPECT_EQ(tree->Arena().BytesReserved(), reserved) << "the arena holds no more than its largest tree";
    // Deleting the forms also deleted every form panel.
    EXPECT_TRUE(s.Forms.Panels.empty());
}

// A node built with no parent and no tree has no arena, yet AddChild and DeleteChild still work.
// The kind ntParameterBlock yields a TEdParameterBlockNode, which the cast relies on.
TEST(NodeMemory, NodesMadeOutsideATreeUseTheHeap) {
    TEdRawNode loose(nullptr, nullptr);
    TEdRawNode* child = loose.AddChild(ntParameterBlock);
    static_cast<TEdParameterBlockNode*>(child)->AddParameter("a", "1");
    EXPECT_EQ(child->GetChild(0)->FName, "a");
    loose.DeleteChild(0);
    EXPECT_EQ(loose.ChildCount(), 0);
}

class ParkingTest : public ::testing::Test {
public:
    // The parking is attached before the fragment is read. CanPark on the fake panel list lets
    // removed visual panels be parked rather than deleted.
    void SetUp() override {
        tree = CreateEmptyDocument(s.Context());
        tree->SetParking(&parking);
        LoadFragment(*tree->GetDisplayNode(), kForm);
        visuals().CanPark = true;
    }
    FakeVisualPanelList& visuals() { return s.Forms.Panels.at(0)->Visuals; }
    TEdFormNode& form() { return *static_cast<TEdFormNode*>(tree->GetDisplayNode()->GetChild(0)); }
    TEdRawNode& content() { return *form().GetContent(); }

    FakeServices s;
    std::unique_ptr<TedNV2Tree> tree;
    TVisualParking parking;
    // lot receives the panels of watched visuals when their nodes are deleted.
    TParkedVisuals lot;
};

// The visual's XML is kept so that the same visual can be read back. Once its node is deleted, its
// panel waits in lot instead of being freed, and its sensor item is removed.
TEST_F(ParkingTest, AWatchedVisualParksAndIsReadBackWithItsPanel) {
    IVisualPanel* panel = visuals().Panels.at(0).get();
    const std::string xml = content().GetChild(0)->GetXML();
    parking.Watch(*content().GetChild(0), lot);
    content().DeleteChild(0);
    ASSERT_EQ(lot.size(), 1u);
    EXPECT_TRUE(visuals().Panels.empty());
    EXPECT_EQ(visuals().Deleted, 0) << "parked, not freed";
    EXPECT_TRUE(s.Vars.Items.empty()) << "its sensor stops polling";

    // Between Offer and Withdraw, reading a matching visual takes the parked panel: the same
    // object returns, no new panel is created, and the panel now points at the new node.
    parking.Offer(lot);
    LoadFragment(content(), "<nml>" + xml + "</nml>");
    parking.Withdraw();
    ASSERT_EQ(visuals().Panels.size(), 1u);
    EXPECT_EQ(visuals().Panels[0].get(), panel);
    EXPECT_EQ(visuals().Created, 1) << "no new panel";
    EXPECT_EQ(static_cast<FakeVisualPanel*>(panel)->Node, content().GetChild(0));
    EXPECT_TRUE(lot.empty());
}

// A second Graph visual is appended at index 1, and only the first one is watched.
TEST_F(ParkingTest, OnlyTheWatchedSubtreeParksAndOnlyUntilItLeft) {
    LoadFragment(content(), "<nml><visual name=\"Graph\"/></nml>");
    parking.Watch(*content().GetChild(0), lot);
    content().DeleteChild(1);  // not watched: freed
    EXPECT_EQ(visuals().Deleted, 1);
    content().DeleteChild(0);  // watched: parked; the watch ends with it
    EXPECT_EQ(lot.size(), 1u);
    // The watch ended when its node left, so a new visual at the same index is freed on delete,
    // and lot keeps its single entry.
    LoadFragment(content(), "<nml><visual name=\"Graph\"/></nml>");
    content().DeleteChild(0);
    EXPECT_EQ(lot.size(), 1u);
    EXPECT_EQ(visuals().Deleted, 2);
}

// The parked panel belongs to a "Graph" visual, so reading a "Text" visual makes a second panel;
// Withdraw then releases whatever stayed in lot.
TEST_F(ParkingTest, APanelOfAnotherClassIsNotTaken) {
    parking.Watch(*content().GetChild(0), lot);
    content().DeleteChild(0);
    parking.Offer(lot);
    LoadFragment(content(), "<nml><visual name=\"Text\"/></nml>");  // another plug-in
    parking.Withdraw();
    EXPECT_EQ(visuals().Created, 2);
    EXPECT_TRUE(lot.empty()) << "what was not taken is released";
}

// Without Offer, reading ignores lot: it makes a new panel and leaves the parked one where it is.
TEST_F(ParkingTest, WithoutAnOfferReadingMakesNewPanels) {
    parking.Watch(*content().GetChild(0), lot);
    content().DeleteChild(0);
    LoadFragment(content(), "<nml><visual name=\"Graph\"/></nml>");
    EXPECT_EQ(visuals().Created, 2);
    EXPECT_EQ(lot.size(), 1u);
}
