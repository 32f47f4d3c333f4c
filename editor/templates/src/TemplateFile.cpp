// The template file format: written line by line, read as XML for its
// information and as lines for its body.
#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>

#include "nvtemplates/Template.hpp"

namespace nv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Decodes the code point at text[i] and moves i past it; a byte that does
// not start a valid sequence gives U+FFFD and moves one byte.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto b0 = uint8_t(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07, min = 0x10000;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = uint8_t(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// An attribute value as XML text: markup characters and line breaks as
// references, characters XML 1.0 cannot hold left out, broken UTF-8 as
// U+FFFD.
std::string EscapeAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        const uint32_t cp = NextCodePoint(value, i);
        switch (cp) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        if (cp < 0x20 || cp == 0xFFFE || cp == 0xFFFF) continue;
        AppendUtf8(out, cp);
    }
    return out;
}

// The file's lines, split at LF with a CR before it dropped (also a file
// edited by hand with other line ends reads).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

}  // namespace

std::string WriteTemplateText(const TTemplate& entry) {
    const TTemplateInformation& info = entry.Information;
    std::string out;
    out.reserve(entry.ActualNML.size() + 512);
    auto line = [&out](std::string_view text) {
        out += text;
        out += kCrLf;
    };
    line("<VorlettEdReposFile>");
    line("  <Information creator=\"" + EscapeAttribute(info.Creator) + "\" email=\"" + EscapeAttribute(info.Email) +
         "\" screenname=\"" + EscapeAttribute(info.ScreenName) + "\" creationdate=\"" +
         EscapeAttribute(info.CreationDate) + "\" nmltype=\"" + EscapeAttribute(info.NmlType) + "\"/>");
    line("  <Required>");
    for (const std::string& id : entry.Required.Visual) line("    <Visual guid=\"" + EscapeAttribute(id) + "\"/>");
    for (const std::string& id : entry.Required.General) line("    <General guid=\"" + EscapeAttribute(id) + "\"/>");
    line("  </Required>");
    line("  <ActualNML>");
    // The body already ends its last line; one more line end would add an
    // empty line at every save.
    out += entry.ActualNML;
    if (!entry.ActualNML.empty() && entry.ActualNML.back() != '\n') out += kCrLf;
    line("  </ActualNML>");
    line("</VorlettEdReposFile>");
    return out;
}

TTemplate ReadTemplateText(std::string_view text, const std::string& fileName) {
    TTemplate entry;
    entry.FileName = fileName;
    TNmlDocument document;
    try {
        document.LoadText(text);
    } catch (const ENmlSyntaxError& e) {
        throw ETemplateError("The template " + fileName + " is not well-formed XML: " + e.ParserMessage());
    }
    pugi::xml_node root = document.DocumentElement();
    if (!root) throw ETemplateError("The template " + fileName + " has no root element.");

    if (pugi::xml_node info = root.child("Information")) {
        entry.Information.Creator = info.attribute("creator").value();
        entry.Information.Email = info.attribute("email").value();
        entry.Information.CreationDate = info.attribute("creationdate").value();
        entry.Information.ScreenName = info.attribute("screenname").value();
        entry.Information.NmlType = info.attribute("nmltype").value();
    }
    if (pugi::xml_node required = root.child("Required")) {
        for (pugi::xml_node child : required.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string name = UpperCaseAscii(child.name());
            if (name == "GENERAL") entry.Required.General.emplace_back(child.attribute("guid").value());
            else if (name == "VISUAL") entry.Required.Visual.emplace_back(child.attribute("guid").value());
        }
    }

    // The body: the lines between the first start marker and the last end
    // marker, each exactly indented by two spaces.
    const std::vector<std::string_view> lines = Lines(text);
    size_t first = 0, last = lines.size();
    while (first < lines.size() && UpperCaseAscii(lines[first]) != "  <ACTUALNML>") ++first;
    while (last > first + 1 && UpperCaseAscii(lines[last - 1]) != "  </ACTUALNML>") --last;
    if (first >= lines.size() || last <= first + 1)
        throw ETemplateError("The template " + fileName + " has no \"  <ActualNML>\" and \"  </ActualNML>\" lines.");
    for (size_t i = first + 1; i + 1 < last; ++i) {
        entry.ActualNML += lines[i];
        entry.ActualNML += kCrLf;
    }
    try {
        TNmlDocument body;
        body.LoadText("<nml>" + entry.ActualNML + "</nml>");
    } catch (const ENmlSyntaxError& e) {
        throw ETemplateError("The template " + fileName + " holds NML that is not well-formed: " + e.ParserMessage());
    }
    return entry;
}

}  // namespace nv
