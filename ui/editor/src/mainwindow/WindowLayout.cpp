/*
 * Saves and restores each window's bounds, state, visibility and opacity under the current user's
 * registry hive, and places tool windows around the main window. SaveWindowLayout writes the
 * program path to the editor key, then one subkey per named non-dialog window under the forms key.
 * RestoreWindowLayout reads the same subkeys back and applies them in an order that lets the
 * bounds land as normal bounds. ArrangeToolWindows does not touch the registry and works from
 * screen geometry alone. Every number is stored as a 32-bit DWORD, and signed positions round-trip
 * through the casts in readInt.
 */
#include "nvui/mainwindow/WindowLayout.h"

#include <QDialog>
#include <QSlider>
#include <QWidget>
#include <optional>

#include "nvplatform/Registry.hpp"
#include "nvui/toolwindow/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace nvui {

// Both paths live under HKEY_CURRENT_USER, and each window's values go in a subkey of the forms
// path named after its object name.
const char* const EditorKeyPath = "\\Software\\The Norvane Project\\Norvane2\\Editor";
const char* const FormsKeyPath = "\\Software\\The Norvane Project\\Norvane2\\Editor\\Forms";

namespace {

// These are the values stored for WindowState. Any other stored number restores the window as
// neither maximised nor minimised.
enum StoredState : uint32_t { StateNormal = 0, StateMaximised = 1, StateMinimised = 2 };

// Two windows with the same object name share one subkey, so the one saved later overwrites the
// other.
std::string windowKeyPath(const QWidget* window) {
    return std::string(FormsKeyPath) + "\\" + window->objectName().toStdString();
}

// Only named widgets that are not dialogs are saved; a null pointer or an empty name is skipped.
bool isLayoutWindow(const QWidget* window) {
    return window && !window->objectName().isEmpty() && !qobject_cast<const QDialog*>(window);
}

// Integers are stored as 32-bit values; positions may be negative.
std::optional<int> readInt(const nv::RegistryKey& key, const char* name) {
    // The DWORD is reinterpreted as signed, so a stored 4294967286 reads back as -10.
    if (auto value = key.readDword(name)) return static_cast<int>(static_cast<int32_t>(*value));
    return std::nullopt;
}

}  // namespace

// Returns false if any key or value could not be written, but it still tries every remaining
// window.
bool SaveWindowLayout(const std::vector<QWidget*>& windows, const QString& programPath) {
    bool ok = true;
    {
        nv::RegistryKey editorKey = nv::RegistryKey::create(HKEY_CURRENT_USER, EditorKeyPath);
        // The editor key's default value holds the program path. A failure here makes the result
        // false but does not stop the window loop, and the scope closes this key before the loop
        // starts.
        ok = editorKey && editorKey.writeString("", programPath.toStdString());
    }
    for (QWidget* window : windows) {
        if (!isLayoutWindow(window)) continue;
        // The normal bounds lie under a maximised or minimised window.
        uint32_t state = StateNormal;
        if (window->isMinimized()) state = StateMinimised;
        else if (window->isMaximized()) state = StateMaximised;
        // normalGeometry is used when it is valid, otherwise the current geometry.
        const QRect bounds = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();

        nv::RegistryKey key = nv::RegistryKey::create(HKEY_CURRENT_USER, windowKeyPath(window));
        if (!key) {
            ok = false;
            continue;
        }
        // Each window key's default value holds its object name. Negative positions are stored as
        // their unsigned 32-bit pattern and are read back by readInt.
        bool written = key.writeString("", window->objectName().toStdString());
        written &= key.writeDword("Left", static_cast<uint32_t>(bounds.x()));
        written &= key.writeDword("Height", static_cast<uint32_t>(bounds.height()));
        written &= key.writeDword("Top", static_cast<uint32_t>(bounds.y()));
        written &= key.writeDword("Width", static_cast<uint32_t>(bounds.width()));
        written &= key.writeDword("WindowState", state);
        written &= key.writeDword("Visible", window->isVisible() ? 1u : 0u);
        written &= key.writeDword("Alpha", static_cast<uint32_t>(WindowAlpha(window)));
        ok &= written;
    }
    return ok;
}

