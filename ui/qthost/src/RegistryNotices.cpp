/*
 * Turns the notices the settings registry collected into one warning text and shows it.
 * RegistryNoticesText separates the notices with blank CRLF lines and closes with what their loss
 * means. ShowRegistryNotices reports whether it showed a box.
 */
#include "nvqthost/RegistryNotices.h"

#include <nvplatform/Registry.hpp>

#include "nvqthost/MessageBoxes.h"

namespace nvui {

std::string RegistryNoticesText(const std::vector<std::string>& notices) {
    // No notices give an empty text, which ShowRegistryNotices reads as nothing to show.
    if (notices.empty()) return {};
    std::string text = "The settings could not all be read:";
    for (const std::string& notice : notices) text += "\r\n\r\n" + notice;
    return text +
           "\r\n\r\nWhat the file held (options, recent files, the list of installed plug-ins) is not used until it "
           "is repaired or put back. Plug-ins can be registered again with \"nvplugin install\".";
}

bool ShowRegistryNotices() {
    const std::string text = RegistryNoticesText(nv::TakeRegistryNotices());
    if (text.empty()) return false;
    ShowWarning(text);
    return true;
}

}  // namespace nvui
