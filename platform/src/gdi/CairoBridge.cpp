#include "CairoBridge.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>

namespace nvplatform {

namespace {

// Beyond this size text is no longer a picture of characters; it also keeps
// the rasterizer's fixed-point coordinates in range.
constexpr double kMaxFontSize = 4096;
constexpr double kDefaultCellHeight = 16;

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using OptionsPtr = std::unique_ptr<cairo_font_options_t, CairoDeleter>;

CairoPtr contextFor(const Surface& s) {
    SurfacePtr surface(cairo_image_surface_create_for_data(s.data, CAIRO_FORMAT_ARGB32, s.width, s.height, s.stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    CairoPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    return cr;
}

CairoPtr scratchContext() {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    CairoPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return cr;
}

void setSource(cairo_t* cr, uint32_t pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

// Selects the face and the size the font's height asks for.
bool applyFont(cairo_t* cr, const FontSpec& font) {
    const char* family = font.face.empty() ? "sans-serif" : font.face.c_str();
    cairo_select_font_face(cr, family, font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    OptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), font.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options.get());
    double size;
    if (font.height < 0) {
        size = -double(font.height);
    } else {
        // A cell height: scale so that ascent + descent fill it.
        const double cell = font.height > 0 ? double(font.height) : kDefaultCellHeight;
        cairo_set_font_size(cr, 100);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        const double perPixel = (fe.ascent + fe.descent) / 100;
        size = perPixel > 0 ? cell / perPixel : cell;
    }
    size = std::clamp(size, 1.0, kMaxFontSize);
    cairo_set_font_size(cr, size);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool metricsOf(cairo_t* cr, const std::string& utf8, TextMetrics& m) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, utf8.c_str(), &te);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return false;
    m.width = std::llround(te.x_advance);
    m.ascent = std::llround(fe.ascent);
    m.height = m.ascent + std::llround(fe.descent);
    return true;
}

// Liang-Barsky: clips the segment to the rectangle; false when nothing is left.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const double ox = x0, oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

}  // namespace

std::string textToUtf8(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        size_t need = 0;
        uint32_t minimum = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            minimum = 0x10000;
        }
        bool valid = need > 0 && i + need < length;
        uint32_t code = need ? (c & (0x3F >> need)) : 0;
        for (size_t k = 1; valid && k <= need; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            out.append(text + i, need + 1);
            i += need + 1;
        } else if (c == 0) {
            // Cairo takes zero-terminated text; a zero byte shows as a space.
            out.push_back(' ');
            ++i;
        } else if (c < 0x80) {
            out.push_back(char(c));
            ++i;
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
            ++i;
        }
    }
    return out;
}

bool measureText(const FontSpec& font, const std::string& utf8, TextMetrics& metrics) {
    CairoPtr cr = scratchContext();
    return cr && applyFont(cr.get(), font) && metricsOf(cr.get(), utf8, metrics);
}

bool drawText(const Surface& s, const FontSpec& font, int64_t x, int64_t y, const std::string& utf8,
              uint32_t textPixel, bool opaque, uint32_t bkPixel) {
    CairoPtr cr = contextFor(s);
    if (!cr || !applyFont(cr.get(), font))
        return false;
    TextMetrics m;
    if (!metricsOf(cr.get(), utf8, m))
        return false;
    // Text wholly outside the surface is done; otherwise its coordinates are
    // near the surface and safe for the rasterizer.
    if (x >= s.width || y >= s.height || x + m.width <= 0 || y + m.height <= 0)
        return true;
    if (opaque) {
        fillBox(s, {x, y, x + m.width, y + m.height}, bkPixel);
        cairo_surface_mark_dirty(cairo_get_target(cr.get()));
    }
    setSource(cr.get(), textPixel);
    const double baseline = double(y + m.ascent);
    cairo_move_to(cr.get(), double(x), baseline);
    cairo_show_text(cr.get(), utf8.c_str());
    cairo_surface_flush(cairo_get_target(cr.get()));
    cairo_font_extents_t fe;
    cairo_font_extents(cr.get(), &fe);
    const int64_t thickness = std::max<int64_t>(1, std::llround(fe.height / 18));
    if (font.underline) {
        const int64_t top = y + m.ascent + std::max<int64_t>(1, std::llround(fe.descent / 3));
        fillBox(s, {x, top, x + m.width, top + thickness}, textPixel);
    }
    if (font.strikeOut) {
        const int64_t top = y + m.ascent - std::llround(fe.ascent / 3);
        fillBox(s, {x, top, x + m.width, top + thickness}, textPixel);
    }
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

void strokeWide(const Surface& s, const std::vector<Point64>& points, bool closed, int64_t width, uint32_t pixel) {
    if (points.size() < 2 || width <= 0)
        return;
    CairoPtr cr = contextFor(s);
    if (!cr)
        return;
    // Each segment is clipped on its own (round caps and joins make the union
    // of the segments the same figure as the joined path), so far-away points
    // never reach the rasterizer's fixed-point range.
    const double margin = double(width) + 2;
    const double lo = -margin, hiX = double(s.width) + margin, hiY = double(s.height) + margin;
    const size_t count = closed ? points.size() : points.size() - 1;
    for (size_t k = 0; k < count; ++k) {
        const Point64& a = points[k];
        const Point64& b = points[(k + 1) % points.size()];
        double x0 = double(a.x) + 0.5, y0 = double(a.y) + 0.5, x1 = double(b.x) + 0.5, y1 = double(b.y) + 0.5;
        if (!clipSegment(x0, y0, x1, y1, lo, hiX, hiY))
            continue;
        cairo_move_to(cr.get(), x0, y0);
        cairo_line_to(cr.get(), x1, y1);
    }
    setSource(cr.get(), pixel);
    cairo_set_line_width(cr.get(), double(width));
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr.get());
    cairo_surface_flush(cairo_get_target(cr.get()));
}

}  // namespace nvplatform
