#include "nvdesigner/ToolWindowRules.hpp"

namespace nv {
namespace {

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
        const int32_t L = other.Left, T = other.Top, W = other.Width, H = other.Height;
        // Each test sees x and y as the tests before it left them.
        if (pos.x < L + W + d && L + W - d < pos.x && VerticalOverlap(window, other))
            pos.x = L + W - kSnapHorizontalOverlap;
        if (pos.x + w - d < L && L < pos.x + w + d && VerticalOverlap(window, other))
            pos.x = L - pos.cx + kSnapHorizontalOverlap;
        if (pos.y < T + H + d && T + H - d < pos.y && HorizontalOverlap(window, other))
            pos.y = T + H - kSnapVerticalOverlap;
        if (pos.y + h - d < T && T < pos.y + h + d && HorizontalOverlap(window, other))
            pos.y = T - pos.cy + kSnapVerticalOverlap;
    }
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

std::optional<int32_t> TRollUpState::SetRolledDown(bool flag, int32_t currentClientHeight, int32_t trackBarHeight) {
    if (flag == rolledDown_) return std::nullopt;
    rolledDown_ = flag;
    if (flag) return savedClientHeight_;
    savedClientHeight_ = currentClientHeight;
    return trackBarHeight;
}

std::optional<int32_t> TRollUpState::CaptionDoubleClick(int32_t hitTest, bool governed, int32_t currentClientHeight,
                                                        int32_t trackBarHeight) {
    if (hitTest != HTCAPTION || governed) return std::nullopt;
    return SetRolledDown(!rolledDown_, currentClientHeight, trackBarHeight);
}

}  // namespace nv
