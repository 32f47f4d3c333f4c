// The one global report for failures that no command handled: an error box,
// after which the program goes on with its message loop.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace nvui {

// "Your NML config contains a syntax error..." for XML parse errors, else
// "Error: <kind>\r\nMessage: <text>".
std::string ExceptionReportText(const std::string& kindName, const std::string& message,
                                bool isXmlParseError);

// Text for a caught failure: the kind name of nv::Exception subclasses, the
// C++ type name of other std::exception, "Unknown" for anything else.
std::string ExceptionReportText(std::exception_ptr failure);

// Shows the report for a caught failure as an error box.
void ReportException(std::exception_ptr failure);

// Runs a command; a failure goes to the report instead of unwinding through
// the toolkit. Answers whether the command finished without one.
template <typename F>
bool RunGuarded(F&& command) {
    try {
        std::forward<F>(command)();
        return true;
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

}  // namespace nvui
