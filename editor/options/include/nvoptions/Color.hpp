// Colours as the platform keeps them, and their text form in NML and in the
// default-value files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

// A platform colour: low byte red, then green, then blue (0x00BBGGRR). System
// colours have the top byte 0xFF and the low byte the system colour index.
// (The document model declares the same alias.)
using TColor = uint32_t;

constexpr TColor MakeSystemColor(int index) { return TColor(0xFF000000u | uint32_t(index)); }
constexpr TColor RGBColor(int r, int g, int b) { return TColor(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = MakeSystemColor(0);
constexpr TColor clBackground = MakeSystemColor(1);
constexpr TColor clActiveCaption = MakeSystemColor(2);
constexpr TColor clInactiveCaption = MakeSystemColor(3);
constexpr TColor clMenu = MakeSystemColor(4);
constexpr TColor clWindow = MakeSystemColor(5);
constexpr TColor clWindowFrame = MakeSystemColor(6);
constexpr TColor clMenuText = MakeSystemColor(7);
constexpr TColor clWindowText = MakeSystemColor(8);
constexpr TColor clCaptionText = MakeSystemColor(9);
constexpr TColor clActiveBorder = MakeSystemColor(10);
constexpr TColor clInactiveBorder = MakeSystemColor(11);
constexpr TColor clAppWorkSpace = MakeSystemColor(12);
constexpr TColor clHighlight = MakeSystemColor(13);
constexpr TColor clHighlightText = MakeSystemColor(14);
constexpr TColor clBtnFace = MakeSystemColor(15);
constexpr TColor clBtnShadow = MakeSystemColor(16);
constexpr TColor clGrayText = MakeSystemColor(17);
constexpr TColor clBtnText = MakeSystemColor(18);
constexpr TColor clInactiveCaptionText = MakeSystemColor(19);
constexpr TColor clBtnHighlight = MakeSystemColor(20);
constexpr TColor cl3DDkShadow = MakeSystemColor(21);
constexpr TColor cl3DLight = MakeSystemColor(22);
constexpr TColor clInfoText = MakeSystemColor(23);
constexpr TColor clInfoBk = MakeSystemColor(24);
constexpr TColor clHotLight = MakeSystemColor(26);
constexpr TColor clGradientActiveCaption = MakeSystemColor(27);
constexpr TColor clGradientInactiveCaption = MakeSystemColor(28);
constexpr TColor clMenuHighlight = MakeSystemColor(29);
constexpr TColor clMenuBar = MakeSystemColor(30);

// The platform name of a colour ("clRed"), empty when it has none.
std::string ColorToIdent(TColor color);
// The colour of a platform name, ignoring letter case ("CLRED" works too).
std::optional<TColor> IdentToColor(std::string_view ident);

// "Red", "BtnFace" for named colours, "$RRGGBB" otherwise.
std::string ColorToNmlText(TColor color);
// The inverse; empty or unreadable text gives clWhite.
TColor NmlTextToColor(std::string_view text);
// The same, answering nothing for empty or unreadable text.
std::optional<TColor> TryNmlTextToColor(std::string_view text);

// The colour to paint with, 0x00BBGGRR: system colours become the classic
// desktop theme's values, everything else keeps its low 24 bits.
uint32_t ColorToRGB(TColor color);
// 0xFFRRGGBB for 32-bit ARGB pixel buffers.
uint32_t ColorToArgb(TColor color);

}  // namespace nv
