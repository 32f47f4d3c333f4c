// Where a gauge's dial lies in its rectangle: the largest circle whose scale
// (the arc from Start over Sweep, drawn Thickness wide) and value text fit in.
#pragma once

#include <cstdint>

#include <nvplatform/gdi.h>

namespace gauge {

// Angles in degrees, clockwise from the top (12 o'clock).
struct TDial {
    bool fits = false;  // false: the rectangle is too small for any dial
    POINT centre{};     // on a pixel corner
    int32_t radius = 0;     // of the circle the scale's band is centred on
    int32_t thickness = 0;  // the band's width: halved while thicker than the radius that fits
    int32_t textY = 0;      // the middle of the value text's line

    bool operator==(const TDial& o) const {
        return fits == o.fits && centre.x == o.centre.x && centre.y == o.centre.y && radius == o.radius &&
               thickness == o.thickness && textY == o.textY;
    }
};

// textAt: where the text's line is centred, as a share of the radius below
// the centre (0 in the middle of a ring, 0.5 under a needle's hub);
// textHeight: the height of its line in pixels.
TDial FitDial(const RECT& bounds, double start, double sweep, int32_t thickness, double textAt, int32_t textHeight);

// A point on the ray from the centre at a compass angle, far enough out that
// the platform's arc calls read the ray's direction precisely.
POINT RayPoint(const TDial& dial, double angle);
// The point at distance from the centre along the ray.
POINT PointAt(const TDial& dial, double angle, double distance);

}  // namespace gauge
