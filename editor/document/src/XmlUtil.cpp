/*
 * Escapes and re-ends text for the node writers. One scan copies runs of ordinary bytes and
 * replaces each byte its 256-entry table marks; a separate routine only rewrites line ends.
 */
#include "XmlUtil.h"

#include <cstring>

#include <nv2/NV2PlugInTypes.h>

namespace nv::detail {

namespace {

struct TSpecials {
    bool Text[256] = {};
    bool TextCrLf[256] = {};
    bool Attribute[256] = {};
    constexpr TSpecials() {
        // All three tables escape &, <, > and CR; the attribute table adds quote, tab and LF, and
        // the CR LF table adds LF so that it can be expanded.
        for (unsigned char c : {'&', '<', '>', '\r'}) Text[c] = TextCrLf[c] = Attribute[c] = true;
        for (unsigned char c : {'"', '\t', '\n'}) Attribute[c] = true;
        TextCrLf[static_cast<unsigned char>('\n')] = true;
    }
};
constexpr TSpecials kSpecials;

void AppendEscaped(std::string& out, std::string_view text, const bool* special) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!special[static_cast<unsigned char>(p[i])]) continue;
        out.append(p + start, i - start);
        switch (p[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        // Only the CR LF table sends LF here as a line end; the attribute table gets &#10;, and
        // the plain text table never marks LF.
        case '\n': out += special == kSpecials.TextCrLf ? "\r\n" : "&#10;"; break;
        case '\r': out += "&#13;"; break;
        }
        start = i + 1;
    }
    out.append(p + start, n - start);
}

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text, bool crLf) {
    AppendEscaped(out, text, crLf ? kSpecials.TextCrLf : kSpecials.Text);
}

void AppendLines(std::string& out, std::string_view text, bool crLf) {
    if (!crLf || text.find_first_of("\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // CR, LF and the pair CR LF each become one CR LF, so "a\r\nb\rc" gives "a\r\nb\r\nc",
            // while LF followed by CR gives two CR LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
}
void AppendEscapedAttribute(std::string& out, std::string_view text) {
    AppendEscaped(out, text, kSpecials.Attribute);
}

}  // namespace nv::detail
