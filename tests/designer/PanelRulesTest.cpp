/*
 * Tests the designer's panel rules: SnapToGrid, which moves a panel's corner and size onto grid
 * pitches; the option checks that decide whether form and visual panels snap and which pitches
 * they use; and SizeCursorAt with MoveOrSizeCommand, which map a point in a panel to a size cursor
 * and then to a move or size command.
 */
#include <gtest/gtest.h>

#include <nvdesigner/PanelRules.hpp>

namespace {

using nv::TSizeCursor;
using nv::TWindowPos;

TEST(GridSnapping, PositionsAndSizes) {
    struct Case {
        TWindowPos in;
        int32_t gx, gy;
        TWindowPos out;
    };
    // The corner is cut towards zero to a pitch multiple (33 gives 20, -7 gives 0, -45 gives -40).
    // The size goes to the nearest multiple, with a remainder of exactly half rounding down, and
    // gains one pixel: 50 gives 40 + 1 = 41, 51 gives 60 + 1 = 61, and 101 gives 100 + 1 = 101.
    // Each axis uses its own pitch, and a pitch of zero or below leaves that panel untouched.
    const Case cases[] = {
        {{33, 0, 100, 100}, 20, 20, {20, 0, 101, 101}},    // cut down; exact multiple grows one pixel
        {{-7, 0, 100, 100}, 20, 20, {0, 0, 101, 101}},     // negative moves towards zero
        {{-27, -45, 20, 20}, 20, 20, {-20, -40, 21, 21}},
        {{0, 0, 50, 50}, 20, 20, {0, 0, 41, 41}},          // remainder 10 of 20 rounds down
        {{0, 0, 51, 51}, 20, 20, {0, 0, 61, 61}},          // remainder 11 rounds up
        {{40, 20, 101, 101}, 20, 20, {40, 20, 101, 101}},  // a snapped panel stays put
        {{7, 13, 44, 44}, 10, 20, {0, 0, 41, 41}},         // pitches per axis
        {{5, 5, 34, 34}, 10, 20, {0, 0, 31, 41}},
        {{33, 33, 50, 50}, 0, -5, {33, 33, 50, 50}},       // no pitch, no snapping
    };
    for (const auto& c : cases) {
        TWindowPos p = c.in;
        nv::SnapToGrid(p, c.gx, c.gy);
        EXPECT_EQ(p, c.out) << c.in.x << ',' << c.in.y << ' ' << c.in.cx << 'x' << c.in.cy << " pitch " << c.gx
                            << 'x' << c.gy;
    }
}

TEST(GridSnapping, NeedsTheGridShownAndSnappingOn) {
    struct Case {
        bool showGrid, snap, expected;
    };
    // Only the case with both the grid shown and snapping on moves the corner from 33 to 20; the
    // other three leave the panel alone.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                         Case{false, false, false}}) {
        nv::TOptions o;
        o.Visual.ShowGrid = c.showGrid;
        o.Visual.SnapToGrid = c.snap;
        o.Visual.FormPanelOptions.ShowGrid = c.showGrid;
        o.Visual.FormPanelOptions.SnapToGrid = c.snap;
        EXPECT_EQ(nv::FormPanelSnaps(o), c.expected);
        EXPECT_EQ(nv::VisualPanelSnaps(o), c.expected);
        TWindowPos p{33, 33, 100, 100};
        nv::SnapFormPanel(p, o);
        EXPECT_EQ(p.x, c.expected ? 20 : 33);
    }
}

