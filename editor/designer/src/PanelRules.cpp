/*
 * Applies the designer's rules to panel moves and sizes. SnapFormPanel and SnapVisualPanel check
 * the matching grid options and pass their pitches to SnapToGrid, which snaps each axis through
 * SnapAxis. SizeCursorAt classifies the mouse position by the 4-pixel edge zones.
 * MoveOrSizeCommand turns that cursor and the press point into a platform move or size command, so
 * the cursor from the last mouse move decides what a press does.
 */
#include "nvdesigner/PanelRules.hpp"

namespace nv {
namespace {

// C++ division truncates towards zero, so the remainder has the sign of the
// dividend, which is what the rule expects.
void SnapAxis(int32_t& pos, int32_t& size, int32_t pitch) {
    if (pitch <= 0) return;
    // With pitch 10, an x of 23 becomes 20, and -23 becomes -20 because -23 % 10 is -3.
    pos -= pos % pitch;
    const int32_t r = int32_t((int64_t(pos) + size) % pitch);
    // With pitch 10, x 20 and width 47, the far edge 67 leaves r 7 > 5, so the width becomes 47 +
    // 10 - 7 + 1 = 51 and the far edge lands on 71. An r of exactly 5 rounds down.
    if (r > pitch / 2)
        size = size + pitch - r + 1;
    else
        size = size - r + 1;
}

constexpr int32_t kEdgeZone = 4;

}  // namespace

void SnapToGrid(TWindowPos& pos, int32_t gx, int32_t gy) {
    SnapAxis(pos.x, pos.cx, gx);
    SnapAxis(pos.y, pos.cy, gy);
}

bool FormPanelSnaps(const TOptions& options) { return options.Visual.ShowGrid && options.Visual.SnapToGrid; }

bool VisualPanelSnaps(const TOptions& options) {
    return options.Visual.FormPanelOptions.ShowGrid && options.Visual.FormPanelOptions.SnapToGrid;
}

void SnapFormPanel(TWindowPos& pos, const TOptions& options) {
    if (FormPanelSnaps(options)) SnapToGrid(pos, options.Visual.GridSpacingX, options.Visual.GridSpacingY);
}

void SnapVisualPanel(TWindowPos& pos, const TOptions& options) {
    if (VisualPanelSnaps(options))
        SnapToGrid(pos, options.Visual.FormPanelOptions.GridSpacingX, options.Visual.FormPanelOptions.GridSpacingY);
}

TSizeCursor SizeCursorAt(int32_t width, int32_t height, int32_t x, int32_t y) {
    const bool top = y < kEdgeZone;
    const bool left = x < kEdgeZone;
    // The right and bottom zones count from the far edge: a width of 100 puts x 96 to 99 in the
    // right zone.
    const bool right = width - x <= kEdgeZone;
    const bool bottom = height - y <= kEdgeZone;
    TSizeCursor cursor = TSizeCursor::Default;
    if (top || bottom) cursor = TSizeCursor::SizeNS;
    if (left || right) cursor = TSizeCursor::SizeWE;
    // Later checks override earlier ones, so corners win: x 2, y 98 on a 100-high panel is both
    // bottom and left and gives SizeNESW.
    if ((top && left) || (right && bottom)) cursor = TSizeCursor::SizeNWSE;
    if ((right && top) || (bottom && left)) cursor = TSizeCursor::SizeNESW;
    return cursor;
}

uint16_t MoveOrSizeCommand(TSizeCursor cursor, int32_t x, int32_t y) {
    switch (cursor) {
        // A press away from every edge moves the panel.
        case TSizeCursor::Default: return SC_DRAGMOVE;
        // The press point, not the cursor, picks which of the two ends of an axis or diagonal is
        // sized.
        case TSizeCursor::SizeWE: return x < kEdgeZone ? SC_SIZE_LEFT : SC_SIZE_RIGHT;
        case TSizeCursor::SizeNWSE: return x < kEdgeZone ? SC_SIZE_TOPLEFT : SC_SIZE_BOTTOMRIGHT;
        case TSizeCursor::SizeNS: return y < kEdgeZone ? SC_SIZE_TOP : SC_SIZE_BOTTOM;
        case TSizeCursor::SizeNESW: return x < kEdgeZone ? SC_SIZE_BOTTOMLEFT : SC_SIZE_TOPRIGHT;
        case TSizeCursor::Other: break;
    }
    return 0;
}

}  // namespace nv
