// Well-formedness of XML 1.0 documents, checked before the DOM parser builds
// its tree: the parser itself is lenient (doubled attributes, "<" in values,
// text after the document element, illegal characters and names pass).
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

// Fills utf8 with the document's text in UTF-8: UTF-8 (with or without
// byte-order mark) is copied, UTF-16 with a byte-order mark and a declared
// ISO-8859-1 are converted, a declared US-ASCII is checked. Throws TXmlFault
// for an encoding that is not honoured or bytes that do not decode; its
// offset is then into what utf8 holds.
void DecodeToUtf8(std::string_view raw, std::string& utf8);

// Throws TXmlFault at the first place where text (UTF-8) is not a
// well-formed XML 1.0 document. A document type declaration with an internal
// subset is refused as well: its entities would change what the text means.
// The string's terminating zero ends the scanning loops.
void CheckWellFormed(const std::string& text);

}  // namespace nv::detail
