/*
 * Turns a caught exception into the text the user sees and shows it in an error box. NML syntax
 * errors get their own wording around the parser's message; every other failure shows a kind name
 * and a message, with CRLF line breaks.
 */
#include "nvqthost/ExceptionReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "nv2/Exception.h"
#include "nvdoc/Errors.h"
#include "nvqthost/MessageBoxes.h"

namespace nvui {
namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it is released with std::free; on failure
    // status is nonzero and the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string ExceptionReportText(const std::string& kindName, const std::string& message,
                                bool isXmlParseError) {
    if (isXmlParseError) {
        return "Your NML config contains a syntax error.\r\n\r\n"
               "The XML Engine provided this information:\r\n" +
               message + "\r\n\r\nLoading Aborted.";
    }
    return "Error: " + kindName + "\r\nMessage: " + message;
}

std::string ExceptionReportText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const nv::ENmlSyntaxError& e) {
        return ExceptionReportText(e.kindName(), e.ParserMessage(), true);
    } catch (const nv::Exception& e) {
        return ExceptionReportText(e.kindName(), e.message(), false);
    } catch (const std::exception& e) {
        return ExceptionReportText(demangled(typeid(e)), e.what(), false);
    } catch (...) {
        return ExceptionReportText("Unknown", "An unknown failure occurred.", false);
    }
}

void ReportException(std::exception_ptr failure) {
    // An empty exception_ptr shows nothing.
    if (!failure) return;
    ShowError(ExceptionReportText(failure));
}

}  // namespace nvui
