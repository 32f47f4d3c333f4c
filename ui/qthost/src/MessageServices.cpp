/*
 * Adapts the model's message interface to the Qt message boxes: each notice becomes one box of the
 * matching kind, and Confirm maps the box's answer onto nv::TConfirmResult.
 */
#include "nvqthost/MessageServices.h"

#include "nvqthost/MessageBoxes.h"

namespace nvui {

void TMessageBoxes::Error(const std::string& text) { ShowError(text); }
void TMessageBoxes::Warning(const std::string& text) { ShowWarning(text); }
void TMessageBoxes::Information(const std::string& text) { ShowInformation(text); }
void TMessageBoxes::Message(const std::string& text) { ShowMessage(MsgKind::Plain, text, MsgButtons::Ok); }

// Any answer other than Yes or Cancel maps to No, including a fallback answer from ShowMessage.
nv::TConfirmResult TMessageBoxes::Confirm(const std::string& text, bool withCancel) {
    switch (withCancel ? AskYesNoCancel(text) : AskYesNo(text)) {
    case MsgAnswer::Yes: return nv::TConfirmResult::Yes;
    case MsgAnswer::Cancel: return nv::TConfirmResult::Cancel;
    default: return nv::TConfirmResult::No;
    }
}

}  // namespace nvui
