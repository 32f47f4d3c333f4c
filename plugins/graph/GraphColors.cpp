/*
 * Turns colour parameter text into the platform's signed colour value, and that value into the
 * COLORREF a paint uses. Names are looked up first, then the two number forms. System colours
 * carry their index in the low byte and are painted from a fixed table by that index.
 */
#include "GraphColors.h"

#include <nv2/NV2PlugInTypes.h>

#include "GraphNumbers.h"

namespace graph {

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};

// The high byte that marks a system colour; OR-ed with an index, it makes a negative TColor.
constexpr TColor kSystem = static_cast<TColor>(0xFF000000u);

// The platform's colour names: the sixteen standard colours and their
// companions, then the system colours by index.
constexpr NamedColor kNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystem | 0},
    {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},
    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},
    {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},
    {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},
    {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},
    {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},
    {"clHotLight", kSystem | 26},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clMenuHighlight", kSystem | 29},
    {"clMenuBar", kSystem | 30},
};

// A fixed light scheme for the system colours, by index (COLORREF values).
constexpr COLORREF kSystemScheme[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

}  // namespace

std::optional<TColor> ColorFromText(std::string_view text) {
    for (const auto& named : kNames)
        if (nv::SameTextAscii(text, named.name)) return named.color;
    // "$" and six digits is a layout's colour text, red first, as the
    // editor's colour dialog writes it; any other number is a platform
    // value (blue in the high byte).
    if (text.size() == 7 && text[0] == '$') {
        // The $ stays in the text so ParseInteger reads it as hexadecimal. Red then moves from the
        // high byte to the low one: "$FF0000" parses to 0xFF0000 and returns 0x0000FF.
        if (const auto rgb = ParseInteger(text); rgb && *rgb >= 0)
            return ((*rgb >> 16) & 0xFF) | (*rgb & 0x00FF00) | ((*rgb & 0xFF) << 16);
    }
    // Any other text, including a seven-character "$" text that did not parse, is read as a plain
    // platform value with blue in the high byte; text that is no number gives an empty result.
    return ParseInteger(text);
}

COLORREF ColorToRGB(TColor color) {
    // Only system colours are negative. Their low byte indexes kSystemScheme, and an index past
    // its end paints 0.
    if (color < 0) {
        const auto index = static_cast<size_t>(color & 0xFF);
        return index < sizeof kSystemScheme / sizeof kSystemScheme[0] ? kSystemScheme[index] : 0;
    }
    // Other values keep only their low three bytes, so the bits above are dropped: clNone paints
    // 0xFFFFFF and clDefault paints 0.
    return static_cast<COLORREF>(color) & 0x00FFFFFFu;
}

}  // namespace graph
