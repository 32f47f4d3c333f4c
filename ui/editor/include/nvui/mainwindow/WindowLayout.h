// Positions, sizes, states, visibility and alpha of the editor's windows,
// kept between runs under HKEY_CURRENT_USER in one key per window name.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace nvui {

// "\Software\The Norvane Project\Norvane2\Editor": its default value holds the
// program file's full path; window keys live below "Forms".
extern const char* const EditorKeyPath;
extern const char* const FormsKeyPath;

// Writes every window except dialogs (QDialog): its normal bounds, state
// (0 normal, 1 maximised, 2 minimised), visibility and alpha; and the program
// path into the editor key. Answers false when a key could not be written.
bool SaveWindowLayout(const std::vector<QWidget*>& windows, const QString& programPath);

// Restores the windows that have a key; a value that is missing or out of
// range keeps the window's current setting. Nothing happens without the Forms
// key. The main window is never hidden by a stored visibility.
// Answers whether a stored layout was there.
bool RestoreWindowLayout(const std::vector<QWidget*>& windows, const QWidget* mainWindow);

// The first run's arrangement, when no layout is stored: the tool windows in
// a column beside the main window (further columns when one is full), inside
// the screen's available area, so none covers another or the main window
// where the screen has room. Their sizes stay.
void ArrangeToolWindows(const QWidget& mainWindow, const std::vector<QWidget*>& toolWindows);

}  // namespace nvui