bool RestoreWindowLayout(const std::vector<QWidget*>& windows, const QWidget* mainWindow) {
    // If the forms key is missing, nothing is touched and false is returned. Otherwise the result
    // is true, even if no window had a subkey.
    if (!nv::RegistryKey::open(HKEY_CURRENT_USER, FormsKeyPath)) return false;
    for (QWidget* window : windows) {
        // Here only a null window, a missing name or a missing subkey skips a window.
        if (!window || window->objectName().isEmpty()) continue;
        const nv::RegistryKey key = nv::RegistryKey::open(HKEY_CURRENT_USER, windowKeyPath(window));
        if (!key) continue;

        // Each stored value overrides one edge. A missing value, or a width or height that is not
        // above zero, keeps the window's current value.
        QRect bounds = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
        if (auto left = readInt(key, "Left")) bounds.moveLeft(*left);
        if (auto top = readInt(key, "Top")) bounds.moveTop(*top);
        if (auto width = readInt(key, "Width"); width && *width > 0) bounds.setWidth(*width);
        if (auto height = readInt(key, "Height"); height && *height > 0) bounds.setHeight(*height);
        // Leave any maximised state first so the bounds land as normal bounds.
        window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        window->setGeometry(bounds);

        // Other state flags, such as full screen, are kept; only maximised and minimised come from
        // storage.
        Qt::WindowStates state = window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        if (auto stored = key.readDword("WindowState")) {
            if (*stored == StateMaximised) state |= Qt::WindowMaximized;
            else if (*stored == StateMinimised) state |= Qt::WindowMinimized;
        }
        window->setWindowState(state);

        // The main window's visibility is never changed here.
        if (auto visible = key.readDword("Visible"); visible && window != mainWindow)
            window->setVisible(*visible != 0);

        // Only values from 0 to 255 are applied. Every QSlider in the window is moved to the same
        // value so its control matches the opacity.
        if (auto alpha = key.readDword("Alpha"); alpha && *alpha <= 255) {
            const int value = static_cast<int>(*alpha);
            SetWindowAlpha(window, value);
            for (QSlider* trackBar : window->findChildren<QSlider*>()) trackBar->setValue(value);
        }
        // A layout saved on a larger screen or another monitor must not leave
        // a tool window partly out of reach.
        if (auto* tool = qobject_cast<TToolWindow*>(window); tool && tool->isVisible()) tool->KeepInsideScreen();
    }
    return true;
}

void ArrangeToolWindows(const QWidget& mainWindow, const std::vector<QWidget*>& toolWindows) {
    // Falls back to the primary screen; with no screen at all, nothing moves.
    const QScreen* screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect main = mainWindow.frameGeometry();
    constexpr int kGap = 8;
    // Free room to the right of the main window (filled top down) and below
    // it (filled left to right); what fits in neither cascades from the
    // screen's top right corner.
    const QRect right(QPoint(main.right() + 1 + kGap, area.top()), area.bottomRight());
    const QRect below(QPoint(area.left(), main.bottom() + 1 + kGap), area.bottomRight());
    int rightTop = right.top();
    int belowLeft = below.left();
    int cascade = 0;
    for (QWidget* window : toolWindows) {
        if (!window) continue;
        const QSize size = window->frameGeometry().size();
        // Adding 1 turns the inclusive right and bottom edges into exclusive limits.
        if (size.width() <= right.width() && rightTop + size.height() <= right.bottom() + 1) {
            window->move(right.left(), rightTop);
            rightTop += size.height() + kGap;
        } else if (belowLeft + size.width() <= below.right() + 1) {
            // Too tall for the room below: it rises over the main window's
            // lower edge rather than cover another tool window.
            window->move(belowLeft, std::max(area.top(), std::min(below.top(), area.bottom() + 1 - size.height())));
            belowLeft += size.width() + kGap;
        } else {
            // Each cascaded window steps 24 pixels left and down from the top right corner, and x
            // is never less than the area's left edge.
            window->move(std::max(area.left(), area.right() + 1 - size.width() - cascade), area.top() + cascade);
            cascade += 24;
        }
    }
}

}  // namespace nvui
