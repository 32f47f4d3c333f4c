/*
 * Draws text, wide lines and smoothed figures onto the layer's 32-bit pixel surfaces through
 * Cairo, and measures text. Each drawing call wraps the surface's own pixel memory in a
 * short-lived Cairo context from contextFor, draws, and flushes so the raw pixels are current for
 * the layer's own code. Measuring uses a one-pixel scratch context instead. applyFont sets the
 * face and size from a FontSpec, and metricsOf turns Cairo's extents into rounded integer metrics
 * used for placement, clipping and decoration lines. Coordinates are clipped before they reach
 * Cairo so that far-off geometry stays inside its fixed-point range.
 */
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
// Cell height used when a FontSpec's height is 0.
constexpr double kDefaultCellHeight = 16;

// One deleter with an overload per Cairo object type, so each unique_ptr alias frees its object
// with the matching destroy function.
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using OptionsPtr = std::unique_ptr<cairo_font_options_t, CairoDeleter>;

CairoPtr contextFor(const Surface& s) {
    // The image surface draws straight into the caller's pixel memory. Cairo's context keeps its
    // own reference to the surface, so the context stays usable after this SurfacePtr is released
    // on return. A bad size or stride shows up in the status check and answers null.
    SurfacePtr surface(cairo_image_surface_create_for_data(s.data, CAIRO_FORMAT_ARGB32, s.width, s.height, s.stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    CairoPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Edges are hard by default so every pixel written is exactly the source colour; strokeWide
    // and drawSmooth turn antialiasing back on when asked.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    return cr;
}

CairoPtr scratchContext() {
    // A one-pixel surface is enough for font extents, which do not depend on the target's size.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    CairoPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return cr;
}

void setSource(cairo_t* cr, uint32_t pixel) {
    // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, each scaled to 0..1.
    // For example 0xFF8000 becomes (1, 0.502, 0); any higher bits are ignored.
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

// Selects the face and the size the font's height asks for.
bool applyFont(cairo_t* cr, const FontSpec& font) {
    const char* family = font.face.empty() ? "sans-serif" : font.face.c_str();
    // A weight of 600 or more selects bold and anything lower selects normal, so 500 draws as
    // normal.
    cairo_select_font_face(cr, family, font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    OptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), font.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // The same options are set for measuring and for drawing, so widths from measureText match
    // what drawText produces.
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options.get());
    double size;
    // A negative height is the character height and becomes the font size directly: -12 gives size
    // 12.
    if (font.height < 0) {
        size = -double(font.height);
    } else {
        // A cell height: scale so that ascent + descent fill it.
        const double cell = font.height > 0 ? double(font.height) : kDefaultCellHeight;
        // Measuring at size 100 gives ascent plus descent per unit of size. For example, if they
        // total 116, perPixel is 1.16 and a 16-pixel cell asks for size 16 / 1.16 ≈ 13.8. A font
        // reporting no extents falls back to the cell height itself.
        cairo_set_font_size(cr, 100);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        const double perPixel = (fe.ascent + fe.descent) / 100;
        size = perPixel > 0 ? cell / perPixel : cell;
    }
    // Every path ends within 1 to kMaxFontSize, so a tiny or huge height still gives a usable
    // size.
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
    // Each value is rounded on its own, and height is the sum of the rounded ascent and descent.
    // For example, ascent 12.6 and descent 3.4 give ascent 13 and height 16.
    m.width = std::llround(te.x_advance);
    m.ascent = std::llround(fe.ascent);
    m.height = m.ascent + std::llround(fe.descent);
    return true;
}

// Liang-Barsky: clips the segment to the rectangle; false when nothing is left.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
    // The segment is x0 + t*dx for t in [0, 1]. Each side gives p and q: a side the segment enters
    // raises t0 and a side it leaves lowers t1. A segment parallel to a side (p = 0) is rejected
    // only when it lies outside that side (q < 0). For example, x from -10 to 10 against lo = 0
    // gives r = -10 / -20 = 0.5, so the start moves to x = 0.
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
    // The original start is saved because x0 and y0 are overwritten before the end point is
    // computed from it.
    const double ox = x0, oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

}  // namespace

// Well-formed UTF-8 sequences are copied unchanged. Each other non-zero byte is re-encoded as the
// Latin-1 character of that value, and a zero byte becomes a space, so the output is always valid
// UTF-8 without zeros.
std::string textToUtf8(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        size_t need = 0;
        uint32_t minimum = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms, and bytes from
        // 0xF5 up because they could only encode values beyond U+10FFFF.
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
        // need is 1 to 3, and i + need must still be inside the text, so a sequence cut off at the
        // end falls back to Latin-1.
        bool valid = need > 0 && i + need < length;
        // The lead byte keeps 0x3F >> need of its bits: 0x1F for two-byte, 0x0F for three-byte and
        // 0x07 for four-byte sequences.
        uint32_t code = need ? (c & (0x3F >> need)) : 0;
        for (size_t k = 1; valid && k <= need; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and surrogates
        // are refused, so only the lead byte is re-encoded and the next bytes are examined again.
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
            // Latin-1 as two UTF-8 bytes: 0xE9 becomes C3 A9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
            ++i;
        }
    }
    return out;
}

