// Pixel-exact drawing on a Surface with GDI's rules: right and bottom edges
// exclusive, lines without their end point, everything clipped to the surface.
// Coordinates are 64-bit so that any pair of 32-bit arguments is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Surface.h"

namespace nvplatform {

// Box l..r-1 x t..b-1.
struct Box {
    int64_t l, t, r, b;
};

// Fills the pixels l..r-1 x t..b-1.
void fillBox(const Surface& s, Box box, uint32_t pixel);
// Writes one pixel; false when it lies outside the surface.
bool putPixel(const Surface& s, int64_t x, int64_t y, uint32_t pixel);

// How a width-1 line is drawn: solid or with an on/off pattern whose gaps are
// left alone or painted with gapPixel.
struct LineStyle {
    uint32_t pixel = 0;
    const uint8_t* pattern = nullptr;  // run lengths on, off, on, off...; nullptr: solid
    int patternLength = 0;
    bool paintGaps = false;
    uint32_t gapPixel = 0;
};

// Draws a width-1 line from (x0, y0) up to but not including (x1, y1);
// phase counts pattern steps across consecutive lines and is advanced.
void drawThinLine(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const LineStyle& style, uint64_t& phase);

// Convex figures that GDI draws from a bounding box: each row holds one run.
enum class ShapeKind { Rectangle, Ellipse, RoundRect };
struct Shape {
    ShapeKind kind = ShapeKind::Rectangle;
    Box box{};
    int64_t cornerWidth = 0, cornerHeight = 0;  // RoundRect only

    // The run x0..x1 (inclusive) of row y; false when the row is empty.
    bool span(int64_t y, int64_t& x0, int64_t& x1) const;
    // The same figure grown (d > 0) or shrunk (d < 0) by d pixels on every side.
    Shape grown(int64_t d) const;
};

void fillShape(const Surface& s, const Shape& shape, uint32_t pixel);
// Outline of `width` pixels: width 1 is the figure's own border pixels; wider
// outlines reach `outward` pixels outside the figure and the rest inside.
void outlineShape(const Surface& s, const Shape& shape, int64_t width, int64_t outward, uint32_t pixel);

// The same two, writing only the pixels (x, y) for which keep answers true
// (parts of a figure: the sector of a pie, the curve of an arc).
using PixelFilter = std::function<bool(int64_t x, int64_t y)>;
void fillShapeWhere(const Surface& s, const Shape& shape, const PixelFilter& keep, uint32_t pixel);
void outlineShapeWhere(const Surface& s, const Shape& shape, int64_t width, int64_t outward, const PixelFilter& keep,
                       uint32_t pixel);

struct Point64 {
    int64_t x, y;
};
// Fills a polygon with the alternate (even-odd) rule, sampling pixel centres,
// so a polygon over pixel corners covers the same pixels as FillRect.
void fillPolygon(const Surface& s, const std::vector<Point64>& points, uint32_t pixel);

// Copies a width x height block between surfaces (or within one), clipped to
// both of them.
void copyBlock(const Surface& dest, int64_t x, int64_t y, int64_t width, int64_t height,
               const Surface& source, int64_t sx, int64_t sy);

}  // namespace nvplatform
