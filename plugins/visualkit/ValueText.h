// A sensor's value as the visuals show it: the result they were given, the
// number it stands for, its text with decimals and units, and the colour its
// thresholds give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Settings.h"

namespace visualkit {

// The latest result: a number, a text (which may read as a number), or
// nothing to show (a result of the third kind, or a number that is not finite).
struct TValue {
    enum TKind { None, Number, Text } Kind = None;
    std::string Str;                // the text of a text result
    std::optional<double> Numeric;  // the number, also of a text that reads as one

    static TValue FromResult(uint8_t kind, const char* strValue, double numValue);
};

// Automatic units: none, bytes ("1.2 GiB") or bytes per second ("340 KiB/s"),
// in steps of 1024.
enum class TScale { None, Bytes, Rate };
inline constexpr const char* kScaleChoices = "NONE|BYTES|RATE";

// The number with `decimals` digits after the "." (0 to 10), in the scale's
// unit: the largest unit below 1024 after rounding; whole bytes show no
// decimals. Independent of the user's locale, so layouts look alike everywhere.
std::string FormatNumber(double value, int32_t decimals, TScale scale);

// What a value text shows: prefix, the number formatted (or a text result
// as it is), suffix. A value of nothing shows nothing at all.
struct TValueFormat {
    std::string Prefix;
    std::string Suffix;
    int32_t Decimals = 0;
    TScale Scale = TScale::None;
};
std::string ValueText(const TValue& value, const TValueFormat& format);

// Warning and critical thresholds with their colours. They rise (a value at
// or above a threshold takes its colour) unless the critical threshold lies
// below the warning one: then they fall (at or below).
struct TThresholds {
    std::optional<double> Warning;
    std::optional<double> Critical;
    TColor WarningColor = 0x00FFFF;   // clYellow
    TColor CriticalColor = 0x0000FF;  // clRed

    // The colour of a value: critical before warning before `normal`.
    TColor ColorFor(std::optional<double> value, TColor normal) const;
};

}  // namespace visualkit
