// Helpers shared by the readers and writers of the node classes.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace nv::detail {

// The DOM name of a node as the W3C DOM gives it (#text, #comment,
// #cdata-section, #document; the element's or instruction's own name).
std::string DomNodeName(pugi::xml_node node);
// The same into name, reusing its buffer.
void AssignDomNodeName(pugi::xml_node node, std::string& name);

// True for the character data of a text node or a CDATA section.
inline bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// When the element has exactly one child node and it is text, stores its
// value and answers true.
bool SingleTextValue(pugi::xml_node element, std::string& value);

// True when the zero-terminated name equals upper (upper-case ASCII)
// ignoring case.
inline bool EqualsUpperZ(const char* name, const char* upper) {
    for (;; ++name, ++upper) {
        char c = *name;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != *upper) return false;
        if (!c) return true;
    }
}

// The value of the attribute whose name in upper case is upperName; when the
// element spells it twice, the last one wins. False when absent.
bool ReadAttribute(pugi::xml_node element, const char* upperName, std::string& value);

// Appends text as element content: &, < and > as references, CR as &#13;
// so that it survives the line-end normalisation of writing and reading.
// With crLf each line feed is written as CR LF.
void AppendEscapedText(std::string& out, std::string_view text, bool crLf = false);
// Appends text unchanged, or with every line end made CR LF.
void AppendLines(std::string& out, std::string_view text, bool crLf);
// Appends text as a double-quoted attribute value: also " and the white-space
// characters that reading would turn into blanks.
void AppendEscapedAttribute(std::string& out, std::string_view text);

inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace nv::detail
