/*
 * Rasterizes into a Surface, with every write clipped to its bounds by fillRun, putPixel,
 * filteredRun or copyBlock. Filled and outlined figures are walked row by row through Shape::span,
 * which gives one inclusive run per row; each run goes straight to fillRun or through a
 * PixelFilter. Lines step along their major axis with rounded minor steps and skip the steps that
 * fall off the surface. Polygons are scanned with even-odd crossings at pixel centres. Positions
 * stay 64-bit and are narrowed to int32 only after clipping.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nvplatform {

namespace {

// floor((2 * i * m + n) / (2 * n)) for 0 <= i <= n, m >= 0: the minor-axis
// step of a line, rounded to the nearest pixel. 128-bit because i and m may
// each be near 2^33.
int64_t minorStep(int64_t i, int64_t m, int64_t n) {
    // Example: i = 1, m = 1, n = 2 gives (2 + 2) / 4 = 1, so the half-way value 0.5 rounds up; i =
    // 3, m = 2, n = 5 gives 17 / 10 = 1 for the exact value 1.2.
    const __int128 num = __int128(2) * i * m + n;
    return int64_t(num / (__int128(2) * n));
}

bool patternOn(const LineStyle& style, uint64_t position) {
    // The pattern repeats every total steps, and an all-zero pattern counts as solid. Example:
    // runs {3, 2} give a total of 5. Position 7 becomes 2, inside the first run, so it is on.
    // Position 3 passes the first run and lands at 0 of the second, so it is off.
    uint64_t total = 0;
    for (int k = 0; k < style.patternLength; ++k)
        total += style.pattern[k];
    if (total == 0)
        return true;
    uint64_t p = position % total;
    for (int k = 0; k < style.patternLength; ++k) {
        if (p < style.pattern[k])
            return k % 2 == 0;
        p -= style.pattern[k];
    }
    return true;
}

void fillRun(const Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
    // Rows outside the surface are dropped and the run is clamped to 0..width-1. A run lying
    // wholly off one side ends with x0 > x1 and writes nothing.
    if (y < 0 || y >= s.height)
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, s.width - 1);
    if (x0 > x1)
        return;
    std::fill(s.row(int32_t(y)) + x0, s.row(int32_t(y)) + x1 + 1, pixel);
}

// The run of an ellipse with centre (cx, cy) and radii (rx, ry) on row y.
bool ellipseRun(double cx, double cy, double rx, double ry, int64_t y, int64_t& x0, int64_t& x1) {
    if (rx <= 0 || ry <= 0)
        return false;
    // The row is sampled at its pixel centre, and x0..x1 are the pixels whose centre x + 0.5 lies
    // within cx ± half. Example: cx = cy = 2, rx = ry = 2, y = 1 give dy = -0.25 and half ≈ 1.94,
    // so x0 = ceil(-0.44) = 0 and x1 = floor(3.44) = 3.
    const double dy = (double(y) + 0.5 - cy) / ry;
    if (dy <= -1.0 || dy >= 1.0)
        return false;
    const double half = rx * std::sqrt(1.0 - dy * dy);
    x0 = int64_t(std::ceil(cx - half - 0.5));
    x1 = int64_t(std::floor(cx + half - 0.5));
    return x0 <= x1;
}

}  // namespace

void fillBox(const Surface& s, Box box, uint32_t pixel) {
    // Rows are clipped here and columns in fillRun; an empty or inverted box fills nothing.
    const int64_t t = std::max<int64_t>(box.t, 0), b = std::min<int64_t>(box.b, s.height);
    for (int64_t y = t; y < b; ++y)
        fillRun(s, y, box.l, box.r - 1, pixel);
}

bool putPixel(const Surface& s, int64_t x, int64_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return false;
    s.row(int32_t(y))[x] = pixel;
    return true;
}

void drawThinLine(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const LineStyle& style, uint64_t& phase) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);
    // A zero-length line draws nothing and leaves phase unchanged.
    if (n == 0)
        return;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    // Only the steps whose major coordinate lies on the surface are visited,
    // so a line of any length costs at most one surface width or height.
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t majorSign = xMajor ? sx : sy;
    const int64_t majorSize = xMajor ? s.width : s.height;
    // Example: from x0 = -10 to x1 = 100 on a surface 50 wide, lo = 10 and hi = 59, so x runs
    // 0..49. Stepping left from x0 = 60 to -5 gives lo = 11 and hi = 60, so x runs from 49 down to
    // 0. The minor coordinate can still fall off the surface; putPixel rejects those pixels.
    int64_t lo = 0, hi = n - 1;
    if (majorSign > 0) {
        lo = std::max(lo, -majorStart);
        hi = std::min(hi, majorSize - 1 - majorStart);
    } else {
        lo = std::max(lo, majorStart - (majorSize - 1));
        hi = std::min(hi, majorStart);
    }
    for (int64_t i = lo; i <= hi; ++i) {
        int64_t x, y;
        if (xMajor) {
            x = x0 + sx * i;
            y = y0 + sy * minorStep(i, ady, n);
        } else {
            y = y0 + sy * i;
            x = x0 + sx * minorStep(i, adx, n);
        }
        if (!style.pattern || patternOn(style, phase + uint64_t(i)))
            putPixel(s, x, y, style.pixel);
        else if (style.paintGaps)
            putPixel(s, x, y, style.gapPixel);
    }
    // Phase advances by the whole length, clipped steps included, so a pattern stays in step on
    // the next segment of a polyline.
    phase += uint64_t(n);
}

bool Shape::span(int64_t y, int64_t& x0, int64_t& x1) const {
    // An empty or inverted box, or a row outside it, has no run.
    if (box.r <= box.l || box.b <= box.t || y < box.t || y >= box.b)
        return false;
    const double l = double(box.l), t = double(box.t), r = double(box.r), b = double(box.b);
    switch (kind) {
    case ShapeKind::Rectangle:
        x0 = box.l;
        x1 = box.r - 1;
        return true;
    case ShapeKind::Ellipse:
        return ellipseRun((l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, y, x0, x1);
    case ShapeKind::RoundRect: {
        // Corner sizes are diameters clamped to the box, so rx and ry are at most half its width
        // and height.
        const double rx = double(std::min(cornerWidth, box.r - box.l)) / 2;
        const double ry = double(std::min(cornerHeight, box.b - box.t)) / 2;
        x0 = box.l;
        x1 = box.r - 1;
        if (rx <= 0 || ry <= 0)
            return true;
        const double py = double(y) + 0.5;
        double cy;
        // Rows in the top band use corner ellipses centred ry below the top, rows in the bottom
        // band use ones centred ry above the bottom, and rows in between span the full width.
        if (py < t + ry)
            cy = t + ry;
        else if (py > b - ry)
            cy = b - ry;
        else
            return true;
        // Left and right halves of the corner ellipse, pulled apart to the
        // figure's width.
        int64_t a0, a1, c0, c1;
        // The left edge comes from the ellipse centred rx inside the left side, and the right edge
        // from the one centred rx inside the right side.
        if (!ellipseRun(l + rx, cy, rx, ry, y, a0, a1) || !ellipseRun(r - rx, cy, rx, ry, y, c0, c1))
            return false;
        x0 = a0;
        x1 = c1;
        return x0 <= x1;
    }
    }
    return false;
}

Shape Shape::grown(int64_t d) const {
    Shape g = *this;
    g.box = {box.l - d, box.t - d, box.r + d, box.b + d};
    // Corner sizes are diameters, so they change by 2d and never go below 0.
    g.cornerWidth = std::max<int64_t>(0, cornerWidth + 2 * d);
    g.cornerHeight = std::max<int64_t>(0, cornerHeight + 2 * d);
    return g;
}

namespace {

// Calls run(y, x0, x1) for the runs of the figure's pixels on the surface's rows.
template <typename Run>
void forEachFillRun(const Surface& s, const Shape& shape, Run&& run) {
    const int64_t t = std::max<int64_t>(shape.box.t, 0), b = std::min<int64_t>(shape.box.b, s.height);
    for (int64_t y = t; y < b; ++y) {
        int64_t x0, x1;
        if (shape.span(y, x0, x1))
            run(y, x0, x1);
    }
}

template <typename Run>
void forEachOutlineRun(const Surface& s, const Shape& shape, int64_t width, int64_t outward, Run&& run) {
    if (width <= 0)
        return;
    if (width == 1 && outward == 0) {
        // The figure's own border: its pixels with a 4-neighbour outside it.
        const int64_t t = std::max<int64_t>(shape.box.t, 0), b = std::min<int64_t>(shape.box.b, s.height);
        for (int64_t y = t; y < b; ++y) {
            int64_t x0, x1, u0, u1, d0, d1;
            if (!shape.span(y, x0, x1))
                continue;
            // A row whose neighbour above or below is empty is border along its whole length.
            if (!shape.span(y - 1, u0, u1) || !shape.span(y + 1, d0, d1)) {
                run(y, x0, x1);
                continue;
            }
            // Otherwise the interior pixels are those whose left, right, upper and lower
            // neighbours all lie in the figure; this relies on one run per row. Example: run 2..9
            // between runs 3..8 and 1..9 gives interior 3..8, so the border runs are 2..2 and
            // 9..9.
            const int64_t i0 = std::max({x0 + 1, u0, d0}), i1 = std::min({x1 - 1, u1, d1});
            if (i0 > i1) {
                run(y, x0, x1);
            } else {
                run(y, x0, i0 - 1);
                run(y, i1 + 1, x1);
            }
        }
        return;
    }
    // The band is outer minus inner. With width 3 and outward 1, outer grows by 1 and inner
    // shrinks by 2, so each side of the band has 1 pixel outside the figure and 2 inside.
    const Shape outer = shape.grown(outward), inner = shape.grown(-(width - outward));
    const int64_t t = std::max<int64_t>(outer.box.t, 0), b = std::min<int64_t>(outer.box.b, s.height);
    for (int64_t y = t; y < b; ++y) {
        int64_t o0, o1, i0, i1;
        if (!outer.span(y, o0, o1))
            continue;
        if (!inner.span(y, i0, i1)) {
            run(y, o0, o1);
            continue;
        }
        // Either half comes out empty (x0 > x1) when the inner run reaches the outer edge; fillRun
        // and filteredRun then write nothing.
        run(y, o0, std::min(o1, i0 - 1));
        run(y, std::max(o0, i1 + 1), o1);
    }
}

// Writes the pixels of a run that the filter keeps, within the surface.
void filteredRun(const Surface& s, int64_t y, int64_t x0, int64_t x1, const PixelFilter& keep, uint32_t pixel) {
    if (y < 0 || y >= s.height)
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, s.width - 1);
    uint32_t* row = s.row(int32_t(y));
    // keep is asked once for each clipped pixel, in surface coordinates.
    for (int64_t x = x0; x <= x1; ++x)
        if (keep(x, y))
            row[x] = pixel;
}

}  // namespace

void fillShape(const Surface& s, const Shape& shape, uint32_t pixel) {
    forEachFillRun(s, shape, [&](int64_t y, int64_t x0, int64_t x1) { fillRun(s, y, x0, x1, pixel); });
}

void outlineShape(const Surface& s, const Shape& shape, int64_t width, int64_t outward, uint32_t pixel) {
    forEachOutlineRun(s, shape, width, outward,
                      [&](int64_t y, int64_t x0, int64_t x1) { fillRun(s, y, x0, x1, pixel); });
}

void fillShapeWhere(const Surface& s, const Shape& shape, const PixelFilter& keep, uint32_t pixel) {
    forEachFillRun(s, shape, [&](int64_t y, int64_t x0, int64_t x1) { filteredRun(s, y, x0, x1, keep, pixel); });
}

void outlineShapeWhere(const Surface& s, const Shape& shape, int64_t width, int64_t outward, const PixelFilter& keep,
                       uint32_t pixel) {
    forEachOutlineRun(s, shape, width, outward,
                      [&](int64_t y, int64_t x0, int64_t x1) { filteredRun(s, y, x0, x1, keep, pixel); });
}

void fillPolygon(const Surface& s, const std::vector<Point64>& points, uint32_t pixel) {
    // Fewer than three points enclose nothing.
    if (points.size() < 3)
        return;
    int64_t minY = points[0].y, maxY = points[0].y;
    for (const Point64& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    minY = std::max<int64_t>(minY, 0);
    // maxY is exclusive, so rows up to height - 1 are scanned.
    maxY = std::min<int64_t>(maxY, s.height);
    std::vector<double> crossings;
    const size_t n = points.size();
    for (int64_t y = minY; y < maxY; ++y) {
        const double py = double(y) + 0.5;
        crossings.clear();
        for (size_t k = 0; k < n; ++k) {
            const Point64& a = points[k];
            const Point64& b = points[(k + 1) % n];
            // Horizontal edges add no crossing. The half-open test below counts a vertex once
            // where the boundary passes through it, and zero or two times at a peak, which keeps
            // the even-odd pairing right.
            if (a.y == b.y)
                continue;
            const double ya = double(a.y), yb = double(b.y);
            if (py < std::min(ya, yb) || py >= std::max(ya, yb))
                continue;
            crossings.push_back(double(a.x) + (py - ya) * double(b.x - a.x) / (yb - ya));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixels whose centre lies in [xa, xb).
            const double xa = std::clamp(crossings[k], -2.0, double(s.width) + 2);
            const double xb = std::clamp(crossings[k + 1], -2.0, double(s.width) + 2);
            fillRun(s, y, int64_t(std::ceil(xa - 0.5)), int64_t(std::ceil(xb - 0.5)) - 1, pixel);
        }
    }
}

void copyBlock(const Surface& dest, int64_t x, int64_t y, int64_t width, int64_t height,
               const Surface& source, int64_t sx, int64_t sy) {
    if (width <= 0 || height <= 0)
        return;
    // ox and oy are offsets into the block, clipped so that both the destination and the source
    // positions lie on their surfaces; a block wholly off either surface copies nothing.
    const int64_t ox0 = std::max({int64_t(0), -x, -sx}), oy0 = std::max({int64_t(0), -y, -sy});
    const int64_t ox1 = std::min({width, dest.width - x, source.width - sx});
    const int64_t oy1 = std::min({height, dest.height - y, source.height - sy});
    if (ox0 >= ox1 || oy0 >= oy1)
        return;
    const size_t bytes = size_t(ox1 - ox0) * 4;
    // Within one surface a block moving down is copied from the bottom up.
    const bool upward = dest.data == source.data && y > sy;
    for (int64_t k = 0; k < oy1 - oy0; ++k) {
        const int64_t oy = upward ? oy1 - 1 - k : oy0 + k;
        // memmove also handles a horizontal overlap inside one row.
        std::memmove(dest.row(int32_t(y + oy)) + (x + ox0), source.row(int32_t(sy + oy)) + (sx + ox0), bytes);
    }
}

}  // namespace nvplatform
