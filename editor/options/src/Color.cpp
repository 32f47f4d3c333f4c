#include "nvoptions/Color.hpp"

#include <array>
#include <cstdio>

#include <nv2/NV2PlugInTypes.h>

namespace nv {
namespace {

struct NamedColor {
    TColor Value;
    const char* Name;
};

// The platform's named colours. A value listed twice (clLtGray, clDkGray) is
// named by its first entry, so those aliases are only ever read.
constexpr std::array<NamedColor, 54> kNamedColors{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
}};

// The classic desktop theme, as 0xRRGGBB, by system colour index.
constexpr std::array<uint32_t, 31> kSystemRgb{{
    0xC8C8C8,  // scroll bar
    0x000000,  // background
    0x99B4D1,  // active caption
    0xBFCDDB,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xF4F7FC,  // inactive border
    0xABABAB,  // application workspace
    0x3399FF,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x000000,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xFFFFE1,  // info background
    0x000000,  // (unused)
    0x0066CC,  // hot light
    0xB9D1EA,  // gradient active caption
    0xD7E4F2,  // gradient inactive caption
    0x3399FF,  // menu highlight
    0xF0F0F0,  // menu bar
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to 8 hexadecimal digits, nothing else.
std::optional<uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = value << 4 | uint32_t(d);
    }
    return value;
}

}  // namespace

std::string ColorToIdent(TColor color) {
    for (const auto& entry : kNamedColors)
        if (entry.Value == color) return entry.Name;
    return {};
}

std::optional<TColor> IdentToColor(std::string_view ident) {
    for (const auto& entry : kNamedColors)
        if (SameTextAscii(entry.Name, ident)) return entry.Value;
    return std::nullopt;
}

std::string ColorToNmlText(TColor color) {
    std::string ident = ColorToIdent(color);
    if (!ident.empty()) return ident.substr(2);
    uint32_t v = uint32_t(color);
    char buf[16];
    if (v >> 24) {
        // An unnamed colour with its top byte set has no $RRGGBB form; the
        // platform's own hexadecimal value reads back unchanged.
        std::snprintf(buf, sizeof buf, "$%08X", v);
    } else {
        std::snprintf(buf, sizeof buf, "$%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    return buf;
}

std::optional<TColor> TryNmlTextToColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '$') {
        std::string ident;
        if (text.size() < 2 || !SameTextAscii(text.substr(0, 2), "cl")) ident = "cl";
        ident += text;
        return IdentToColor(ident);
    }
    if (text.size() == 7) {
        auto rgb = ParseHex(text.substr(1));
        if (!rgb) return std::nullopt;
        return RGBColor(int(*rgb >> 16 & 0xFF), int(*rgb >> 8 & 0xFF), int(*rgb & 0xFF));
    }
    auto value = ParseHex(text.substr(1));
    if (!value) return std::nullopt;
    return TColor(*value);
}

TColor NmlTextToColor(std::string_view text) { return TryNmlTextToColor(text).value_or(clWhite); }

uint32_t ColorToRGB(TColor color) {
    uint32_t v = uint32_t(color);
    if ((v & 0xFF000000u) == 0xFF000000u) {
        uint32_t index = v & 0xFF;
        uint32_t rgb = index < kSystemRgb.size() ? kSystemRgb[index] : 0;
        return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }
    return v & 0xFFFFFF;
}

uint32_t ColorToArgb(TColor color) {
    uint32_t bgr = ColorToRGB(color);
    return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

}  // namespace nv
