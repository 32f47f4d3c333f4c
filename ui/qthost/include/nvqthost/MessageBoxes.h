// The editor's four kinds of modal message box, shown with QMessageBox.
// Tests run without a display: they install an answerer that replies in place
// of the user and records what was asked.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace nvui {

// Plain: a box without an icon, titled with the program name.
enum class MsgKind { Error, Warning, Information, Confirmation, Plain };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Replies to a box instead of the user; gets the box's exact text.
using MessageAnswerer = std::function<MsgAnswer(MsgKind, const std::string& text, MsgButtons)>;

// Shows a modal box (UTF-8 text; CR LF shows as one line break) and returns the
// button pressed. Closing a box with Esc or the title bar counts as its last
// button (Cancel, No or Ok).
MsgAnswer ShowMessage(MsgKind kind, const std::string& text, MsgButtons buttons);

inline void ShowError(const std::string& text) { ShowMessage(MsgKind::Error, text, MsgButtons::Ok); }
inline void ShowWarning(const std::string& text) { ShowMessage(MsgKind::Warning, text, MsgButtons::Ok); }
inline void ShowInformation(const std::string& text) { ShowMessage(MsgKind::Information, text, MsgButtons::Ok); }
inline MsgAnswer AskYesNo(const std::string& text) {
    return ShowMessage(MsgKind::Confirmation, text, MsgButtons::YesNo);
}
inline MsgAnswer AskYesNoCancel(const std::string& text) {
    return ShowMessage(MsgKind::Confirmation, text, MsgButtons::YesNoCancel);
}

// Installs an answerer for as long as the object lives; the previous one (or
// the real boxes) comes back afterwards.
class ScopedMessageAnswerer {
public:
    explicit ScopedMessageAnswerer(MessageAnswerer answerer);
    ~ScopedMessageAnswerer();
    ScopedMessageAnswerer(const ScopedMessageAnswerer&) = delete;
    ScopedMessageAnswerer& operator=(const ScopedMessageAnswerer&) = delete;

private:
    MessageAnswerer previous_;
};

}  // namespace nvui
