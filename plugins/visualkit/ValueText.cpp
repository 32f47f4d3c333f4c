/*
 * Turns a sensor result into a TValue and formats numbers with fixed decimals and optional units
 * in steps of 1024. It composes the shown text from prefix, value and suffix, and picks the colour
 * a value's thresholds give it.
 */
#include "ValueText.h"

#include <charconv>
#include <cmath>

#include <nv2/NV2PlugInTypes.h>

namespace visualkit {

namespace {

constexpr int32_t kMaxDecimals = 10;
constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
constexpr size_t kUnitCount = sizeof kUnits / sizeof kUnits[0];

// Fixed notation with "." whatever the locale; "-0" shows as "0".
std::string Fixed(double value, int32_t decimals) {
    // Fixed notation of the largest double needs 309 integer digits plus sign, point and 10
    // decimals, which fits in this buffer.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    // Example: -0.004 with 2 decimals prints "-0.00", which is shown as "0.00".
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

// The number as that text shows it.
double Rounded(double value, int32_t decimals) {
    const std::string text = Fixed(value, decimals);
    double rounded = value;
    // If Fixed failed and returned an empty text, rounded keeps the unrounded value.
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

}  // namespace

TValue TValue::FromResult(uint8_t kind, const char* strValue, double numValue) {
    TValue v;
    if (kind == nv::rkNumber) {
        // A non-finite number, or a kind other than number or text, leaves the value as None.
        if (std::isfinite(numValue)) {
            v.Kind = Number;
            v.Numeric = numValue;
        }
    } else if (kind == nv::rkText) {
        v.Kind = Text;
        v.Str = strValue ? strValue : "";
        // Str stays what ValueText shows. Numeric is set only when the text reads as a number.
        v.Numeric = ParseNumber(v.Str);
    }
    return v;
}

std::string FormatNumber(double value, int32_t decimals, TScale scale) {
    if (!std::isfinite(value)) return {};
    // Decimals outside 0 to 10 are clamped, so -3 becomes 0.
    decimals = decimals < 0 ? 0 : decimals > kMaxDecimals ? kMaxDecimals : decimals;
    if (scale == TScale::None) return Fixed(value, decimals);
    const char* per = scale == TScale::Rate ? "/s" : "";
    // The unit is chosen from the magnitude, and the sign is put back when printing.
    const double magnitude = std::fabs(value);
    double scaled = magnitude;
    size_t unit = 0;
    // Whole bytes need no decimals; a unit is kept while its rounded number
    // stays below 1024 (1023.96 B is "1024 B" no more but "1.0 KiB").
    while (unit + 1 < kUnitCount) {
        // Example with 1 decimal: 1048575 B stays 1048575, so it is divided. 1023.999 KiB rounds
        // to 1024.0, so it is divided again. 0.999999 MiB rounds to 1.0, giving "1.0 MiB".
        if (Rounded(scaled, unit == 0 ? 0 : decimals) < 1024) break;
        scaled /= 1024;
        ++unit;
    }
    std::string text = Fixed(value < 0 ? -scaled : scaled, unit == 0 ? 0 : decimals);
    return text + " " + kUnits[unit] + per;
}

std::string ValueText(const TValue& value, const TValueFormat& format) {
    switch (value.Kind) {
    case TValue::None:
        return {};
    case TValue::Text:
        return format.Prefix + value.Str + format.Suffix;
    case TValue::Number:
        return format.Prefix + FormatNumber(*value.Numeric, format.Decimals, format.Scale) + format.Suffix;
    }
    return {};
}

TColor TThresholds::ColorFor(std::optional<double> value, TColor normal) const {
    if (!value) return normal;
    // Example with Warning 20 and Critical 10, which fall: 8 is critical, 15 is warning, 25 is
    // normal. Unless both thresholds are set, they rise.
    const bool falling = Warning && Critical && *Critical < *Warning;
    const auto reached = [&](double threshold) { return falling ? *value <= threshold : *value >= threshold; };
    if (Critical && reached(*Critical)) return CriticalColor;
    if (Warning && reached(*Warning)) return WarningColor;
    return normal;
}

}  // namespace visualkit
