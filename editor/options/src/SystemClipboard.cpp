/*
 * Holds the installed clipboard and message callback in a function-local static. SetClipboardText
 * and GetClipboardText go through whatever is installed, so before installing, or after installing
 * null, setting does nothing and getting finds no text.
 */
#include "nvoptions/SystemClipboard.hpp"

namespace nv {
namespace {

struct Installed {
    ISystemClipboard* Clipboard = nullptr;
    std::function<void(const std::string&)> ShowMessage;
};

Installed& State() {
    static Installed state;
    return state;
}

}  // namespace

void InstallSystemClipboard(ISystemClipboard* clipboard, std::function<void(const std::string&)> showMessage) {
    State().Clipboard = clipboard;
    State().ShowMessage = std::move(showMessage);
}

void SetClipboardText(const std::string& text) {
    if (ISystemClipboard* clipboard = State().Clipboard) clipboard->SetText(text);
}

std::string GetClipboardText() {
    std::optional<std::string> text;
    // With no clipboard installed, getting behaves as if the clipboard held no text: the message
    // is shown if a callback exists, and empty text is returned.
    if (ISystemClipboard* clipboard = State().Clipboard) text = clipboard->Text();
    if (text) return *text;
    if (State().ShowMessage) State().ShowMessage(kNoClipboardTextMessage);
    return {};
}

}  // namespace nv
