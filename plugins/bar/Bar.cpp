/*
 * Paints a sensor's value as a bar filled between Min and Max, either solid or in lit segments.
 * ApplySetting turns each named setting into a member and answers whether its text was accepted.
 * Draw uses those members on every paint: it handles the backdrop, frames the border, fills the
 * background, maps the value to a fraction for DrawFill, and writes the text last so it lies over
 * the fill.
 */
#include "Bar.h"

#include <algorithm>
#include <cmath>

#include <CommonSettings.h>

namespace bar {

namespace {

using namespace visualkit;

constexpr const char* kOrientationChoices = "HORIZONTAL|VERTICAL";
constexpr const char* kShowValueChoices = "NO|YES";
// The scale a paint falls back to when Min is not below Max.
constexpr double kDefaultMin = 0;
constexpr double kDefaultMax = 100;

constexpr TInfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Updated", "June 2025"},
    {"Copyright", "Copyright (C) 2025 The Norvane Project"},
};

// Each row gives a name, default text, description and editor kind; the Segments bounds 0|100
// match those ApplySetting checks.
constexpr TParameter kParameters[] = {
    {"Orientation", "Horizontal", "Horizontal (filling to the right) or Vertical (filling upward)", nv::vekPickList,
     kOrientationChoices},
    {"Min", "0", "Value of an empty bar (below Max; otherwise 0 to 100 is used)", nv::vekFreeText, ""},
    {"Max", "100", "Value of a full bar; values beyond Min and Max are drawn at the ends", nv::vekFreeText, ""},
    {"Fill", "cllime", "Color of the filled part", nv::vekColor, ""},
    {"Background", "clgray", "Color of the empty part; clNone lets what lies below show through", nv::vekColor, ""},
    {"Border", "clsilver", "Color of the 1-pixel border; clNone for none", nv::vekColor, ""},
    {"Segments", "0", "0 for a solid bar, or the number of segments of an LED-like bar", nv::vekIntegerRange,
     "0|100"},
    {"ShowValue", "No", "Whether the value is written over the bar", nv::vekPickList, kShowValueChoices},
    {"Font", "DejaVu Sans,8,0000", "Font of the value text", nv::vekFont, ""},
    {"TextColor", "clwhite", "Color of the value text", nv::vekColor, ""},
    kDecimalParameter,
    kPrefixParameter,
    kSuffixParameter,
};

constexpr TParameter kOptional[] = {
    kWarningParameter,
    kWarningColorParameter,
    kCriticalParameter,
    kCriticalColorParameter,
};

constexpr TDescription kDescription{
    "Bar", 100, 500, "https://updates.norvane.example/plugins/bar.upd", kInfo, kParameters, kOptional,
};

}  // namespace

TBar::TBar() : TVisualPlugIn(kDescription) { ApplyDefaults(); }

bool TBar::ApplySetting(const std::string& name, const std::string& value) {
    // An empty optional means the name is not one the shared format and threshold helpers handle,
    // so the checks below go on.
    if (const auto applied = ApplyFormatSetting(format_, name, value)) return *applied;
    if (const auto applied = ApplyThresholdSetting(thresholds_, name, value)) return *applied;
    if (name == "ORIENTATION" || name == "SHOWVALUE") {
        const bool orientation = name == "ORIENTATION";
        const std::optional<size_t> choice = ParseChoice(value, orientation ? kOrientationChoices : kShowValueChoices);
        // A value not among the choices leaves the flag as it was and reports failure; index 1,
        // VERTICAL or YES, sets it.
        if (choice) (orientation ? vertical_ : showValue_) = *choice == 1;
        return choice.has_value();
    }
    if (name == "MIN" || name == "MAX") {
        const std::optional<double> number = ParseNumber(value);
        // Min and Max are stored as given even when Min is not below Max; Draw decides on each
        // paint whether to use them.
        if (number) (name == "MIN" ? min_ : max_) = *number;
        return number.has_value();
    }
    if (name == "FILL" || name == "BACKGROUND" || name == "BORDER" || name == "TEXTCOLOR") {
        TColor& color = name == "FILL" ? fill_ : name == "BACKGROUND" ? background_ : name == "BORDER" ? border_
                                                                                                       : textColor_;
        // Only BACKGROUND and BORDER pass true here, the two colours whose descriptions allow
        // clNone.
        const std::optional<TColor> parsed = ParseColor(value, name == "BACKGROUND" || name == "BORDER");
        if (parsed) color = *parsed;
        return parsed.has_value();
    }
    if (name == "SEGMENTS") {
        const std::optional<int32_t> segments = ParseIntegerIn(value, 0, 100);
        if (segments) segments_ = *segments;
        return segments.has_value();
    }
    if (name == "FONT") {
        font_.Set(ParseFont(value, TFontSpec{"DejaVu Sans", 8}));
        return true;
    }
    return true;
}

