// The move and size loop: which zone moves what, and the proposals.
#include <gtest/gtest.h>

#include <nvpanels/MoveSizeLoop.hpp>

namespace {

using namespace nv;

// Each case presses one point of a 300 by 200 panel at (40, 60) and moves the pointer by (+20,
// +10); for (1, 100) only the left edge follows, so x becomes 60 and the width 280.
TEST(MoveSizeLoop, EveryZoneMovesItsEdges) {
    const TWindowPos start{40, 60, 300, 200};
    struct Case {
        TPanelPoint press;  // client point
        uint16_t command;
        TWindowPos after;  // pointer moved by (+20, +10)
    };
    const Case cases[] = {
        {{150, 100}, SC_DRAGMOVE, {60, 70, 300, 200}},
        {{1, 100}, SC_SIZE_LEFT, {60, 60, 280, 200}},
        {{297, 100}, SC_SIZE_RIGHT, {40, 60, 320, 200}},
        {{150, 2}, SC_SIZE_TOP, {40, 70, 300, 190}},
        {{150, 196}, SC_SIZE_BOTTOM, {40, 60, 300, 210}},
        {{0, 0}, SC_SIZE_TOPLEFT, {60, 70, 280, 190}},
        {{299, 0}, SC_SIZE_TOPRIGHT, {40, 70, 320, 190}},
        {{0, 199}, SC_SIZE_BOTTOMLEFT, {60, 60, 280, 210}},
        {{299, 199}, SC_SIZE_BOTTOMRIGHT, {40, 60, 320, 210}},
    };
    for (const Case& c : cases) {
        TMoveSizeLoop loop;
        // The parent point is the client press offset by the panel's origin, e.g. (150, 100)
        // becomes (190, 160).
        const TPanelPoint parent{start.x + c.press.X, start.y + c.press.Y};
        ASSERT_TRUE(loop.Begin(SizeCursorAt(start.cx, start.cy, c.press.X, c.press.Y), start, c.press, parent));
        EXPECT_EQ(loop.Command(), c.command) << c.press.X << "," << c.press.Y;
        // Proposing the press point itself must give back the start rectangle.
        EXPECT_EQ(loop.Propose(parent), start);
        EXPECT_EQ(loop.Propose({parent.X + 20, parent.Y + 10}), c.after) << c.press.X << "," << c.press.Y;
    }
}

TEST(MoveSizeLoop, DraggedEdgesStopBeforeTheOppositeEdge) {
    const TWindowPos start{40, 60, 300, 200};
    TMoveSizeLoop loop;
    ASSERT_TRUE(loop.Begin(TSizeCursor::SizeNWSE, start, {0, 0}, {40, 60}));
    // The top-left corner is dragged far past the opposite corner and stops one pixel short of it:
    // 40 + 300 - 1 = 339 and 60 + 200 - 1 = 259, leaving 1 by 1.
    EXPECT_EQ(loop.Propose({1000, 1000}), (TWindowPos{339, 259, 1, 1}));
    // The same loop begins again from the bottom-right corner; dragged far up-left, it keeps x 40
    // and y 60 and shrinks to 1 by 1.
    ASSERT_TRUE(loop.Begin(TSizeCursor::SizeNWSE, start, {299, 199}, {339, 259}));
    EXPECT_EQ(loop.Propose({-1000, -1000}), (TWindowPos{40, 60, 1, 1}));
}

TEST(MoveSizeLoop, OtherCursorsStartNothing) {
    TMoveSizeLoop loop;
    // Begin refuses the Other cursor and leaves the loop inactive; Propose then returns the last
    // rectangle unchanged.
    EXPECT_FALSE(loop.Begin(TSizeCursor::Other, {0, 0, 10, 10}, {5, 5}, {5, 5}));
    EXPECT_FALSE(loop.Active());
    EXPECT_EQ(loop.Propose({50, 50}), (TWindowPos{0, 0, 10, 10}));
}

}  // namespace