// Forms snap to Visual's pitches and visuals to FormPanelOptions' pitches: the visual goes to 30
// by 20 with sizes 51 and 41 under pitch 10 by 20.
TEST(GridSnapping, FormsUseTheDesktopGridAndVisualsTheFormGrid) {
    nv::TOptions o;
    o.Visual.GridSpacingX = 20;
    o.Visual.FormPanelOptions.GridSpacingX = 10;
    o.Visual.FormPanelOptions.GridSpacingY = 20;
    TWindowPos form{33, 33, 50, 50}, visual{33, 33, 50, 50};
    nv::SnapFormPanel(form, o);
    nv::SnapVisualPanel(visual, o);
    EXPECT_EQ(form, (TWindowPos{20, 20, 41, 41}));
    EXPECT_EQ(visual, (TWindowPos{30, 20, 51, 41}));
    o.Visual.FormPanelOptions.ShowGrid = false;  // the desktop grid's own switch does not matter here
    visual = {33, 33, 50, 50};
    nv::SnapVisualPanel(visual, o);
    EXPECT_EQ(visual, (TWindowPos{33, 33, 50, 50}));
}

// Against a 100 by 50 panel the size zones are 4 pixels deep: x or y of 0 to 3 from an edge sizes,
// while 4 and 95 across or 45 down still move. A point in two zones at once gets a diagonal cursor
// and a corner command.
TEST(MoveAndSize, EdgeZonesAndTheirCommands) {
    struct Case {
        int32_t x, y;
        TSizeCursor cursor;
        uint16_t command;
    };
    // A panel of 100 by 50.
    const Case cases[] = {
        {50, 25, TSizeCursor::Default, nv::SC_DRAGMOVE},
        {95, 25, TSizeCursor::Default, nv::SC_DRAGMOVE},
        {50, 45, TSizeCursor::Default, nv::SC_DRAGMOVE},
        {4, 4, TSizeCursor::Default, nv::SC_DRAGMOVE},
        {50, 0, TSizeCursor::SizeNS, nv::SC_SIZE_TOP},
        {50, 3, TSizeCursor::SizeNS, nv::SC_SIZE_TOP},
        {50, 46, TSizeCursor::SizeNS, nv::SC_SIZE_BOTTOM},
        {0, 25, TSizeCursor::SizeWE, nv::SC_SIZE_LEFT},
        {96, 25, TSizeCursor::SizeWE, nv::SC_SIZE_RIGHT},
        {99, 25, TSizeCursor::SizeWE, nv::SC_SIZE_RIGHT},
        {3, 3, TSizeCursor::SizeNWSE, nv::SC_SIZE_TOPLEFT},
        {99, 49, TSizeCursor::SizeNWSE, nv::SC_SIZE_BOTTOMRIGHT},
        {99, 0, TSizeCursor::SizeNESW, nv::SC_SIZE_TOPRIGHT},
        {0, 49, TSizeCursor::SizeNESW, nv::SC_SIZE_BOTTOMLEFT},
    };
    for (const auto& c : cases) {
        const TSizeCursor cursor = nv::SizeCursorAt(100, 50, c.x, c.y);
        EXPECT_EQ(cursor, c.cursor) << c.x << ',' << c.y;
        EXPECT_EQ(nv::MoveOrSizeCommand(cursor, c.x, c.y), c.command) << c.x << ',' << c.y;
    }
    // Any other cursor maps to command 0.
    EXPECT_EQ(nv::MoveOrSizeCommand(TSizeCursor::Other, 0, 0), 0);
}

TEST(MoveAndSize, TheCommandFollowsTheCursorOfTheLastMove) {
    // The press happens where the cursor was set; a stale cursor still picks
    // its command from the press position.
    EXPECT_EQ(nv::MoveOrSizeCommand(TSizeCursor::SizeWE, 50, 25), nv::SC_SIZE_RIGHT);
    // MoveOrSizeCommand takes no panel size, so the cursor chooses the axis and the press point
    // the side: SizeWE at x 50 sizes right, SizeNS at y 25 sizes bottom, and SizeNESW at x 2 sizes
    // bottom-left.
    EXPECT_EQ(nv::MoveOrSizeCommand(TSizeCursor::SizeNS, 50, 25), nv::SC_SIZE_BOTTOM);
    EXPECT_EQ(nv::MoveOrSizeCommand(TSizeCursor::SizeNESW, 2, 25), nv::SC_SIZE_BOTTOMLEFT);
}

}  // namespace
