// "Start at Login": an entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart) that starts the monitor on the layout when the
// desktop session begins. One entry per layout, named after it.
#pragma once

#include <filesystem>
#include <string>

namespace nvmon {

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
std::filesystem::path AutostartFolder();
// "nvmonitor-<layout's name, letters, digits, - and _ only>-<8 hex digits
// of the path's hash>.desktop" in the autostart folder.
std::filesystem::path AutostartEntry(const std::filesystem::path& canonicalLayout);
// The entry's text: a desktop entry whose Exec line quotes the program and
// the layout as the desktop entry format asks ("%" doubled, reserved
// characters inside double quotes with ", `, $ and \ escaped). Empty when a
// path holds a character an Exec line cannot carry (a control character).
std::string AutostartEntryText(const std::filesystem::path& program, const std::filesystem::path& canonicalLayout);

bool StartsAtLogin(const std::filesystem::path& canonicalLayout);
// Writes or removes the entry. False with the reason when that fails.
bool SetStartAtLogin(const std::filesystem::path& canonicalLayout, const std::filesystem::path& program, bool on,
                     std::string* error);

}  // namespace nvmon
