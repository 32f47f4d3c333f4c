// A form's window mode and what it asks of the window manager: Qt's window
// flags, and the extended window-manager states (_NET_WM_STATE_*) that Qt
// has no flag for.
#pragma once

#include <QStringList>
#include <Qt>
#include <string_view>

namespace nvmon {

enum class TWindowMode { Normal, PinToDesktop, AlwaysOnTop };

// "Normal", "PinToDesktop" or "AlwaysOnTop", ignoring case and blanks around
// the word; anything else, an empty text included, is Normal.
TWindowMode ParseWindowMode(std::string_view text);
const char* WindowModeName(TWindowMode mode);

struct TWindowHints {
    // Every form: a frameless top-level window that never takes the keyboard
    // focus; PinToDesktop stays below, AlwaysOnTop above.
    Qt::WindowFlags Flags;
    // The atoms of _NET_WM_STATE the window carries from its first mapping:
    // below or above, sticky (every workspace), and out of the task bar and
    // the pager. Empty for Normal.
    QStringList NetWmStates;
    // On every workspace: besides the sticky state (which not every window
    // manager lists), _NET_WM_DESKTOP 0xFFFFFFFF, which the others read.
    bool AllDesktops = false;
};

TWindowHints HintsFor(TWindowMode mode);

}  // namespace nvmon