bool measureText(const FontSpec& font, const std::string& utf8, TextMetrics& metrics) {
    // Each measurement builds a fresh scratch context and selects the font again; no state is
    // shared between calls.
    CairoPtr cr = scratchContext();
    return cr && applyFont(cr.get(), font) && metricsOf(cr.get(), utf8, metrics);
}

bool drawText(const Surface& s, const FontSpec& font, int64_t x, int64_t y, const std::string& utf8,
              uint32_t textPixel, bool opaque, uint32_t bkPixel, const Box* clip) {
    CairoPtr cr = contextFor(s);
    if (!cr || !applyFont(cr.get(), font))
        return false;
    TextMetrics m;
    if (!metricsOf(cr.get(), utf8, m))
        return false;
    // The part of the surface the text may reach.
    Box area{0, 0, s.width, s.height};
    // The drawable area is the surface intersected with the clip; disjoint rectangles leave l >= r
    // or t >= b, which the next test treats as nothing to draw.
    if (clip)
        area = {std::max(area.l, clip->l), std::max(area.t, clip->t), std::min(area.r, clip->r),
                std::min(area.b, clip->b)};
    // Text wholly outside it is done; otherwise its coordinates are near the
    // surface and safe for the rasterizer.
    if (area.l >= area.r || area.t >= area.b || x >= area.r || y >= area.b || x + m.width <= area.l ||
        y + m.height <= area.t)
        return true;
    // The Cairo clip limits only the glyphs; the opaque cell and the decoration lines are written
    // with fillBox and clipped by hand to the same area.
    if (clip) {
        cairo_rectangle(cr.get(), double(area.l), double(area.t), double(area.r - area.l), double(area.b - area.t));
        cairo_clip(cr.get());
    }
    if (opaque) {
        // The background is written straight into pixel memory, so mark_dirty tells Cairo the
        // memory changed before glyphs are drawn over it.
        fillBox(s, {std::max(x, area.l), std::max(y, area.t), std::min(x + m.width, area.r),
                    std::min(y + m.height, area.b)},
                bkPixel);
        cairo_surface_mark_dirty(cairo_get_target(cr.get()));
    }
    setSource(cr.get(), textPixel);
    // y is the top of the cell, so the baseline Cairo draws on lies one ascent below it.
    const double baseline = double(y + m.ascent);
    cairo_move_to(cr.get(), double(x), baseline);
    cairo_show_text(cr.get(), utf8.c_str());
    // Flushing puts the glyphs into memory before the underline and strike-out are written there
    // directly by fillBox.
    cairo_surface_flush(cairo_get_target(cr.get()));
    cairo_font_extents_t fe;
    cairo_font_extents(cr.get(), &fe);
    // Line thickness is the font's line height over 18, at least 1: a height of 36 gives 2.
    const int64_t thickness = std::max<int64_t>(1, std::llround(fe.height / 18));
    const auto line = [&](int64_t top) {
        fillBox(s, {std::max(x, area.l), std::max(top, area.t), std::min(x + m.width, area.r),
                    std::min(top + thickness, area.b)},
                textPixel);
    };
    // The underline sits a third of the descent below the baseline, at least 1 pixel: a descent of
    // 4 gives 1.
    if (font.underline)
        line(y + m.ascent + std::max<int64_t>(1, std::llround(fe.descent / 3)));
    // The strike-out sits a third of the ascent above the baseline.
    if (font.strikeOut)
        line(y + m.ascent - std::llround(fe.ascent / 3));
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

void strokeWide(const Surface& s, const std::vector<Point64>& points, bool closed, int64_t width, uint32_t pixel,
                bool antialias) {
    // Fewer than two points, or a width of zero or less, draws nothing.
    if (points.size() < 2 || width <= 0)
        return;
    CairoPtr cr = contextFor(s);
    if (!cr)
        return;
    if (antialias)
        cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
    // Each segment is clipped on its own (round caps and joins make the union
    // of the segments the same figure as the joined path), so far-away points
    // never reach the rasterizer's fixed-point range.
    const double margin = double(width) + 2;
    // The clip rectangle reaches width + 2 beyond every edge, so the round cap at a cut end lies
    // wholly off the surface and does not show.
    const double lo = -margin, hiX = double(s.width) + margin, hiY = double(s.height) + margin;
    // A closed figure adds one more segment from the last point back to the first, through the
    // modulo below.
    const size_t count = closed ? points.size() : points.size() - 1;
    for (size_t k = 0; k < count; ++k) {
        const Point64& a = points[k];
        const Point64& b = points[(k + 1) % points.size()];
        // Adding 0.5 puts the line on pixel centres, so a line along row y covers that row
        // symmetrically.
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
    // All segments form one path and are stroked once, so where they overlap the pixels are
    // covered once rather than blended twice when antialiased.
    cairo_stroke(cr.get());
    cairo_surface_flush(cairo_get_target(cr.get()));
}

namespace {

// 2π, used for full and quarter turns of the arcs.
constexpr double kTwoPi = 6.283185307179586476925286766559;

// The box figure's outline shrunk by d on every side.
void boxPath(cairo_t* cr, const SmoothFigure& f, const Box& box, double d) {
    const double l = double(box.l) + d, t = double(box.t) + d, r = double(box.r) - d, b = double(box.b) - d;
    // A shrink that leaves no width or height adds nothing to the path.
    if (r <= l || b <= t)
        return;
    const double w = r - l, h = b - t;
    if (f.kind == SmoothKind::Ellipse) {
        cairo_save(cr);
        cairo_translate(cr, l + w / 2, t + h / 2);
        // A unit circle under this scale becomes the ellipse. save and restore drop the scale
        // again, so the later stroke's line width stays in pixels.
        cairo_scale(cr, w / 2, h / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
        cairo_restore(cr);
        cairo_close_path(cr);
        return;
    }
    // RoundRect: quarter ellipses in the corners, as the hard figure's
    // corners grow and shrink with the figure.
    const double rx = std::clamp(double(std::min(f.cornerWidth, box.r - box.l)) / 2 - d, 0.0, w / 2);
    const double ry = std::clamp(double(std::min(f.cornerHeight, box.b - box.t)) / 2 - d, 0.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, w, h);
        return;
    }
    const auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + kTwoPi / 4);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    // Corners go clockwise in Cairo's downward y, starting at the top-right corner at -90 degrees.
    // Each quarter arc is joined to the previous one by a straight side.
    corner(r - rx, t + ry, -kTwoPi / 4);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, kTwoPi / 4);
    corner(l + rx, t + ry, kTwoPi / 2);
    cairo_close_path(cr);
}

// The arc figure on its ellipse shrunk by d; the rays keep their directions.
void arcPath(cairo_t* cr, const SmoothFigure& f, const Box& box, double d) {
    const double cx = (double(box.l) + double(box.r)) / 2, cy = (double(box.t) + double(box.b)) / 2;
    const double rx = double(box.r - box.l) / 2 - d, ry = double(box.b - box.t) / 2 - d;
    if (rx <= 0 || ry <= 0)
        return;
    // A ray's angle as the parameter of the ellipse's curve.
    const auto parameter = [&](double ray) { return std::atan2(rx * std::sin(ray), ry * std::cos(ray)); };
    const double t0 = parameter(f.from);
    // The arc runs in the negative direction, so t1 is moved below t0. Equal angles become a full
    // turn, and a sweep of 2π or more is always a full turn.
    double t1 = f.sweep >= kTwoPi ? t0 - kTwoPi : parameter(f.from - f.sweep);
    while (t1 >= t0)
        t1 -= kTwoPi;
    // A pie starts at the centre, so closing the path draws both radii. A chord starts a fresh
    // sub-path and closes with the straight line across. An arc stays open.
    if (f.kind == SmoothKind::Pie)
        cairo_move_to(cr, cx, cy);
    else
        cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, t0, t1);
    cairo_restore(cr);
    if (f.kind != SmoothKind::Arc)
        cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const SmoothFigure& f, double shift) {
    cairo_new_sub_path(cr);
    // Each point is shifted by the same amount: 0.5 puts the outline on pixel centres to match the
    // pen, and 0 fills over the points as pixel corners.
    for (const Point64& p : f.points)
        cairo_line_to(cr, double(p.x) + shift, double(p.y) + shift);
    cairo_close_path(cr);
}

