#include "XmlUtil.h"

#include <cstring>

#include <nv2/NV2PlugInTypes.h>

namespace nv::detail {

std::string DomNodeName(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_declaration: return "xml";
    default: return node.name();
    }
}

bool SingleTextValue(pugi::xml_node element, std::string& value) {
    pugi::xml_node first = element.first_child();
    if (!first || first.next_sibling() || !IsTextNode(first)) return false;
    value = first.value();
    return true;
}

bool ReadAttribute(pugi::xml_node element, const char* upperName, std::string& value) {
    bool found = false;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (SameTextAscii(a.name(), upperName)) {
            value = a.value();
            found = true;
        }
    }
    return found;
}

namespace {

template <bool Attribute>
void AppendEscaped(std::string& out, std::string_view text) {
    const char* specials = Attribute ? "&<>\"\t\n\r" : "&<>\r";
    size_t start = 0;
    for (;;) {
        size_t pos = text.find_first_of(specials, start);
        if (pos == std::string_view::npos) {
            out.append(text.data() + start, text.size() - start);
            return;
        }
        out.append(text.data() + start, pos - start);
        switch (text[pos]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        }
        start = pos + 1;
    }
}

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text) { AppendEscaped<false>(out, text); }
void AppendEscapedAttribute(std::string& out, std::string_view text) { AppendEscaped<true>(out, text); }

}  // namespace nv::detail
