// One thing wrong with a layout and where it is.
#pragma once

#include <string>
#include <string_view>

namespace nv {

enum class TSeverity {
    // The layout does not work as written: the editor refuses it, or a part
    // of it shows or polls nothing.
    Error,
    // The layout works, but something in it is ignored, repaired or dropped.
    Warning,
};

// "error" or "warning".
const char* SeverityName(TSeverity severity);

struct TProblem {
    int Line = 1;    // 1-based
    int Column = 1;  // 1-based, in characters
    TSeverity Severity = TSeverity::Error;
    std::string Message;
};

// A value of the layout as a message quotes it: in double quotes, control
// characters written as escapes (\n, \t, \x01), cut after 60 characters.
std::string QuoteValue(std::string_view value);

}  // namespace nv
