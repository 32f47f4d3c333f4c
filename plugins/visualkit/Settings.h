// Reading the parameter values of a visual object. Each reader answers
// nothing for a value it cannot use, so the caller falls back to the
// parameter's default: a bad value never fails a paint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nvplatform/gdi.h>

namespace visualkit {

// A colour as the platform's signed value (system colours negative), as the
// Graph keeps its colours.
using TColor = int32_t;
// "clNone": nothing is painted (the form shows through).
constexpr TColor clNone = 0x1FFFFFFF;

// A colour name ("clRed", any case), "$RRGGBB" or a number. "clDefault" and
// anything else unusable answer nothing; "clNone" (or "none") only when
// noneAllowed.
std::optional<TColor> ParseColor(std::string_view text, bool noneAllowed);
// The COLORREF a colour paints with (system colours in a fixed scheme).
COLORREF ColorToRGB(TColor color);

// Index of the value among pick-list choices "A|B|C", ignoring case and
// blanks around the value.
std::optional<size_t> ParseChoice(std::string_view value, std::string_view choices);

// A whole number from lo to hi (blanks around it allowed).
std::optional<int32_t> ParseIntegerIn(std::string_view text, int32_t lo, int32_t hi);

// A finite decimal number with "." or the user's decimal separator.
std::optional<double> ParseNumber(std::string_view text);

// A threshold: empty means none (the optional is then empty), a number sets
// it; answers false for anything else.
bool ParseThreshold(std::string_view text, std::optional<double>& threshold);

// A font as the editor's font dialog writes it: name, size in points and
// four flags (bold, italic, underline, strike-out) joined by ",", as in
// "DejaVu Sans,10,1000". A face that is not installed is replaced by the
// platform's closest one (its default sans-serif face) when drawing.
struct TFontSpec {
    std::string Face = "DejaVu Sans";
    int32_t Points = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontSpec&) const = default;
};
// Each part that is missing or unusable is the fallback's: an empty name, a
// size that is not 1 to 200; flags that are not four 0s and 1s mean none, as
// the editor's dialog reads them.
TFontSpec ParseFont(std::string_view text, const TFontSpec& fallback);

}  // namespace visualkit
