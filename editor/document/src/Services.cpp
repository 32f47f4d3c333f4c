/*
 * Supplies fallbacks for a TDocumentContext that lacks a service. Without a colour parser, a
 * form-default source, options or a message sink, its methods use a built-in colour table,
 * built-in form defaults, a two-space indent or standard error.
 */
#include "nvdoc/Services.h"

#include <iostream>

#include "nvdoc/Conversions.h"

namespace nv {

namespace {

struct TNamedColor {
    const char* Name;
    TColor Value;
};

// The basic colour names of the platform (0x00BBGGRR) and a few system colours.
constexpr TNamedColor kNamedColors[] = {
    {"BLACK", 0x000000},      {"MAROON", 0x000080},     {"GREEN", 0x008000},      {"OLIVE", 0x008080},
    {"NAVY", 0x800000},       {"PURPLE", 0x800080},     {"TEAL", 0x808000},       {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0},     {"RED", 0x0000FF},        {"LIME", 0x00FF00},       {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},       {"FUCHSIA", 0xFF00FF},    {"AQUA", 0xFFFF00},       {"WHITE", 0xFFFFFF},
    {"MONEYGREEN", 0xC0DCC0}, {"SKYBLUE", 0xF0CAA6},    {"CREAM", 0xF0FBFF},      {"MEDGRAY", 0xA4A0A0},
    {"LTGRAY", 0xC0C0C0},     {"DKGRAY", 0x808080},     {"NONE", 0x1FFFFFFF},     {"DEFAULT", 0x20000000},
    {"BTNFACE", 0xFF00000F},  {"WINDOW", 0xFF000005},   {"WINDOWTEXT", 0xFF000008},
};

constexpr TColor kWhite = 0xFFFFFF;

}  // namespace

// Empty text and anything unrecognised give white. Text starting with '$' is read as a number. At
// seven characters its outer bytes are swapped, so text that parses to 0x123456 yields 0x563412;
// other lengths keep the parsed value. Names match case-insensitively with an optional CL prefix,
// so "clRed" finds RED.
TColor FallbackNmlTextToColor(std::string_view text) {
    if (text.empty()) return kWhite;
    if (text[0] == '$') {
        int v = 0;
        if (text.size() == 7) {
            // $RRGGBB into the platform's blue-green-red order.
            if (!TryStrToInt(text, v)) return kWhite;
            uint32_t rgb = uint32_t(v);
            return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        }
        return TryStrToInt(text, v) ? TColor(uint32_t(v)) : kWhite;
    }
    std::string name = UpperCaseAscii(text);
    // The size check keeps a bare "CL" from being reduced to an empty name.
    if (name.size() > 2 && name.compare(0, 2, "CL") == 0) name.erase(0, 2);
    for (const auto& c : kNamedColors)
        if (name == c.Name) return c.Value;
    return kWhite;
}

// Looks the name up case-insensitively in a fixed table; an unknown name gives an empty string.
std::string BuiltInFormDefault(const std::string& name) {
    static const TDefaultParam kDefaults[] = {
        {"Name", "MyForm"},          {"Alpha", "255"},          {"Color", "clBtnFace"},
        {"WindowMode", "Normal"},    {"Show", "Yes"},           {"Transparent", "No"},
        {"TransparentColor", "clnone"},
    };
    for (const auto& d : kDefaults)
        if (SameTextAscii(d.Name, name)) return d.Value;
    return std::string();
}

std::string TDocumentContext::IndentUnit() const { return Options ? Options->NMLIndent() : std::string("  "); }

TColor TDocumentContext::TextToColor(std::string_view text) const {
    return NmlTextToColor ? NmlTextToColor(text) : FallbackNmlTextToColor(text);
}

std::string TDocumentContext::FormDefault(const std::string& name) const {
    return FormEditorSupport ? FormEditorSupport->GetDefault(name) : BuiltInFormDefault(name);
}

// Without a message sink, errors and messages are written to standard error with a newline, so a
// run without a user interface still shows them.
void TDocumentContext::ShowError(const std::string& text) const {
    if (Messages)
        Messages->Error(text);
    else
        std::cerr << text << '\n';
}

void TDocumentContext::ShowMessage(const std::string& text) const {
    if (Messages)
        Messages->Message(text);
    else
        std::cerr << text << '\n';
}

}  // namespace nv
