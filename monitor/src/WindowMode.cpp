/*
 * Maps a layout's window-mode text to TWindowMode and back, and turns a mode into Qt window flags
 * plus window-manager state names. Parsing trims the text and compares it case-insensitively. Any
 * other text, the empty text included, gives Normal.
 */
#include "nvmonitor/WindowMode.h"

#include <cctype>

#include <nv2/NV2PlugInTypes.h>

namespace nvmon {

namespace {

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

TWindowMode ParseWindowMode(std::string_view text) {
    text = Trimmed(text);
    if (nv::SameTextAscii(text, "PinToDesktop")) return TWindowMode::PinToDesktop;
    if (nv::SameTextAscii(text, "AlwaysOnTop")) return TWindowMode::AlwaysOnTop;
    return TWindowMode::Normal;
}

const char* WindowModeName(TWindowMode mode) {
    switch (mode) {
    case TWindowMode::PinToDesktop: return "PinToDesktop";
    case TWindowMode::AlwaysOnTop: return "AlwaysOnTop";
    // Normal falls through to the common return, as does any value outside the listed cases.
    case TWindowMode::Normal: break;
    }
    return "Normal";
}

TWindowHints HintsFor(TWindowMode mode) {
    TWindowHints hints;
    // Every mode gets a frameless window that takes no focus and casts no shadow.
    hints.Flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    // These states make the window show on every desktop while staying out of the taskbar and the
    // pager.
    const QStringList everywhere{QStringLiteral("_NET_WM_STATE_STICKY"), QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"),
                                 QStringLiteral("_NET_WM_STATE_SKIP_PAGER")};
    switch (mode) {
    case TWindowMode::PinToDesktop:
        hints.Flags |= Qt::WindowStaysOnBottomHint;
        hints.NetWmStates = QStringList{QStringLiteral("_NET_WM_STATE_BELOW")} + everywhere;
        hints.AllDesktops = true;
        break;
    case TWindowMode::AlwaysOnTop:
        hints.Flags |= Qt::WindowStaysOnTopHint;
        hints.NetWmStates = QStringList{QStringLiteral("_NET_WM_STATE_ABOVE")} + everywhere;
        hints.AllDesktops = true;
        break;
    // Normal adds no states and leaves AllDesktops at TWindowHints' own value.
    case TWindowMode::Normal:
        break;
    }
    return hints;
}

}  // namespace nvmon
