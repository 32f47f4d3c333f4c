/*
 * Builds the message of an NML syntax error by wrapping the parser's text in a fixed report; the
 * exception also keeps the bare parser text.
 */
#include "nvdoc/Errors.h"

namespace nv {

std::string SyntaxErrorReport(const std::string& parserMessage) {
    return "Your NML config contains a syntax error.\r\n\r\nThe XML Engine provided this information:\r\n" +
           parserMessage + "\r\n\r\nLoading Aborted.";
}

ENmlSyntaxError::ENmlSyntaxError(const std::string& parserMessage)
    : Exception(SyntaxErrorReport(parserMessage)), parserMessage_(parserMessage) {}

}  // namespace nv
