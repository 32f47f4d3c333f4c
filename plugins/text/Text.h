// TText: the visual plug-in that shows a sensor's value as text - a number
// with prefix, suffix, decimals and automatic units, or a text result as it
// is - aligned in its rectangle, in the colour its thresholds give it, on a
// background colour or on the form itself.
#pragma once

#include <string>

#include <VisualPlugIn.h>

namespace text {

class TText final : public visualkit::TVisualPlugIn {
public:
    TText();

private:
    bool ApplySetting(const std::string& name, const std::string& value) override;
    void Draw(visualkit::TCanvas& canvas, const RECT& bounds) override;

    visualkit::TValueFormat format_;
    visualkit::TFont font_;
    visualkit::TColor color_ = 0;
    visualkit::TColor background_ = 0;
    uint32_t align_ = 0;   // DT_LEFT, DT_CENTER or DT_RIGHT
    uint32_t valign_ = 0;  // DT_TOP, DT_VCENTER or DT_BOTTOM
    visualkit::TThresholds thresholds_;
};

}  // namespace text
