// Floating tool windows: snapping to the edges of the other participating
// windows while moved or sized, and rolling up to the caption.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <nvoptions/Options.hpp>

#include "nvdesigner/PanelRules.hpp"

namespace nv {

inline constexpr int32_t kSnapDistance = 20;
inline constexpr int32_t kSnapHorizontalOverlap = 0;
inline constexpr int32_t kSnapVerticalOverlap = 2;
// The Tag of a window that takes part in snapping; 0 when it does not.
inline constexpr int32_t kSnapTag = 999;

struct TSnapWindow {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Tag = kSnapTag;
    bool Visible = true;
};

// Strict overlap of the vertical ranges of a and b; equal edges do not count.
bool VerticalOverlap(const TSnapWindow& a, const TSnapWindow& b);
// The same with lefts and widths.
bool HorizontalOverlap(const TSnapWindow& a, const TSnapWindow& b);

// Adjusts the proposed position of `window` in place against `windows` (the
// application's forms in their order; `window` itself may be among them and
// is skipped by address). Only visible windows with Tag 999 attract, and a
// window whose own Tag is 0 does not snap at all.
void SnapToWindows(TWindowPos& pos, const TSnapWindow& window, std::span<const TSnapWindow> windows);

// The same while the window is sized: `window` is where it is, `pos` where
// its dragged edges are going. Each edge that moves jumps to the facing edge
// of another visible participating window within the snap distance (ranges
// compared where the window is going; stacked windows overlap by 2 pixels),
// and the opposite edge stays where it is.
void SnapResize(TWindowPos& pos, const TSnapWindow& window, std::span<const TSnapWindow> windows);

// Edges of a proposed position within the snap distance of the edges of a
// screen jump to them (the full-screen tool bar, whatever its own Tag).
void SnapToScreenEdges(TWindowPos& pos, const TSnapWindow& screen);

enum class TToolWindowKind { Main, SnipWin, OI, Palette, VarWin };

// 999 or 0 from the window's "ToolWindows.Snapping" option.
int32_t SnapTagFor(const TOptions& options, TToolWindowKind kind);
// True when automatic roll-up is on and the window is not excepted from it.
bool GovernedByAutoRollUp(const TOptions& options, TToolWindowKind kind);

// The roll state of one tool window.
class TRollUpState {
public:
    bool RolledDown() const { return rolledDown_; }
    int32_t SavedClientHeight() const { return savedClientHeight_; }

    // The client height the window must take, or nothing when it already is
    // in the asked state. Rolling up keeps only the opacity track bar.
    std::optional<int32_t> SetRolledDown(bool flag, int32_t currentClientHeight, int32_t trackBarHeight);

    // A non-client double-click: acts only on the caption (hit-test 2) of a
    // window not governed by automatic roll-up, toggling the state.
    std::optional<int32_t> CaptionDoubleClick(int32_t hitTest, bool governed, int32_t currentClientHeight,
                                              int32_t trackBarHeight);

private:
    bool rolledDown_ = true;
    int32_t savedClientHeight_ = 0;
};

inline constexpr int32_t HTCAPTION = 2;

}  // namespace nv