void figurePath(cairo_t* cr, const SmoothFigure& f, const Box& box, double inset, double polygonShift) {
    // Every figure starts a new path, so the fill's path is never stroked again.
    cairo_new_path(cr);
    switch (f.kind) {
    case SmoothKind::Ellipse:
    case SmoothKind::RoundRect:
        boxPath(cr, f, box, inset);
        break;
    case SmoothKind::Arc:
    case SmoothKind::Pie:
    case SmoothKind::Chord:
        arcPath(cr, f, box, inset);
        break;
    case SmoothKind::Polygon:
        polygonPath(cr, f, polygonShift);
        break;
    }
}

}  // namespace

void drawSmooth(const Surface& s, const SmoothFigure& figure, const SmoothInk& ink) {
    CairoPtr cr = contextFor(s);
    if (!cr)
        return;
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
    // Distance of the pen band's centre inside the box edge. Width 1 with outward 0 gives 0.5, the
    // centre of the border pixels; width 5 with outward 2 also gives 0.5, while an inside-frame
    // pen of width 5 (outward 0) gives 2.5.
    const double bandMiddle = double(ink.width) / 2 - double(ink.outward);
    if (ink.fill && figure.kind != SmoothKind::Arc) {
        Box box = figure.box;
        // With no pen, the fill is one pixel narrower and shorter, as the hard figures are.
        if (ink.narrowFill) {
            --box.r;
            --box.b;
        }
        // With a pen, the fill reaches the middle of the pen's band and the stroke then covers the
        // rest of the band, so no gap shows between them.
        figurePath(cr.get(), figure, box, ink.stroke ? bandMiddle : 0, ink.stroke ? 0.5 : 0);
        // Even-odd leaves the overlapping parts of a self-crossing polygon unfilled.
        cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
        setSource(cr.get(), ink.fillPixel);
        cairo_fill(cr.get());
    }
    if (ink.stroke) {
        figurePath(cr.get(), figure, figure.box, bandMiddle, 0.5);
        cairo_set_line_width(cr.get(), double(ink.width));
        // Curves are flattened into many short segments whose joins bend by
        // next to nothing: a bevel there looks the same as a round join and
        // costs a fraction. Corners (polygons, a pie's or chord's) are round,
        // as those of lines.
        const bool corners =
            figure.kind == SmoothKind::Polygon || figure.kind == SmoothKind::Pie || figure.kind == SmoothKind::Chord;
        cairo_set_line_join(cr.get(), corners ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_BEVEL);
        // Butt caps end an open arc exactly at its rays.
        cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_BUTT);
        setSource(cr.get(), ink.strokePixel);
        cairo_stroke(cr.get());
    }
    cairo_surface_flush(cairo_get_target(cr.get()));
}

}  // namespace nvplatform
