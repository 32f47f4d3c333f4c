/*
 * Tests the pure layout rules for designer tool windows: snapping while moving, snapping while
 * sizing, snapping to the screen edges, the strict overlap checks that gate window snapping, the
 * snapping tags taken from the options, and the roll-up state. Each snap call edits a proposed
 * TWindowPos in place and judges it against the window's current TSnapWindow and the other
 * windows. In every case here, edges attract only when they are under 20 pixels apart. Between
 * windows, vertical joins overlap by 2 pixels while horizontal joins meet exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nvdesigner/ToolWindowRules.hpp>

namespace {

using nv::TSnapWindow;
using nv::TWindowPos;

// The palette: 200 by 300 at (100, 100); its right edge is at 300, its bottom at 400.
const TSnapWindow kPalette{100, 100, 200, 300};

// Takes proposed by value, so each call starts from the test's literal, and returns the edited
// copy.
TWindowPos Snap(const TSnapWindow& window, TWindowPos proposed, std::vector<TSnapWindow> others) {
    nv::SnapToWindows(proposed, window, others);
    return proposed;
}

// 319 and 281 are 19 pixels from the palette's right edge at 300, so both jump onto it; 320 and
// 280 are 20 away and stay where they are.
TEST(ToolWindowSnap, LeftEdgeToTheRightEdgeWithin20Pixels) {
    const TSnapWindow inspector{500, 150, 150, 200};
    EXPECT_EQ(Snap(inspector, {319, 150, 150, 200}, {kPalette}).x, 300);
    EXPECT_EQ(Snap(inspector, {320, 150, 150, 200}, {kPalette}).x, 320);
    EXPECT_EQ(Snap(inspector, {281, 150, 150, 200}, {kPalette}).x, 300);
    EXPECT_EQ(Snap(inspector, {280, 150, 150, 200}, {kPalette}).x, 280);
}

// The snapped x is 100 − 80 = 20. Measured with the proposed width instead, the right edge would
// be at 45 + 80 = 125, which is 25 past the palette's left edge and out of reach.
TEST(ToolWindowSnap, RightEdgeToTheLeftEdgeUsesTheProposedWidth) {
    const TSnapWindow window{0, 150, 60, 100};
    // Current width 60: right edge 45 + 60 = 105 is 5 right of the palette's left edge.
    EXPECT_EQ(Snap(window, {45, 150, 80, 100}, {kPalette}).x, 100 - 80);
}

TEST(ToolWindowSnap, StackedWindowsOverlapByTwoPixels) {
    const TSnapWindow sensorListing{100, 100, 200, 200};  // bottom at 300
    const TSnapWindow snippet{120, 600, 200, 100};
    // The top at 310 is 10 below the listing's bottom at 300, so it moves to 298; a top at 320
    // stays.
    EXPECT_EQ(Snap(snippet, {120, 310, 200, 100}, {sensorListing}).y, 298);
    EXPECT_EQ(Snap(snippet, {120, 320, 200, 100}, {sensorListing}).y, 320);
    // Bottom edge onto the other's top edge: 2 pixels below it.
    const TSnapWindow below{120, 600, 200, 100};
    EXPECT_EQ(Snap(below, {120, 5, 200, 90}, {sensorListing}).y, 100 - 90 + 2);
}

TEST(ToolWindowSnap, OnlyVisibleParticipatingOthersWithOverlappingRangesAttract) {
    const TSnapWindow inspector{500, 150, 150, 200};
    const TWindowPos proposed{310, 150, 150, 200};
    TSnapWindow hidden = kPalette;
    hidden.Visible = false;
    TSnapWindow notTaking = kPalette;
    notTaking.Tag = 0;
    TSnapWindow otherTag = kPalette;
    otherTag.Tag = 1;
    // Each copy differs from the palette in one field only, and none of them pulls the proposed
    // 310, which the palette alone snaps to 300.
    EXPECT_EQ(Snap(inspector, proposed, {hidden}).x, 310);
    EXPECT_EQ(Snap(inspector, proposed, {notTaking}).x, 310);
    EXPECT_EQ(Snap(inspector, proposed, {otherTag}).x, 310);

    TSnapWindow off = inspector;
    off.Tag = 0;
    EXPECT_EQ(Snap(off, proposed, {kPalette}).x, 310) << "a window that does not take part never snaps";

    // Its vertical range 500..700 misses the palette's 100..400.
    const TSnapWindow farBelow{500, 500, 150, 200};  // vertical ranges apart
    EXPECT_EQ(Snap(farBelow, {310, 500, 150, 200}, {kPalette}).x, 310);
}

TEST(ToolWindowSnap, SameTopAndHeightDoNotOverlap) {
    const TSnapWindow a{500, 100, 150, 300};
    EXPECT_FALSE(nv::VerticalOverlap(a, kPalette));
    EXPECT_EQ(Snap(a, {310, 100, 150, 300}, {kPalette}).x, 310);

    struct Case {
        int32_t top, height;
        bool overlap;
    };
    // Against the range 100..400 on either axis, strictly.
    const TSnapWindow square{100, 100, 300, 300};
    // The expectations fit one rule: a range overlaps when one of its ends lies strictly inside
    // 100..400 or when it reaches past both ends. Touching ranges count as apart, as do an
    // identical range and 90+310, which ends exactly at 400. The same table runs through
    // HorizontalOverlap with the coordinates swapped.
    for (const Case c : {Case{150, 10, true}, Case{50, 100, true}, Case{50, 50, false}, Case{50, 400, true},
                         Case{400, 10, false}, Case{399, 10, true}, Case{100, 300, false}, Case{90, 310, false}}) {
        EXPECT_EQ(nv::VerticalOverlap(TSnapWindow{0, c.top, 10, c.height}, square), c.overlap)
            << c.top << '+' << c.height;
        EXPECT_EQ(nv::HorizontalOverlap(TSnapWindow{c.top, 0, c.height, 10}, square), c.overlap)
            << c.top << '+' << c.height;
    }
}

TEST(ToolWindowSnap, TheWindowItselfInTheListIsSkippedAndLaterTestsSeeEarlierChanges) {
    std::vector<TSnapWindow> windows{kPalette, {500, 150, 150, 200}};
    // inspector refers into the same vector that is passed as the others, so the call has to pass
    // over the window itself.
    const TSnapWindow& inspector = windows[1];
    TWindowPos p{319, 150, 150, 200};
    nv::SnapToWindows(p, inspector, windows);
    EXPECT_EQ(p.x, 300);
}

TEST(ToolWindowSnap, ASizedEdgeJumpsToTheFacingEdgeAndTheOppositeEdgeStays) {
    // The palette spans 100..300 across and 100..400 down.
    struct Case {
        const char* what;
        TSnapWindow window;
        TWindowPos proposed, snapped;
    };
    // A right edge at 81 or 119 is 19 from the palette's left edge at 100. A left edge at 315 goes
    // to 300 while the width grows from 115 to 130, which keeps the right edge at 430. A top at
    // 410 goes to 398 with height 122, which keeps the bottom at 520.
    const Case cases[] = {
        {"right edge 19 short of the palette's left", {0, 150, 60, 100}, {0, 150, 81, 100}, {0, 150, 100, 100}},
        {"right edge 19 past it", {0, 150, 60, 100}, {0, 150, 119, 100}, {0, 150, 100, 100}},
        {"right edge 20 short: no snap", {0, 150, 60, 100}, {0, 150, 80, 100}, {0, 150, 80, 100}},
        {"bottom edge onto the top: 2 pixels over", {120, 0, 100, 50}, {120, 0, 100, 85}, {120, 0, 100, 102}},
        {"left edge onto the right edge, the right edge stays", {330, 150, 100, 100}, {315, 150, 115, 100},
         {300, 150, 130, 100}},
        {"top edge onto the bottom edge, the bottom stays", {120, 420, 100, 100}, {120, 410, 100, 110},
         {120, 398, 100, 122}},
        {"an edge that does not move does not snap", {305, 150, 100, 100}, {305, 150, 150, 100},
         {305, 150, 150, 100}},
        {"ranges apart", {0, 500, 60, 100}, {0, 500, 90, 100}, {0, 500, 90, 100}},
    };
    for (const Case& c : cases) {
        TWindowPos pos = c.proposed;
        nv::SnapResize(pos, c.window, std::vector<TSnapWindow>{kPalette});
        EXPECT_EQ(pos, c.snapped) << c.what;
    }
    TSnapWindow off{0, 150, 60, 100};
    off.Tag = 0;
    TWindowPos pos{0, 150, 90, 100};
    nv::SnapResize(pos, off, std::vector<TSnapWindow>{kPalette});
    EXPECT_EQ(pos.cx, 90) << "a window that does not take part never snaps";
}

TEST(ToolWindowSnap, ScreenEdgesAttractWithinTwentyPixels) {
    const TSnapWindow screen{0, 0, 1280, 1024};
    struct Case {
        TWindowPos proposed;
        int32_t x, y;
    };
    // The right edge 911 + 350 = 1261 and the bottom 945 + 60 = 1005 are each 19 short, so the
    // window moves to x = 1280 − 350 = 930 and y = 1024 − 60 = 964. An x of −15 also returns to 0.
    for (const Case c : {Case{{19, 19, 350, 60}, 0, 0}, Case{{20, 20, 350, 60}, 20, 20},
                         Case{{911, 945, 350, 60}, 930, 964}, Case{{-15, 500, 350, 60}, 0, 500},
                         Case{{400, 300, 350, 60}, 400, 300}}) {
        TWindowPos pos = c.proposed;
        nv::SnapToScreenEdges(pos, screen);
        EXPECT_EQ(pos.x, c.x) << c.proposed.x;
        EXPECT_EQ(pos.y, c.y) << c.proposed.y;
        EXPECT_EQ(pos.cx, 350);
    }
}

TEST(ToolWindowSnap, TagsFollowTheOptions) {
    nv::TOptions o;
    // Switching off a kind's snapping flag gives tag 0, and earlier tests show that a window with
    // tag 0 never snaps.
    EXPECT_EQ(nv::SnapTagFor(o, nv::TToolWindowKind::OI), 999);
    o.ToolWindows.Snapping.OI = false;
    EXPECT_EQ(nv::SnapTagFor(o, nv::TToolWindowKind::OI), 0);
    EXPECT_EQ(nv::SnapTagFor(o, nv::TToolWindowKind::Main), 999);
    o.ToolWindows.Snapping.Main = false;
    EXPECT_EQ(nv::SnapTagFor(o, nv::TToolWindowKind::Main), 0);
}

TEST(RollUp, GovernedOnlyWithAutoRollUpAndNoException) {
    nv::TOptions o;
    EXPECT_FALSE(nv::GovernedByAutoRollUp(o, nv::TToolWindowKind::OI));
    o.ToolWindows.AutoRollUp = true;
    EXPECT_TRUE(nv::GovernedByAutoRollUp(o, nv::TToolWindowKind::OI));
    EXPECT_TRUE(nv::GovernedByAutoRollUp(o, nv::TToolWindowKind::VarWin));
    o.ToolWindows.ARUExcept.OI = true;
    EXPECT_FALSE(nv::GovernedByAutoRollUp(o, nv::TToolWindowKind::OI));
    EXPECT_TRUE(nv::GovernedByAutoRollUp(o, nv::TToolWindowKind::Palette));
}

TEST(RollUp, RollingUpKeepsTheTrackBarAndRollingDownRestores) {
    nv::TRollUpState state;
    EXPECT_TRUE(state.RolledDown());
    // Asking for the state already held returns nullopt. Rolling up from 300 returns the third
    // argument, 40; rolling down later returns the 300 remembered at roll-up, not the current 40.
    EXPECT_EQ(state.SetRolledDown(true, 300, 40), std::nullopt);
    EXPECT_EQ(state.SetRolledDown(false, 300, 40), 40);
    EXPECT_FALSE(state.RolledDown());
    EXPECT_EQ(state.SetRolledDown(false, 40, 40), std::nullopt);
    EXPECT_EQ(state.SetRolledDown(true, 40, 40), 300);
    EXPECT_TRUE(state.RolledDown());
}

TEST(RollUp, CaptionDoubleClickTogglesUnlessGoverned) {
    nv::TRollUpState state;
    // A governed window, or a hit code other than HTCAPTION, leaves the state alone.
    EXPECT_EQ(state.CaptionDoubleClick(nv::HTCAPTION, true, 300, 40), std::nullopt);
    EXPECT_EQ(state.CaptionDoubleClick(1, false, 300, 40), std::nullopt);
    EXPECT_TRUE(state.RolledDown());
    EXPECT_EQ(state.CaptionDoubleClick(nv::HTCAPTION, false, 300, 40), 40);
    EXPECT_EQ(state.CaptionDoubleClick(nv::HTCAPTION, false, 40, 40), 300);
}

}  // namespace
