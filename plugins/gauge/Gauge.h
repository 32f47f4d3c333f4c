// TGauge: the visual plug-in that shows a sensor's value on a dial - an arc
// from Start over Sweep degrees standing for Min to Max, filled up to the
// value (ring) or pointed at by a needle - in the colour its thresholds give
// it, with the value as text in the middle.
#pragma once

#include <string>

#include <VisualPlugIn.h>

#include "GaugeGeometry.h"
#include "ScaleCache.h"

namespace gauge {

class TGauge final : public visualkit::TVisualPlugIn {
public:
    TGauge();

private:
    bool ApplySetting(const std::string& name, const std::string& value) override;
    void Draw(visualkit::TCanvas& canvas, const RECT& bounds) override;
    // The arc of the dial from a compass angle over a signed span.
    void DrawArc(visualkit::TCanvas& canvas, const TDial& dial, double from, double span, COLORREF color) const;
    // The parts that do not change with the value: background and scale.
    void DrawScale(visualkit::TCanvas& canvas, const RECT& bounds, const TDial& dial, bool background) const;

    double start_ = 0;
    double sweep_ = 0;
    double min_ = 0;
    double max_ = 0;
    int32_t thickness_ = 0;
    bool needle_ = false;
    visualkit::TColor fill_ = 0;
    visualkit::TColor track_ = 0;
    visualkit::TColor background_ = 0;
    visualkit::TFont font_;
    visualkit::TColor textColor_ = 0;
    visualkit::TValueFormat format_;
    visualkit::TThresholds thresholds_;
    TScaleCache cache_;
};

}  // namespace gauge
