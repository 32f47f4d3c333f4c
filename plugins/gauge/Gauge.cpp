/*
 * Draws a gauge on each paint. ApplySetting turns the parsed settings into the scale's angles,
 * value range, style and colours. Draw measures the text, asks FitDial for the largest dial the
 * rectangle holds, paints the background and track, then draws the value's arc or needle and
 * finally the value text. With a background colour, the unchanging part is copied from a
 * TScaleCache bitmap keyed on the dial and colours. With clNone, the Backdrop is restored and
 * captured around the dial instead, and the track is drawn over it. Step names each stage before
 * it runs.
 */
#include "Gauge.h"

#include <algorithm>
#include <cmath>

#include <CommonSettings.h>

namespace gauge {

namespace {

using namespace visualkit;

// Index 0 is Ring and index 1 is Needle: ApplySetting sets needle_ only when ParseChoice answers
// 1.
constexpr const char* kStyleChoices = "RING|NEEDLE";
// The scale a paint falls back to when Min is not below Max.
constexpr double kDefaultMin = 0;
// Used together with kDefaultMin whenever Min is not below Max, so Min 50 with Max 50 draws the
// value on a 0 to 100 scale.
constexpr double kDefaultMax = 100;
// A value arc shorter than this (in degrees) is not drawn: its two rays
// would read as one, which the platform draws as the whole circle.
constexpr double kShortestArc = 0.05;

constexpr TInfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Updated", "June 2025"},
    {"Copyright", "Copyright (C) 2025 The Norvane Project"},
};

// Each entry gives the name, default text, description, editor kind and the editor's choices;
// Thickness's "1|100" matches the range ParseIntegerIn enforces in ApplySetting.
constexpr TParameter kParameters[] = {
    {"Start", "225", "Where the scale begins, in degrees clockwise from the top (225: lower left)", nv::vekFreeText,
     ""},
    {"Sweep", "270", "How far the scale reaches from Start, in degrees clockwise (negative: counter-clockwise, "
                     "360 at most)",
     nv::vekFreeText, ""},
    {"Min", "0", "Value at the start of the scale (below Max; otherwise 0 to 100 is used)", nv::vekFreeText, ""},
    {"Max", "100", "Value at the end of the scale; values beyond Min and Max are drawn at the ends", nv::vekFreeText,
     ""},
    {"Thickness", "10", "Width of the scale's band in pixels", nv::vekIntegerRange, "1|100"},
    {"Style", "Ring", "Ring (the band fills up to the value) or Needle (a needle points at it)", nv::vekPickList,
     kStyleChoices},
    {"Fill", "cllime", "Color of the value's part of the band, or of the needle", nv::vekColor, ""},
    {"Track", "clgray", "Color of the whole scale's band; clNone for none", nv::vekColor, ""},
    {"Background", "clblack", "Background color; clNone lets what lies below show through", nv::vekColor, ""},
    {"Font", "DejaVu Sans,12,0000", "Font of the value text", nv::vekFont, ""},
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
    "Gauge", 100, 500, "https://updates.norvane.example/plugins/gauge.upd", kInfo, kParameters, kOptional,
};

// A band of rows centred on y within bounds (empty when y lies outside).
RECT RowsAround(const RECT& bounds, int64_t y) {
    // half is the distance from y to the nearer edge, so the band is as tall as the bounds allow;
    // with top 0, bottom 100 and y 40 it is 40, giving rows 0 to 80. int64_t keeps the sums from
    // overflowing.
    const int64_t half = std::min<int64_t>(y - bounds.top, int64_t(bounds.bottom) - y);
    if (half <= 0) return RECT{};
    return {bounds.left, int32_t(y - half), bounds.right, int32_t(y + half)};
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty rectangle adds nothing, so the union of an empty text band and the dial's box is
    // just the dial's box.
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
    // When a and b do not overlap, the answer has right below left or bottom below top; it is not
    // normalised here.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

TGauge::TGauge() : TVisualPlugIn(kDescription) { ApplyDefaults(); }

// The shared format and threshold helpers try each setting first; names they do not know fall
// through to the gauge's own. False only for a value that does not parse or is out of range, and
// the old value is then kept; unknown names answer true.
bool TGauge::ApplySetting(const std::string& name, const std::string& value) {
    if (const auto applied = ApplyFormatSetting(format_, name, value)) return *applied;
    if (const auto applied = ApplyThresholdSetting(thresholds_, name, value)) return *applied;
    if (name == "START" || name == "SWEEP" || name == "MIN" || name == "MAX") {
        std::optional<double> number = ParseNumber(value);
        // Start beyond ±1e6 degrees and a Sweep of 0 or beyond ±360 are refused, so Sweep -270 is
        // kept and Sweep 400 is not.
        if (number && name == "START" && std::fabs(*number) > 1e6) number.reset();
        if (number && name == "SWEEP" && (*number == 0 || std::fabs(*number) > 360)) number.reset();
        if (number)
            (name == "START" ? start_ : name == "SWEEP" ? sweep_ : name == "MIN" ? min_ : max_) = *number;
        return number.has_value();
    }
    if (name == "THICKNESS") {
        // A thickness such as 0 or 101 is refused and the old width stays.
        const std::optional<int32_t> thickness = ParseIntegerIn(value, 1, 100);
        if (thickness) thickness_ = *thickness;
        return thickness.has_value();
    }
    if (name == "STYLE") {
        const std::optional<size_t> style = ParseChoice(value, kStyleChoices);
        if (style) needle_ = *style == 1;
        return style.has_value();
    }
    if (name == "FILL" || name == "TRACK" || name == "BACKGROUND" || name == "TEXTCOLOR") {
        TColor& color = name == "FILL" ? fill_ : name == "TRACK" ? track_ : name == "BACKGROUND" ? background_
                                                                                                 : textColor_;
        // The second argument is true only for Track and Background, the two whose descriptions
        // allow clNone.
        const std::optional<TColor> parsed = ParseColor(value, name == "TRACK" || name == "BACKGROUND");
        if (parsed) color = *parsed;
        return parsed.has_value();
    }
    if (name == "FONT") {
        // A font text that does not parse gives DejaVu Sans 12, and the setting still counts as
        // applied.
        font_.Set(ParseFont(value, TFontSpec{"DejaVu Sans", 12}));
        return true;
    }
    return true;
}

void TGauge::DrawArc(TCanvas& canvas, const TDial& dial, double from, double span, COLORREF color) const {
    const RECT box{dial.centre.x - dial.radius, dial.centre.y - dial.radius, dial.centre.x + dial.radius,
                   dial.centre.y + dial.radius};
    // The platform's arcs run counter-clockwise from their first ray.
    const POINT a = RayPoint(dial, from), b = RayPoint(dial, from + span);
    // A clockwise (positive) span therefore starts at its end ray b. From 225 over 270, the arc
    // runs from the 135° ray counter-clockwise back to 225°.
    if (span >= 0)
        canvas.Arc(box, b, a, dial.thickness, color);
    else
        canvas.Arc(box, a, b, dial.thickness, color);
}

void TGauge::DrawScale(TCanvas& canvas, const RECT& bounds, const TDial& dial, bool background) const {
    if (background) canvas.Fill(bounds, ColorToRGB(background_));
    // With no room for a dial, or a clNone track, only the background is painted; smoothing is on
    // just while the arc is drawn.
    if (!dial.fits || track_ == clNone) return;
    canvas.SetSmoothing(true);
    DrawArc(canvas, dial, start_, sweep_, ColorToRGB(track_));
    canvas.SetSmoothing(false);
}

void TGauge::Draw(TCanvas& canvas, const RECT& bounds) {
    // The value text stands in the middle of a ring, and below the hub of a needle.
    Step("Could not measure the value text");
    const int32_t textHeight = canvas.TextSize("0", font_).cy;
    // textAt 0.5 puts the text half a radius below a needle's hub, and 0 centres it in a ring; the
    // height of "0" stands for the line height.
    const TDial dial = FitDial(bounds, start_, sweep_, thickness_, needle_ ? 0.5 : 0, textHeight);
    // When no dial fits, the text still gets a band centred vertically in the bounds.
    const RECT textRect = RowsAround(bounds, dial.fits ? dial.textY : (bounds.top + int64_t(bounds.bottom)) / 2);

    Step("Could not draw the scale");
    if (background_ == clNone) {
        Backdrop().Restore(canvas.Dc());
        RECT box = textRect;
        if (dial.fits) {
            // reach covers the radius, half the band and 2 pixels of smoothed edge; radius 40 with
            // thickness 10 gives reach 47, a box 94 pixels square around the centre.
            const int32_t reach = dial.radius + dial.thickness / 2 + 2;
            box = Union(box, {dial.centre.x - reach, dial.centre.y - reach, dial.centre.x + reach,
                              dial.centre.y + reach});
        }
        // The box is clipped to bounds, so nothing outside the plug-in's rectangle is captured.
        Backdrop().Capture(canvas.Dc(), Intersection(box, bounds));
        DrawScale(canvas, bounds, dial, false);
    } else {
        Backdrop().Forget();
        // The cached picture is drawn at 0, 0: its dial moves with it.
        TDial local = dial;
        // The key holds the dial in bitmap coordinates, so moving the gauge alone does not redraw
        // the cache; only a new size, angle, track or background colour does.
        local.centre = {dial.centre.x - bounds.left, dial.centre.y - bounds.top};
        local.textY = dial.textY - bounds.top;
        const TScaleKey key{local, start_, sweep_, track_, background_};
        // When the cache refuses (too many pixels, or no bitmap), the parts are drawn straight
        // onto the canvas with the dial in screen coordinates.
        if (!cache_.Paint(canvas.Dc(), bounds, key,
                          [&](TCanvas& picture, const RECT& all) { DrawScale(picture, all, local, true); }))
            DrawScale(canvas, bounds, dial, true);
    }

    const std::optional<double> number = Value().Numeric;
    if (dial.fits && number) {
        const bool usable = min_ < max_;
        // If Min is not below Max, the value is placed on 0 to 100 instead.
        const double lo = usable ? min_ : kDefaultMin, hi = usable ? max_ : kDefaultMax;
        // A value beyond the scale is drawn at its end.
        const double fraction = std::clamp((*number - lo) / (hi - lo), 0.0, 1.0);
        // The thresholds choose the colour for this value, starting from fill_; the text keeps
        // textColor_.
        const COLORREF color = ColorToRGB(thresholds_.ColorFor(number, fill_));
        canvas.SetSmoothing(true);
        if (needle_) {
            Step("Could not draw the needle");
            // With Start 225, Sweep 270 and the value 25 on 0 to 100, fraction is 0.25 and the
            // needle points at 292.5°.
            const double angle = start_ + fraction * sweep_;
            // The needle is a third of the band but at least 2 wide, and the hub's half-width is
            // width + 2; thickness 10 gives a 3-pixel needle and a 5-pixel hub.
            const int32_t width = std::max(2, dial.thickness / 3);
            canvas.Line(dial.centre, PointAt(dial, angle, dial.radius), width, color);
            const int32_t hub = width + 2;
            canvas.Disc({dial.centre.x - hub, dial.centre.y - hub, dial.centre.x + hub, dial.centre.y + hub}, color);
        } else if (fraction * std::fabs(sweep_) >= kShortestArc) {
            Step("Could not draw the value");
            DrawArc(canvas, dial, start_, fraction * sweep_, color);
        }
        canvas.SetSmoothing(false);
    }
    // Skipped when the text band is empty, that is, when its middle row lies on or outside an edge
    // of the bounds.
    if (textRect.bottom > textRect.top) {
        Step("Could not draw the value text");
        canvas.Text(ValueText(Value(), format_), textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                    font_, ColorToRGB(textColor_));
    }
    // Remember runs only after everything is drawn, and only on the see-through path whose Restore
    // began this paint.
    if (background_ == clNone) Backdrop().Remember(canvas.Dc());
}

}  // namespace gauge
