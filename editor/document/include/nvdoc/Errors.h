// Exceptions raised by the document model.
#pragma once

#include <string>

#include <nv2/Exception.h>

namespace nv {

// An inconsistency of the node model (a visual without a form, a plug-in list
// that cannot name a class identifier, ...).
class EDocumentError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EDocumentError"; }
};

// A text that should hold a number does not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EConvertError"; }
};

// A file could not be read or written; the message names the file and the cause.
class EFileError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EFileError"; }
};

// The text is not well-formed XML. what() is the whole report the editor
// shows ("Your NML config contains a syntax error. ..."); ParserMessage() is
// the parser's own message with line and column.
class ENmlSyntaxError : public Exception {
public:
    explicit ENmlSyntaxError(const std::string& parserMessage);
    const char* kindName() const noexcept override { return "ENmlSyntaxError"; }
    const std::string& ParserMessage() const { return parserMessage_; }
    // Line and column (1-based) of the failure, 0 when unknown.
    int Line = 0;
    int Column = 0;

private:
    std::string parserMessage_;
};

// "Your NML config contains a syntax error.\r\n\r\nThe XML Engine provided
// this information:\r\n" + message + "\r\n\r\nLoading Aborted."
std::string SyntaxErrorReport(const std::string& parserMessage);

}  // namespace nv
