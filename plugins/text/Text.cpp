/*
 * Defines the Text visual plug-in's parameter table and how it takes settings and draws.
 * ApplySetting offers each setting first to the shared value-format and threshold readers, then
 * handles font, colours and alignment itself. Draw formats the current value. It then either fills
 * the background or, when the background is clNone, works with Backdrop to erase the previous text
 * and keep what lies under the new text.
 */
#include "Text.h"

#include <algorithm>

#include <CommonSettings.h>

namespace text {

namespace {

using namespace visualkit;

// The choice order matches kAligns and kVAligns, since the position ParseChoice returns indexes
// those arrays.
constexpr const char* kAlignChoices = "LEFT|CENTER|RIGHT";
constexpr const char* kVAlignChoices = "TOP|MIDDLE|BOTTOM";
constexpr uint32_t kAligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
constexpr uint32_t kVAligns[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};

constexpr TInfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Updated", "June 2025"},
    {"Copyright", "Copyright (C) 2025 The Norvane Project"},
};

constexpr TParameter kParameters[] = {
    kPrefixParameter,
    kSuffixParameter,
    kDecimalParameter,
    kScaleParameter,
    {"Font", "DejaVu Sans,10,0000", "Font of the text: name, size in points and the bold, italic, underline and "
                                    "strike-out flags",
     nv::vekFont, ""},
    {"Color", "clwhite", "Color of the text", nv::vekColor, ""},
    {"Background", "clblack", "Background color; clNone lets what lies below show through", nv::vekColor, ""},
    {"Align", "Left", "Where the text stands across: Left, Center or Right", nv::vekPickList, kAlignChoices},
    {"VAlign", "Middle", "Where the text stands from top to bottom: Top, Middle or Bottom", nv::vekPickList,
     kVAlignChoices},
};

constexpr TParameter kOptional[] = {
    kWarningParameter,
    kWarningColorParameter,
    kCriticalParameter,
    kCriticalColorParameter,
};

constexpr TDescription kDescription{
    "Text", 100, 500, "https://updates.norvane.example/plugins/text.upd", kInfo, kParameters, kOptional,
};

// Rounds toward minus infinity, as the platform centres text.
int32_t Half(int64_t value) { return int32_t(value >= 0 ? value / 2 : -((-value + 1) / 2)); }

}  // namespace

TText::TText() : TVisualPlugIn(kDescription) { ApplyDefaults(); }

// Returns false only when a colour or alignment cannot be read, and the earlier value is then
// kept. Unknown names are accepted.
bool TText::ApplySetting(const std::string& name, const std::string& value) {
    if (const auto applied = ApplyFormatSetting(format_, name, value)) return *applied;
    if (const auto applied = ApplyThresholdSetting(thresholds_, name, value)) return *applied;
    if (name == "FONT") {
        font_.Set(ParseFont(value, TFontSpec{}));
        return true;
    }
    if (name == "COLOR" || name == "BACKGROUND") {
        const bool background = name == "BACKGROUND";
        const std::optional<TColor> color = ParseColor(value, background);
        if (color) (background ? background_ : color_) = *color;
        return color.has_value();
    }
    if (name == "ALIGN" || name == "VALIGN") {
        const bool across = name == "ALIGN";
        const std::optional<size_t> choice = ParseChoice(value, across ? kAlignChoices : kVAlignChoices);
        if (choice) (across ? align_ : valign_) = (across ? kAligns : kVAligns)[*choice];
        return choice.has_value();
    }
    return true;
}

void TText::Draw(TCanvas& canvas, const RECT& bounds) {
    const std::string shown = ValueText(Value(), format_);
    const bool transparent = background_ == clNone;
    // A transparent background takes three steps around the text. Restore puts back what lay under
    // the last text, Capture saves what lies where the new text will go, and Remember records the
    // pixels drawn afterwards.
    if (transparent) {
        Step("Could not restore the background");
        Backdrop().Restore(canvas.Dc());
        // The text's cell as DrawTextA places it, with room for letters that
        // reach beyond their advance (italics), within the rectangle.
        const SIZE size = shown.empty() ? SIZE{} : canvas.TextSize(shown, font_);
        const int64_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        const int64_t x = align_ == DT_RIGHT    ? width - size.cx
                          : align_ == DT_CENTER ? Half(width - size.cx)
                                                : 0;
        const int64_t y = valign_ == DT_BOTTOM    ? height - size.cy
                          : valign_ == DT_VCENTER ? Half(height - size.cy)
                                                  : 0;
        // Half a line height plus one pixel is added on each side. A 40 by 20 text centred in a
        // rectangle 100 wide has x 30 and margin 11, so its box runs from 19 to 81 across, cut to
        // the rectangle.
        const int64_t margin = size.cy / 2 + 1;
        const RECT box{int32_t(std::max<int64_t>(bounds.left, bounds.left + x - margin)),
                       int32_t(std::max<int64_t>(bounds.top, bounds.top + y)),
                       int32_t(std::min<int64_t>(bounds.right, bounds.left + x + size.cx + margin)),
                       int32_t(std::min<int64_t>(bounds.bottom, bounds.top + y + size.cy))};
        Backdrop().Capture(canvas.Dc(), box);
    } else {
        // The fill covers whatever was there, so nothing saved earlier can be restored.
        Backdrop().Forget();
        Step("Could not draw the background");
        canvas.Fill(bounds, ColorToRGB(background_));
    }
    Step("Could not draw the text");
    // The thresholds may replace color_ depending on the numeric value.
    const TColor color = thresholds_.ColorFor(Value().Numeric, color_);
    canvas.Text(shown, bounds, align_ | valign_ | DT_SINGLELINE | DT_NOPREFIX, font_, ColorToRGB(color));
    if (transparent) Backdrop().Remember(canvas.Dc());
}

}  // namespace text
