// The message boxes the core asks for (document nodes, plug-in hosts), shown
// through the editor's modal boxes.
#pragma once

#include <nvdoc/Services.h>
#include <nvplugins/MessageSink.h>

namespace nvui {

class TMessageBoxes final : public nv::IMessageBoxes, public nv::IMessageSink {
public:
    void Error(const std::string& text) override;
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    void Message(const std::string& text) override;
    nv::TConfirmResult Confirm(const std::string& text, bool withCancel) override;
};

}  // namespace nvui
