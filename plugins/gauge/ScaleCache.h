// The parts of a gauge that do not change with its value - the background
// and the scale's band - drawn once into a memory bitmap and copied for each
// paint, as long as nothing they depend on changes.
#pragma once

#include <cstdint>
#include <functional>

#include <nvplatform/gdi.h>

#include <Canvas.h>

#include "GaugeGeometry.h"

namespace gauge {

// Everything the cached picture depends on besides its size.
struct TScaleKey {
    TDial Dial;  // relative to the rectangle
    double Start = 0, Sweep = 0;
    int32_t Track = 0, Background = 0;
    bool operator==(const TScaleKey&) const = default;
};

class TScaleCache {
public:
    TScaleCache() = default;
    ~TScaleCache();
    TScaleCache(const TScaleCache&) = delete;
    TScaleCache& operator=(const TScaleCache&) = delete;

    // Copies the picture to bounds on dc, first drawing it with draw (given a
    // canvas on the bitmap and the bitmap's rectangle) when the size or the
    // key changed. False when the platform refused the bitmap: the caller
    // then draws the parts itself.
    bool Paint(HDC dc, const RECT& bounds, const TScaleKey& key,
               const std::function<void(visualkit::TCanvas&, const RECT&)>& draw);

private:
    void Release();

    HDC memory_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ firstBitmap_ = 0;
    int32_t width_ = 0, height_ = 0;
    TScaleKey key_;
    bool valid_ = false;
};

}  // namespace gauge
