/*
 * Turns a mouse drag into proposed window bounds. Begin picks a move or size command from the
 * cursor zone and records the starting bounds and the anchor point in parent coordinates. Propose
 * then offsets the start bounds by the mouse displacement from the anchor, moving only the edges
 * the command names while the opposite edges stay put. A command of 0 means no drag is active.
 */
#include "nvpanels/MoveSizeLoop.hpp"

#include <algorithm>

namespace nv {

bool TMoveSizeLoop::Begin(TSizeCursor cursor, const TWindowPos& start, TPanelPoint clientPoint,
                          TPanelPoint parentPoint) {
    command_ = MoveOrSizeCommand(cursor, clientPoint.X, clientPoint.Y);
    start_ = start;
    anchor_ = parentPoint;
    // A zone that maps to no command returns false, and the loop stays inactive.
    return command_ != 0;
}

TWindowPos TMoveSizeLoop::Propose(TPanelPoint parentPoint) const {
    TWindowPos p = start_;
    if (!Active()) return p;
    // Displacements and edges are computed in 64 bits so that large moves cannot overflow before
    // they are clamped.
    const int64_t dx = int64_t(parentPoint.X) - anchor_.X;
    const int64_t dy = int64_t(parentPoint.Y) - anchor_.Y;
    const int64_t right = int64_t(start_.x) + start_.cx;
    const int64_t bottom = int64_t(start_.y) + start_.cy;
    // Results are kept within half the int32 range, so adding a position to a size stays within
    // int32.
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    bool left = false, top = false, rightEdge = false, bottomEdge = false;
    switch (command_) {
        case SC_DRAGMOVE:
            p.x = clamp32(start_.x + dx);
            p.y = clamp32(start_.y + dy);
            return p;
        case SC_SIZE_LEFT: left = true; break;
        case SC_SIZE_RIGHT: rightEdge = true; break;
        case SC_SIZE_TOP: top = true; break;
        case SC_SIZE_BOTTOM: bottomEdge = true; break;
        case SC_SIZE_TOPLEFT: top = left = true; break;
        case SC_SIZE_TOPRIGHT: top = rightEdge = true; break;
        case SC_SIZE_BOTTOMLEFT: bottomEdge = left = true; break;
        case SC_SIZE_BOTTOMRIGHT: bottomEdge = rightEdge = true; break;
        // Any other command leaves the start bounds unchanged.
        default: return p;
    }
    if (left) {
        // The left edge can move no further than one pixel short of the fixed right edge. With x =
        // 10, cx = 50 and dx = 70, right is 60, x = min(80, 59) = 59 and cx = 1.
        const int64_t x = std::min<int64_t>(start_.x + dx, right - 1);
        p.x = clamp32(x);
        p.cx = clamp32(right - x);
    }
    // Dragging the right edge changes only the width, never below 1.
    if (rightEdge) p.cx = clamp32(std::max<int64_t>(int64_t(start_.cx) + dx, 1));
    if (top) {
        const int64_t y = std::min<int64_t>(start_.y + dy, bottom - 1);
        p.y = clamp32(y);
        p.cy = clamp32(bottom - y);
    }
    if (bottomEdge) p.cy = clamp32(std::max<int64_t>(int64_t(start_.cy) + dy, 1));
    return p;
}

}  // namespace nv
