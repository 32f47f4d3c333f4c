// The extended window-manager hints Qt sets no flag for (on every
// workspace, out of the task bar and the pager), written with xcb onto a
// window before it is mapped: the window manager reads _NET_WM_STATE and
// _NET_WM_DESKTOP when it manages the window, and Qt merges its own states
// (above, below) into what it finds there.
#pragma once

#include <QStringList>

class QWidget;

namespace nvmon {

struct TWindowHints;

// Writes the hints onto the window before it is mapped: _NET_WM_STATE
// becomes exactly their states, and _NET_WM_DESKTOP is 0xFFFFFFFF (every
// workspace) or left to the window manager. The native window is created
// when it has none yet. False (nothing done) off X11.
bool SetWindowManagerHints(QWidget& window, const TWindowHints& hints);

}  // namespace nvmon
