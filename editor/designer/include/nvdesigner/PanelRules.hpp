// Rules of moving and sizing form and visual panels with the mouse: the grid
// snapping of every proposed position, the edge zones under the mouse and the
// move-or-size command they start.
#pragma once

#include <cstdint>

#include <nvoptions/Options.hpp>

namespace nv {

// A proposed window position: left, top, width, height.
struct TWindowPos {
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const TWindowPos&) const = default;
};

// Cuts x and y down to the grid line at or before them (towards zero for
// negative values), then sets width and height so that the far edges land on
// the nearest grid line (half the pitch rounds down) plus one pixel. A pitch
// of zero or less leaves its axis alone.
void SnapToGrid(TWindowPos& pos, int32_t gx, int32_t gy);

// Form panels snap to the desktop grid while it is shown and snapping is on.
bool FormPanelSnaps(const TOptions& options);
// Visual panels snap to the form grid while it is shown and snapping is on.
bool VisualPanelSnaps(const TOptions& options);
void SnapFormPanel(TWindowPos& pos, const TOptions& options);
void SnapVisualPanel(TWindowPos& pos, const TOptions& options);

// The mouse cursor over a panel: which edges the pointer is near.
enum class TSizeCursor { Default, SizeNS, SizeWE, SizeNWSE, SizeNESW, Other };

// Edge zones are 4 pixels wide; corners win over edges.
TSizeCursor SizeCursorAt(int32_t width, int32_t height, int32_t x, int32_t y);

// The system command of the platform's move and size loop.
enum : uint16_t {
    SC_SIZE_LEFT = 0xF001,
    SC_SIZE_RIGHT = 0xF002,
    SC_SIZE_TOP = 0xF003,
    SC_SIZE_TOPLEFT = 0xF004,
    SC_SIZE_TOPRIGHT = 0xF005,
    SC_SIZE_BOTTOM = 0xF006,
    SC_SIZE_BOTTOMLEFT = 0xF007,
    SC_SIZE_BOTTOMRIGHT = 0xF008,
    SC_DRAGMOVE = 0xF012,
};

// The command that the cursor set on the last mouse move starts, for a press
// at (x, y); 0 when nothing is started.
uint16_t MoveOrSizeCommand(TSizeCursor cursor, int32_t x, int32_t y);

}  // namespace nv
