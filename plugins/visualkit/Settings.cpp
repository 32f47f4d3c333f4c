/*
 * Parses parameter texts into colours, choices, bounded integers, numbers, thresholds and fonts,
 * stripping spaces and tabs at both ends. The graph helpers do the number and colour conversion;
 * the functions here add ranges and reject values that cannot be used.
 */
#include "Settings.h"

#include <nv2/NV2PlugInTypes.h>

#include "GraphColors.h"
#include "GraphNumbers.h"

namespace visualkit {

namespace {

constexpr TColor clDefault = 0x20000000;
constexpr int32_t kMaxFontPoints = 200;

// Only spaces and tabs count as blanks here.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<TColor> ParseColor(std::string_view text, bool noneAllowed) {
    text = Trimmed(text);
    // The word "none" is recognised before the colour lookup and maps to clNone.
    if (nv::SameTextAscii(text, "none")) return noneAllowed ? std::optional<TColor>(clNone) : std::nullopt;
    const std::optional<TColor> color = graph::ColorFromText(text);
    // clDefault is rejected even though ColorFromText reads it.
    if (!color || *color == clDefault) return std::nullopt;
    if (*color == clNone && !noneAllowed) return std::nullopt;
    return color;
}

COLORREF ColorToRGB(TColor color) { return graph::ColorToRGB(color); }

std::optional<size_t> ParseChoice(std::string_view value, std::string_view choices) {
    value = Trimmed(value);
    const std::vector<std::string> list = nv::SplitChoices(choices);
    for (size_t i = 0; i < list.size(); ++i)
        if (nv::SameTextAscii(value, list[i])) return i;
    return std::nullopt;
}

std::optional<int32_t> ParseIntegerIn(std::string_view text, int32_t lo, int32_t hi) {
    const std::optional<int32_t> value = graph::ParseInteger(Trimmed(text));
    // Both bounds are inclusive: with 0 to 10, "10" gives 10 and "11" gives nothing.
    if (!value || *value < lo || *value > hi) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) { return graph::ParseDecimal(text); }

bool ParseThreshold(std::string_view text, std::optional<double>& threshold) {
    if (Trimmed(text).empty()) {
        threshold.reset();
        return true;
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value) return false;
    threshold = value;
    return true;
}

TFontSpec ParseFont(std::string_view text, const TFontSpec& fallback) {
    std::vector<std::string_view> parts;
    // The split always yields at least one part, even for empty text, so parts[0] below always
    // exists.
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(Trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                 : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    TFontSpec font = fallback;
    // The flags are cleared rather than taken from fallback, so missing or unusable flags mean
    // none.
    font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
    if (!parts[0].empty()) font.Face = std::string(parts[0]);
    if (parts.size() > 1)
        if (const std::optional<int32_t> points = ParseIntegerIn(parts[1], 1, kMaxFontPoints)) font.Points = *points;
    // Example: "Arial,12,0110" gives face Arial, 12 points, italic and underline. ",300,1" keeps
    // the fallback's face and size and sets no flags. Parts after the third are ignored.
    if (parts.size() > 2 && parts[2].size() == 4 && parts[2].find_first_not_of("01") == std::string_view::npos) {
        font.Bold = parts[2][0] == '1';
        font.Italic = parts[2][1] == '1';
        font.Underline = parts[2][2] == '1';
        font.StrikeOut = parts[2][3] == '1';
    }
    return font;
}

}  // namespace visualkit
