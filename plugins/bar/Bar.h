// TBar: the visual plug-in that fills a horizontal or vertical bar between
// Min and Max with a sensor's value - solid, or lit segment by segment like
// a row of LEDs - in the colour its thresholds give it, with the value as
// text over it if asked.
#pragma once

#include <string>

#include <VisualPlugIn.h>

namespace bar {

class TBar final : public visualkit::TVisualPlugIn {
public:
    TBar();

private:
    bool ApplySetting(const std::string& name, const std::string& value) override;
    void Draw(visualkit::TCanvas& canvas, const RECT& bounds) override;
    void DrawFill(visualkit::TCanvas& canvas, const RECT& inner, double fraction, COLORREF color) const;

    bool vertical_ = false;
    double min_ = 0;
    double max_ = 0;
    visualkit::TColor fill_ = 0;
    visualkit::TColor background_ = 0;
    visualkit::TColor border_ = 0;
    int32_t segments_ = 0;
    bool showValue_ = false;
    visualkit::TFont font_;
    visualkit::TColor textColor_ = 0;
    visualkit::TValueFormat format_;
    visualkit::TThresholds thresholds_;
};

}  // namespace bar
