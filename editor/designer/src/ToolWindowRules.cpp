/*
 * Snaps moving or resizing tool windows to nearby visible windows that carry kSnapTag, and to
 * screen edges. It also tracks whether a window's client area is rolled up. The snap functions
 * change a proposed TWindowPos in place. Two windows' edges attract only when the windows overlap
 * on the other axis. A window whose Tag is 0 never snaps.
 */
#include "nvdesigner/ToolWindowRules.hpp"

namespace nv {
namespace {

// The values are widened to 64 bits so that start plus size cannot overflow. All comparisons are
// strict, so the ranges [0,10) and [10,20), which only touch, give false.
bool RangesOverlap(int32_t aStart, int32_t aSize, int32_t bStart, int32_t bSize) {
    const int64_t at = aStart, ah = aSize, bt = bStart, bh = bSize;
    return (bt < at && at < bt + bh) || (bt < at + ah && at + ah < bt + bh) || (at < bt && bt + bh < at + ah);
}

}  // namespace

bool VerticalOverlap(const TSnapWindow& a, const TSnapWindow& b) {
    return RangesOverlap(a.Top, a.Height, b.Top, b.Height);
}

bool HorizontalOverlap(const TSnapWindow& a, const TSnapWindow& b) {
    return RangesOverlap(a.Left, a.Width, b.Left, b.Width);
}

void SnapToWindows(TWindowPos& pos, const TSnapWindow& window, std::span<const TSnapWindow> windows) {
    if (window.Tag == 0) return;
    const int32_t w = window.Width;
    const int32_t h = window.Height;
    const int32_t d = kSnapDistance;
    for (const TSnapWindow& other : windows) {
        if (&other == &window || other.Tag != kSnapTag || !other.Visible) continue;
        // Example with kSnapDistance 10: the other window has L = 100 and W = 200, so its right
        // edge is at 300. pos.x = 295 lies within (290, 310) and moves to 300 -
        // kSnapHorizontalOverlap.
        const int32_t L = other.Left, T = other.Top, W = other.Width, H = other.Height;
        // Each test sees x and y as the tests before it left them.
        if (pos.x < L + W + d && L + W - d < pos.x && VerticalOverlap(window, other))
            pos.x = L + W - kSnapHorizontalOverlap;
        // The test uses the window's current width w, but the placement uses the proposed width
        // pos.cx, so the new right edge lands at L + kSnapHorizontalOverlap.
        if (pos.x + w - d < L && L < pos.x + w + d && VerticalOverlap(window, other))
            pos.x = L - pos.cx + kSnapHorizontalOverlap;
        if (pos.y < T + H + d && T + H - d < pos.y && HorizontalOverlap(window, other))
            pos.y = T + H - kSnapVerticalOverlap;
        if (pos.y + h - d < T && T < pos.y + h + d && HorizontalOverlap(window, other))
            pos.y = T - pos.cy + kSnapVerticalOverlap;
    }
}

namespace {

// True when a and b differ by less than kSnapDistance in either direction; the 64-bit parameters
// keep the callers' sums from overflowing.
bool Near(int64_t a, int64_t b) { return a - b < kSnapDistance && b - a < kSnapDistance; }

}  // namespace

void SnapResize(TWindowPos& pos, const TSnapWindow& window, std::span<const TSnapWindow> windows) {
    if (window.Tag == 0) return;
    const int64_t right = int64_t(window.Left) + window.Width;
    const int64_t bottom = int64_t(window.Top) + window.Height;
    // An edge counts as moving when its proposed position differs from the window's current one.
    // Only moving edges snap, so the opposite edge stays where it is.
    const bool leftMoves = pos.x != window.Left;
    const bool topMoves = pos.y != window.Top;
    const bool rightMoves = int64_t(pos.x) + pos.cx != right;
    const bool bottomMoves = int64_t(pos.y) + pos.cy != bottom;
    for (const TSnapWindow& other : windows) {
        if (&other == &window || other.Tag != kSnapTag || !other.Visible) continue;
        // The proposed rectangle is rebuilt on each pass, so the overlap tests see the changes
        // made for earlier windows.
        const TSnapWindow going{pos.x, pos.y, pos.cx, pos.cy, window.Tag, true};
        const int64_t L = other.Left, T = other.Top, R = L + other.Width, B = T + other.Height;
        if (leftMoves && Near(pos.x, R) && VerticalOverlap(going, other)) {
            // Snapping the left edge keeps the right edge fixed by recomputing the width from the
            // saved right edge.
            const int64_t fixedRight = int64_t(pos.x) + pos.cx;
            pos.x = int32_t(R - kSnapHorizontalOverlap);
            pos.cx = int32_t(fixedRight - pos.x);
        }
        if (rightMoves && Near(int64_t(pos.x) + pos.cx, L) && VerticalOverlap(going, other))
            pos.cx = int32_t(L + kSnapHorizontalOverlap - pos.x);
        if (topMoves && Near(pos.y, B) && HorizontalOverlap(going, other)) {
            const int64_t fixedBottom = int64_t(pos.y) + pos.cy;
            pos.y = int32_t(B - kSnapVerticalOverlap);
            pos.cy = int32_t(fixedBottom - pos.y);
        }
        if (bottomMoves && Near(int64_t(pos.y) + pos.cy, T) && HorizontalOverlap(going, other))
            pos.cy = int32_t(T + kSnapVerticalOverlap - pos.y);
    }
}

// On each axis at most one edge snaps, and the near edge wins over the far one; the size never
// changes.
void SnapToScreenEdges(TWindowPos& pos, const TSnapWindow& screen) {
    const int64_t right = int64_t(screen.Left) + screen.Width;
    const int64_t bottom = int64_t(screen.Top) + screen.Height;
    if (Near(pos.x, screen.Left)) pos.x = screen.Left;
    else if (Near(int64_t(pos.x) + pos.cx, right)) pos.x = int32_t(right - pos.cx);
    if (Near(pos.y, screen.Top)) pos.y = screen.Top;
    else if (Near(int64_t(pos.y) + pos.cy, bottom)) pos.y = int32_t(bottom - pos.cy);
}

int32_t SnapTagFor(const TOptions& options, TToolWindowKind kind) {
    const TSnapping& s = options.ToolWindows.Snapping;
    bool on = true;
    switch (kind) {
        case TToolWindowKind::Main: on = s.Main; break;
        case TToolWindowKind::SnipWin: on = s.SnipWin; break;
        case TToolWindowKind::OI: on = s.OI; break;
        case TToolWindowKind::Palette: on = s.Palette; break;
        case TToolWindowKind::VarWin: on = s.VarWin; break;
    }
    return on ? kSnapTag : 0;
}

// Auto roll-up governs a window only when it is on globally and the window's kind is not in the
// exception set.
bool GovernedByAutoRollUp(const TOptions& options, TToolWindowKind kind) {
    const TToolWindows& t = options.ToolWindows;
    if (!t.AutoRollUp) return false;
    switch (kind) {
        case TToolWindowKind::SnipWin: return !t.ARUExcept.SnipWin;
        case TToolWindowKind::OI: return !t.ARUExcept.OI;
        case TToolWindowKind::Palette: return !t.ARUExcept.Palette;
        case TToolWindowKind::VarWin: return !t.ARUExcept.VarWin;
        case TToolWindowKind::Main: return false;  // the main window never rolls up
    }
    return false;
}

// Returns the client height to apply, or nullopt when the state is unchanged. Rolling up saves the
// current height and returns the track bar height; rolling down returns the saved height.
std::optional<int32_t> TRollUpState::SetRolledDown(bool flag, int32_t currentClientHeight, int32_t trackBarHeight) {
    if (flag == rolledDown_) return std::nullopt;
    rolledDown_ = flag;
    if (flag) return savedClientHeight_;
    savedClientHeight_ = currentClientHeight;
    return trackBarHeight;
}

std::optional<int32_t> TRollUpState::CaptionDoubleClick(int32_t hitTest, bool governed, int32_t currentClientHeight,
                                                        int32_t trackBarHeight) {
    // Only a double click on the caption of a window that auto roll-up does not govern toggles the
    // state.
    if (hitTest != HTCAPTION || governed) return std::nullopt;
    return SetRolledDown(!rolledDown_, currentClientHeight, trackBarHeight);
}

}  // namespace nv
