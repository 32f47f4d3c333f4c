// The system clipboard as the core sees it, on the application's QClipboard:
// NML copied in the editor pastes as text into any other program and back.
#pragma once

#include <QString>
#include <nvoptions/SystemClipboard.hpp>

namespace nvui {

class TQtSystemClipboard final : public nv::ISystemClipboard {
public:
    bool SetText(const std::string& text) override;
    std::optional<std::string> Text() override;
};

// Whether text from the clipboard looks like an NML fragment ("<nml" first,
// ignoring case and leading white space), so Paste can take it.
bool LooksLikeNml(const QString& text);

}  // namespace nvui
