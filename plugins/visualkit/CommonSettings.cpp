/*
 * Applies the shared parameters by their upper-case name. An empty answer means the name belongs
 * to neither group. false means the value was unusable and the field kept its previous content.
 * true means the value was stored.
 */
#include "CommonSettings.h"

namespace visualkit {

std::optional<bool> ApplyFormatSetting(TValueFormat& format, const std::string& name, const std::string& value) {
    if (name == "PREFIX") {
        format.Prefix = value;
        return true;
    }
    if (name == "SUFFIX") {
        format.Suffix = value;
        return true;
    }
    if (name == "DECIMAL") {
        const std::optional<int32_t> decimals = ParseIntegerIn(value, 0, 10);
        if (decimals) format.Decimals = *decimals;
        return decimals.has_value();
    }
    if (name == "SCALE") {
        const std::optional<size_t> scale = ParseChoice(value, kScaleChoices);
        // The index follows kScaleChoices, NONE|BYTES|RATE, which is the order of TScale's
        // enumerators.
        if (scale) format.Scale = static_cast<TScale>(*scale);
        return scale.has_value();
    }
    return std::nullopt;
}

std::optional<bool> ApplyThresholdSetting(TThresholds& thresholds, const std::string& name, const std::string& value) {
    if (name == "WARNING") return ParseThreshold(value, thresholds.Warning);
    if (name == "CRITICAL") return ParseThreshold(value, thresholds.Critical);
    TColor* color = name == "WARNINGCOLOR" ? &thresholds.WarningColor
                    : name == "CRITICALCOLOR" ? &thresholds.CriticalColor
                                              : nullptr;
    if (!color) return std::nullopt;
    // Threshold colours are read with noneAllowed false, so "none" and "clNone" are rejected.
    const std::optional<TColor> parsed = ParseColor(value, false);
    if (parsed) *color = *parsed;
    return parsed.has_value();
}

}  // namespace visualkit
