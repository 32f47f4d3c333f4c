// Plain text on the system clipboard. The core only knows this interface; the
// user interface installs the real clipboard at start-up and tests a fake.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nv {

inline constexpr const char* kNoClipboardTextMessage = "There is no text in the Clipboard!";

class ISystemClipboard {
public:
    virtual ~ISystemClipboard() = default;
    // Replaces the clipboard's content with plain text; false when the
    // clipboard cannot be opened or the text cannot be stored.
    virtual bool SetText(const std::string& text) = 0;
    // The plain text on the clipboard, or nothing when it holds none.
    virtual std::optional<std::string> Text() = 0;
};

// Neither is owned; null uninstalls. showMessage shows a plain message box.
void InstallSystemClipboard(ISystemClipboard* clipboard, std::function<void(const std::string&)> showMessage);

// Puts the text on the clipboard; failures are silent.
void SetClipboardText(const std::string& text);
// The clipboard's plain text; without one, shows "There is no text in the
// Clipboard!" and answers empty text.
std::string GetClipboardText();

}  // namespace nv
