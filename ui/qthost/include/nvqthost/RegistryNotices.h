// A registry file the platform had to set aside (or could not read) changes
// what the program finds: options, recent files, installed plug-ins. The
// user hears it once, in a window, with what was set aside and where.
#pragma once

#include <string>
#include <vector>

namespace nvui {

// The text shown for the registry's notices; empty for none.
std::string RegistryNoticesText(const std::vector<std::string>& notices);

// Takes the registry's notices and shows them in one warning box; nothing
// when there are none. Answers whether a box was shown.
bool ShowRegistryNotices();

}  // namespace nvui
