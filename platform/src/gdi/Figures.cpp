#include "Figures.h"

#include <cmath>
#include <vector>

#include "CairoBridge.h"

namespace nvplatform {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
// Angles closer than this are the same ray.
constexpr double kSameAngle = 1e-12;

double normalised(double angle) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

Shape ellipseIn(Box box) {
    Shape shape;
    shape.kind = ShapeKind::Ellipse;
    shape.box = box;
    return shape;
}

// The pixel that holds a point given in pixel-edge coordinates.
Point64 pixelAt(double x, double y) { return {int64_t(std::floor(x)), int64_t(std::floor(y))}; }

// Where the figure's straight edges end on the curve: on its border pixels.
void curveEnds(const ArcFigure& f, Point64& start, Point64& end) {
    const double rx = double(f.box.r - f.box.l) / 2 - 0.5, ry = double(f.box.b - f.box.t) / 2 - 0.5;
    double x, y;
    f.pointAt(f.from, std::max(rx, 0.0), std::max(ry, 0.0), x, y);
    start = pixelAt(x, y);
    f.pointAt(f.from - f.sweep, std::max(rx, 0.0), std::max(ry, 0.0), x, y);
    end = pixelAt(x, y);
}

// A straight edge from a to b, both ends included.
void edge(const Surface& s, Point64 a, Point64 b, int64_t width, uint32_t pixel) {
    if (width > 1) {
        strokeWide(s, {a, b}, false, width, pixel, false);
        return;
    }
    LineStyle solid;
    solid.pixel = pixel;
    uint64_t phase = 0;
    drawThinLine(s, a.x, a.y, b.x, b.y, solid, phase);
    putPixel(s, b.x, b.y, pixel);
}

}  // namespace

ArcFigure ArcFigure::make(ArcKind kind, Box box, int64_t xStart, int64_t yStart, int64_t xEnd, int64_t yEnd) {
    ArcFigure f;
    f.kind = kind;
    f.box = box;
    f.cx = (double(box.l) + double(box.r)) / 2;
    f.cy = (double(box.t) + double(box.b)) / 2;
    f.from = std::atan2(double(yStart) - f.cy, double(xStart) - f.cx);
    const double to = std::atan2(double(yEnd) - f.cy, double(xEnd) - f.cx);
    f.sweep = normalised(f.from - to);
    if (f.sweep < kSameAngle || kTwoPi - f.sweep < kSameAngle)
        f.sweep = kTwoPi;
    f.sx = std::cos(f.from);
    f.sy = std::sin(f.from);
    f.ex = std::cos(f.from - f.sweep);
    f.ey = std::sin(f.from - f.sweep);
    return f;
}

bool ArcFigure::whole() const { return sweep >= kTwoPi; }

// By the signs of cross products rather than angles: the pixel filters ask
// this for every pixel of a figure.
bool ArcFigure::withinSweep(double x, double y) const {
    const double dx = x - cx, dy = y - cy;
    if (whole())
        return true;
    // cross(a, b) > 0: b lies at a larger angle than a, within half a turn.
    const double fromEnd = ex * dy - ey * dx, toStart = dx * sy - dy * sx;
    if (sweep <= kTwoPi / 2)
        return fromEnd >= 0 && toStart >= 0;
    // A sweep past half a turn: all but the (smaller) rest of the turn.
    return !(fromEnd < 0 && toStart < 0);
}

void ArcFigure::pointAt(double angle, double rx, double ry, double& x, double& y) const {
    const double c = std::cos(angle), s = std::sin(angle);
    const double q = std::hypot(ry * c, rx * s);
    const double r = q > 0 ? rx * ry / q : 0;
    x = cx + r * c;
    y = cy + r * s;
}

void fillArcFigure(const Surface& s, const ArcFigure& f, bool narrow, uint32_t pixel) {
    if (f.kind == ArcKind::Arc)
        return;
    Box box = f.box;
    if (narrow) {
        --box.r;
        --box.b;
    }
    PixelFilter keep;
    if (f.kind == ArcKind::Pie) {
        keep = [&f](int64_t x, int64_t y) { return f.withinSweep(double(x) + 0.5, double(y) + 0.5); };
    } else if (f.whole()) {
        keep = [](int64_t, int64_t) { return true; };
    } else {
        // The side of the closing line on which the middle of the arc lies.
        const double rx = double(f.box.r - f.box.l) / 2 - 0.5, ry = double(f.box.b - f.box.t) / 2 - 0.5;
        double sx, sy, ex, ey, mx, my;
        f.pointAt(f.from, rx, ry, sx, sy);
        f.pointAt(f.from - f.sweep, rx, ry, ex, ey);
        f.pointAt(f.from - f.sweep / 2, rx, ry, mx, my);
        const double side = (ex - sx) * (my - sy) - (ey - sy) * (mx - sx);
        keep = [=](int64_t x, int64_t y) {
            const double c = (ex - sx) * (double(y) + 0.5 - sy) - (ey - sy) * (double(x) + 0.5 - sx);
            return side >= 0 ? c >= 0 : c <= 0;
        };
    }
    fillShapeWhere(s, ellipseIn(box), keep, pixel);
}

void outlineArcFigure(const Surface& s, const ArcFigure& f, int64_t width, int64_t outward, uint32_t pixel) {
    outlineShapeWhere(
        s, ellipseIn(f.box), width, outward,
        [&f](int64_t x, int64_t y) { return f.withinSweep(double(x) + 0.5, double(y) + 0.5); }, pixel);
    if (f.kind == ArcKind::Arc || f.box.r <= f.box.l || f.box.b <= f.box.t)
        return;
    Point64 start, end;
    curveEnds(f, start, end);
    if (f.kind == ArcKind::Pie) {
        const Point64 centre = pixelAt(f.cx, f.cy);
        edge(s, centre, start, width, pixel);
        edge(s, centre, end, width, pixel);
    } else if (!f.whole()) {
        edge(s, start, end, width, pixel);
    }
}

}  // namespace nvplatform
