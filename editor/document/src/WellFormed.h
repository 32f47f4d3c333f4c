// Well-formedness of XML 1.0 documents and the decoding of a file's bytes.
// The NML reader checks while it scans (XmlScanner.h); the DOM parser that
// other readers use is lenient (doubled attributes, "<" in values, text after
// the document element, illegal characters and names pass), so their text is
// checked first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nv::detail {

// The first fault of a text: its byte offset and what is wrong.
struct TXmlFault {
    size_t Offset = 0;
    std::string Message;
};

// The document's text in UTF-8: raw itself when it is UTF-8 (with or without
// byte-order mark) or a declared US-ASCII that holds only ASCII; otherwise
// UTF-16 with a byte-order mark or a declared ISO-8859-1 converted into
// converted, which the answer then views. Throws TXmlFault for an encoding
// that is not honoured or bytes that do not decode; its offset is then into
// the text the answer would have viewed (converted when converting).
std::string_view DecodeText(std::string_view raw, std::string& converted);

// Throws TXmlFault at the first place where text (UTF-8) is not a
// well-formed XML 1.0 document. A document type declaration with an internal
// subset is refused as well: its entities would change what the text means.
// A zero byte must follow the text (a std::string's data has one): it ends
// the scanning loops.
void CheckWellFormed(std::string_view text);

}  // namespace nv::detail
