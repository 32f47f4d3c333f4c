#include "GaugeGeometry.h"

#include <algorithm>
#include <cmath>

namespace gauge {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;
constexpr double kRayLength = 1 << 16;

// The screen direction of a compass angle (y down).
void Direction(double angle, double& dx, double& dy) {
    dx = std::sin(angle * kDegree);
    dy = -std::cos(angle * kDegree);
}

// Whether a compass angle lies on the arc from start over sweep.
bool OnArc(double angle, double start, double sweep) {
    const double from = sweep >= 0 ? start : start + sweep;
    return std::fmod(std::fmod(angle - from, 360) + 360, 360) <= std::fabs(sweep);
}

}  // namespace

TDial FitDial(const RECT& bounds, double start, double sweep, int32_t thickness, double textAt, int32_t textHeight) {
    // The box of the unit arc with the centre (the needle's hub sits there):
    // its ends and the axis points it passes.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto add = [&](double angle) {
        double dx, dy;
        Direction(angle, dx, dy);
        x0 = std::min(x0, dx);
        x1 = std::max(x1, dx);
        y0 = std::min(y0, dy);
        y1 = std::max(y1, dy);
    };
    add(start);
    add(start + sweep);
    for (double axis : {0.0, 90.0, 180.0, 270.0})
        if (OnArc(axis, start, sweep)) add(axis);

    // The band reaches half its thickness beyond the circle, plus a pixel
    // for its smoothed edge; the text's line reaches half its height around
    // its middle. The largest whole radius at which the dial fits, 0 for none:
    const int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
    const double half = textHeight / 2.0;
    const auto extents = [&](double r, double margin, double& top, double& bottom) {
        top = std::min(r * y0 - margin, r * textAt - half);
        bottom = std::max(r * y1 + margin, r * textAt + half);
    };
    const auto largestRadius = [&](int32_t band) {
        const double margin = band / 2.0 + 1;
        const auto fits = [&](double r) {
            double top, bottom;
            extents(r, margin, top, bottom);
            return r * (x1 - x0) + 2 * margin <= double(width) && bottom - top <= double(height);
        };
        if (!fits(2)) return 0.0;
        double lo = 2, hi = 4;  // the extents grow with the radius
        while (hi < 1e7 && fits(hi)) hi *= 2;
        while (hi - lo > 0.5) {
            const double mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        return std::floor(lo);
    };
    // A band thicker than the radius that fits is made thinner.
    double radius = largestRadius(thickness);
    while (thickness > 1 && radius < thickness) {
        thickness /= 2;
        radius = largestRadius(thickness);
    }
    TDial dial;
    if (radius < 2) return dial;
    dial.fits = true;
    dial.radius = int32_t(radius);
    dial.thickness = thickness;
    // Centred in the rectangle as the dial's box is.
    const double cx = double(bounds.left) + double(width) / 2 - radius * (x0 + x1) / 2;
    double top, bottom;
    extents(radius, thickness / 2.0 + 1, top, bottom);
    const double cy = double(bounds.top) + double(height) / 2 - (top + bottom) / 2;
    dial.centre = {int32_t(std::lround(cx)), int32_t(std::lround(cy))};
    dial.textY = int32_t(std::lround(dial.centre.y + radius * textAt));
    return dial;
}

POINT RayPoint(const TDial& dial, double angle) { return PointAt(dial, angle, kRayLength); }

POINT PointAt(const TDial& dial, double angle, double distance) {
    double dx, dy;
    Direction(angle, dx, dy);
    return {int32_t(std::lround(dial.centre.x + dx * distance)), int32_t(std::lround(dial.centre.y + dy * distance))};
}

}  // namespace gauge
