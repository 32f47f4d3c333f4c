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
// with bkPixel first.
bool drawText(const Surface& s, const FontSpec& font, int64_t x, int64_t y, const std::string& utf8,
              uint32_t textPixel, bool opaque, uint32_t bkPixel);

// Strokes the segments through `points` (closing the figure when asked) with
// round caps and joins, centred on the pixel centres.
void strokeWide(const Surface& s, const std::vector<Point64>& points, bool closed, int64_t width, uint32_t pixel);

}  // namespace nvplatform
