// Where the plug-in hosts send the message boxes they show (version refusals,
// "Nothing to setup"). The user interface shows them modally; tests record them.
#pragma once

#include <string>

namespace nv {

class IMessageSink {
public:
    virtual void Warning(const std::string& text) = 0;
    virtual void Error(const std::string& text) = 0;
    virtual void Information(const std::string& text) = 0;

protected:
    ~IMessageSink() = default;
};

}  // namespace nv