void TBar::Draw(TCanvas& canvas, const RECT& bounds) {
    // With a clNone background, the backdrop is restored and captured for bounds before any
    // painting, and remembered only after all of it. Any other background fills the area, so the
    // backdrop is forgotten.
    const bool transparent = background_ == clNone;
    if (transparent) {
        Step("Could not restore the background");
        Backdrop().Restore(canvas.Dc());
        Backdrop().Capture(canvas.Dc(), bounds);
    } else {
        Backdrop().Forget();
    }
    RECT inner = bounds;
    if (border_ != clNone) {
        Step("Could not draw the border");
        canvas.Frame(bounds, ColorToRGB(border_));
        // The border takes the outer ring of pixels, so bounds 2 pixels wide leave an empty inner
        // area and all contents are skipped.
        inner = {bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1};
    }
    if (inner.right > inner.left && inner.bottom > inner.top) {
        if (!transparent) {
            Step("Could not draw the background");
            canvas.Fill(inner, ColorToRGB(background_));
        }
        // A value beyond the scale is drawn at its end; no number, no fill.
        const bool usable = min_ < max_;
        // For example, Min 10 and Max 5 fall back to 0 to 100, so 50 gives 0.5. With Min 0 and Max
        // 200, 50 gives 0.25 and 250 clamps to 1.
        const double lo = usable ? min_ : kDefaultMin, hi = usable ? max_ : kDefaultMax;
        const std::optional<double> number = Value().Numeric;
        const double fraction = number ? std::clamp((*number - lo) / (hi - lo), 0.0, 1.0) : 0.0;
        Step("Could not draw the bar");
        DrawFill(canvas, inner, fraction, ColorToRGB(thresholds_.ColorFor(number, fill_)));
        if (showValue_) {
            Step("Could not draw the value");
            canvas.Text(ValueText(Value(), format_), inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                        font_, ColorToRGB(textColor_));
        }
    }
    if (transparent) Backdrop().Remember(canvas.Dc());
}

// The filled part grows from the left, or from the bottom of a vertical bar.
// Segments are separated by 1-pixel gaps; a segment lights when the value
// reaches its middle.
void TBar::DrawFill(TCanvas& canvas, const RECT& inner, double fraction, COLORREF color) const {
    // RECT right and bottom are exclusive, so a part from a to b covers pixels a to b-1.
    const int64_t length = vertical_ ? inner.bottom - inner.top : inner.right - inner.left;
    // The part of the bar from a to b (pixels along its length).
    const auto part = [&](int64_t a, int64_t b) {
        if (b <= a) return;
        const RECT r = vertical_ ? RECT{inner.left, int32_t(inner.bottom - b), inner.right, int32_t(inner.bottom - a)}
                                 : RECT{int32_t(inner.left + a), inner.top, int32_t(inner.left + b), inner.bottom};
        canvas.Fill(r, color);
    };
    if (segments_ == 0) {
        part(0, std::llround(fraction * double(length)));
        return;
    }
    // Every segment keeps at least one pixel.
    const int64_t count = std::min<int64_t>(segments_, (length + 1) / 2);
    if (count <= 0) return;
    // llround rounds halves away from zero, so 10 segments at fraction 0.25 light llround(2.5) =
    // 3.
    const int64_t lit = std::llround(fraction * double(count));
    // With length 100 and 10 segments, segment 0 covers pixels 0-8, segment 1 covers 10-18, and
    // segment 9 covers 90-99, ending exactly at the far edge.
    for (int64_t i = 0; i < lit; ++i) part(i * (length + 1) / count, (i + 1) * (length + 1) / count - 1);
}

}  // namespace bar
