// Colours of the graph's parameters: platform colour names ("clRed",
// compared ignoring case) or numbers, held as the platform's signed colour
// value where system colours are negative (0xFF000000 | index).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nvplatform/gdi.h>

namespace graph {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;

// A colour name, a layout's colour text "$RRGGBB" (red first), or another
// number as a platform value ("$FF", "0x00FF00", "255", "-16777201");
// empty when the text is neither.
std::optional<TColor> ColorFromText(std::string_view text);

// The COLORREF a colour paints with; system colours use a fixed scheme.
COLORREF ColorToRGB(TColor color);

}  // namespace graph
