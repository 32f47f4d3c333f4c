// What the layer draws through Cairo: text with fonts found by fontconfig, and
// lines of pens wider than one pixel. Antialiasing is off unless a font asks
// for it, so every pixel written is exactly a pen, brush or text colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Raster.h"

namespace nvplatform {

struct FontSpec {
    int32_t height = 0;  // < 0 character height, > 0 cell height, 0 default
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool antialias = false;
    std::string face;
};

struct TextMetrics {
    int64_t width = 0;   // advance of the whole text
    int64_t height = 0;  // cell height: ascent + descent
    int64_t ascent = 0;
};

// Text in this layer is UTF-8; bytes that do not form UTF-8 are taken as
// Latin-1 so that text from older plug-ins still shows.
std::string textToUtf8(const char* text, size_t length);

bool measureText(const FontSpec& font, const std::string& utf8, TextMetrics& metrics);
// Draws utf8 with its cell's top-left corner at (x, y); opaque fills the cell
// with bkPixel first. Nothing lands outside clip when one is given.
bool drawText(const Surface& s, const FontSpec& font, int64_t x, int64_t y, const std::string& utf8,
              uint32_t textPixel, bool opaque, uint32_t bkPixel, const Box* clip = nullptr);

// Strokes the segments through `points` (closing the figure when asked) with
// round caps and joins, centred on the pixel centres; antialias blends the
// edges with the pixels below.
void strokeWide(const Surface& s, const std::vector<Point64>& points, bool closed, int64_t width, uint32_t pixel,
                bool antialias = false);

// Figures drawn with smoothed edges. Box figures and arcs follow the hard
// figures' geometry: the pen's band is centred `width / 2 - outward` pixels
// inside the box edge (on the border pixels for width 1) and the brush fills
// up to the middle of the band; polygons fill over their points as pixel
// corners, or up to the middle of the pen's line through the pixel centres.
enum class SmoothKind { Ellipse, RoundRect, Arc, Pie, Chord, Polygon };
struct SmoothFigure {
    SmoothKind kind = SmoothKind::Ellipse;
    Box box{};
    int64_t cornerWidth = 0, cornerHeight = 0;  // RoundRect
    double from = 0, sweep = 0;                 // arcs: as ArcFigure (Figures.h)
    std::vector<Point64> points;                // Polygon
};
struct SmoothInk {
    bool fill = false;
    uint32_t fillPixel = 0;
    bool narrowFill = false;  // no pen: one pixel narrower and shorter
    bool stroke = false;
    uint32_t strokePixel = 0;
    int64_t width = 1;
    int64_t outward = 0;
};
// Coordinates within this bound are safe for the rasterizer's fixed-point
// numbers; figures beyond it are drawn with hard edges.
constexpr int64_t kSmoothLimit = int64_t(1) << 22;
void drawSmooth(const Surface& s, const SmoothFigure& figure, const SmoothInk& ink);

}  // namespace nvplatform
