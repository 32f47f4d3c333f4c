/*
 * Writes a TWindowHints onto an X11 window directly through XCB. _NET_WM_STATE is replaced by the
 * listed state atoms, and _NET_WM_DESKTOP is either set to all desktops or deleted. It returns
 * false when there is no X11 connection or the two property atoms cannot be interned. Otherwise it
 * returns true, without waiting for the server to answer the requests.
 */
#include "nvmonitor/X11Hints.h"

#include "nvmonitor/WindowMode.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace nvmon {

namespace {

xcb_connection_t* Connection() {
    // On a platform other than xcb the native interface is null, so the caller gets null and no
    // hints are set.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* c, const QByteArray& name) {
    // With only_if_exists set to 0, the server creates the atom when it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // XCB allocates the reply with malloc, so it is freed with free.
    std::free(reply);
    return atom;
}

}  // namespace

bool SetWindowManagerHints(QWidget& window, const TWindowHints& hints) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    // winId creates the native window if the widget has none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(c, QByteArrayLiteral("_NET_WM_STATE"));
    const xcb_atom_t desktop = Atom(c, QByteArrayLiteral("_NET_WM_DESKTOP"));
    if (state == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE) return false;
    std::vector<xcb_atom_t> atoms;
    for (const QString& name : hints.NetWmStates)
        if (const xcb_atom_t atom = Atom(c, name.toLatin1()); atom != XCB_ATOM_NONE) atoms.push_back(atom);
    // An empty state list deletes the property instead of writing a list of zero atoms.
    if (atoms.empty())
        xcb_delete_property(c, id, state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.data());
    if (hints.AllDesktops) {
        // In the EWMH standard, a desktop number of 0xFFFFFFFF means every desktop.
        const uint32_t all = 0xFFFFFFFFu;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
    } else {
        xcb_delete_property(c, id, desktop);
    }
    // No reply is awaited for these requests, so flushing sends them to the server now.
    xcb_flush(c);
    return true;
}

}  // namespace nvmon
