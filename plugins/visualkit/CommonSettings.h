// Parameters every visual of this kit has alike: the value text's prefix,
// suffix, decimals and units, and the warning and critical thresholds with
// their colours. Each visual lists the descriptions below in its tables and
// passes their values to the Apply functions.
#pragma once

#include <optional>
#include <string>

#include <nv2/NV2PlugInTypes.h>

#include "ValueText.h"
#include "VisualPlugIn.h"

namespace visualkit {

inline constexpr TParameter kPrefixParameter{"Prefix", "", "Text shown before the value", nv::vekFreeText, ""};
inline constexpr TParameter kSuffixParameter{"Suffix", "", "Text shown after the value, such as a unit",
                                             nv::vekFreeText, ""};
inline constexpr TParameter kDecimalParameter{"Decimal", "0", "Digits after the decimal point of a number (0 to 10)",
                                              nv::vekIntegerRange, "0|10"};
inline constexpr TParameter kScaleParameter{
    "Scale", "None",
    "Units of a number: None, Bytes (shown as 1.2 GiB) or Rate in bytes per second (shown as 340 KiB/s)",
    nv::vekPickList, kScaleChoices};
inline constexpr TParameter kWarningParameter{
    "Warning", "",
    "Value from which the warning color is used (empty: none). A Critical below Warning makes both count "
    "downward: values at or below them",
    nv::vekFreeText, ""};
inline constexpr TParameter kWarningColorParameter{"WarningColor", "clyellow", "Color of a value past Warning",
                                                   nv::vekColor, ""};
inline constexpr TParameter kCriticalParameter{"Critical", "", "Value from which the critical color is used (empty: none)",
                                               nv::vekFreeText, ""};
inline constexpr TParameter kCriticalColorParameter{"CriticalColor", "clred", "Color of a value past Critical",
                                                    nv::vekColor, ""};

// PREFIX, SUFFIX, DECIMAL and SCALE: whether the value was usable; nothing
// for other names.
std::optional<bool> ApplyFormatSetting(TValueFormat& format, const std::string& name, const std::string& value);
// WARNING, WARNINGCOLOR, CRITICAL and CRITICALCOLOR, the same way.
std::optional<bool> ApplyThresholdSetting(TThresholds& thresholds, const std::string& name, const std::string& value);

}  // namespace visualkit
