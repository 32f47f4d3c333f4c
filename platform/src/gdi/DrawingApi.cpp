// Drawing calls: each looks up its DC, draws on the DC's surface with the
// selected pen and brush, and tells the window when its buffer changed.
#include <nvplatform/gdi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CairoBridge.h"
#include "Figures.h"
#include "GdiState.h"
#include "Raster.h"

using namespace nvplatform;

namespace {

// Run lengths that drawThinLine cycles through for width-1 styled pens; penUse sets the length of
// each pattern beside it.
constexpr uint8_t kDash[] = {18, 6};
constexpr uint8_t kDot[] = {3, 3};
constexpr uint8_t kDashDot[] = {9, 6, 3, 6};
constexpr uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};

// A default PenUse is an invisible pen, which penUse answers for a missing or null pen.
struct PenUse {
    bool visible = false;
    bool styled = false;  // a width-1 pen with a dash pattern
    int64_t width = 1;
    int64_t outward = 0;  // part of a wide outline outside the figure
    LineStyle line;
};

PenUse penUse(DrawScope& scope) {
    PenUse use;
    const DeviceContext& dc = *scope.dc();
    const Pen* pen = scope.state().pens.find(dc.pen);
    if (!pen || pen->style == PS_NULL)
        return use;
    use.visible = true;
    use.width = pen->width;
    // Half the width lies outside the figure, rounded down: width 5 gives 2. An inside-frame pen
    // keeps its whole width inside.
    use.outward = pen->style == PS_INSIDEFRAME ? 0 : pen->width / 2;
    use.line.pixel = pixelFromColor(pen->color);
    // Patterns apply only to width-1 pens; a wider pen with a dash style draws solid.
    if (pen->width == 1) {
        switch (pen->style) {
        case PS_DASH:
            use.line.pattern = kDash;
            use.line.patternLength = 2;
            break;
        case PS_DOT:
            use.line.pattern = kDot;
            use.line.patternLength = 2;
            break;
        case PS_DASHDOT:
            use.line.pattern = kDashDot;
            use.line.patternLength = 4;
            break;
        case PS_DASHDOTDOT:
            use.line.pattern = kDashDotDot;
            use.line.patternLength = 6;
            break;
        default:
            break;
        }
    }
    use.styled = use.line.pattern != nullptr;
    // Gaps between dashes are painted in the background colour only in OPAQUE mode.
    use.line.paintGaps = dc.bkMode == OPAQUE;
    use.line.gapPixel = pixelFromColor(dc.bkColor);
    return use;
}

// The brush's pixel; false for a hollow or missing brush.
bool brushPixel(DrawScope& scope, HBRUSH handle, uint32_t& pixel) {
    // An unknown brush handle counts as hollow, so the figure is drawn without a fill.
    const Brush* brush = scope.state().brushes.find(handle);
    if (!brush || brush->hollow)
        return false;
    pixel = pixelFromColor(brush->color);
    return true;
}

bool smoothing(DrawScope& scope) { return scope.dc()->smoothing == SMOOTHING_ANTIALIAS; }

// Each coordinate must lie within plus or minus kSmoothLimit; one coordinate outside it sends the
// whole figure down the hard-edged path.
bool withinSmoothLimit(int64_t v) { return v >= -kSmoothLimit && v <= kSmoothLimit; }

bool withinSmoothLimit(const Box& b) {
    return withinSmoothLimit(b.l) && withinSmoothLimit(b.t) && withinSmoothLimit(b.r) && withinSmoothLimit(b.b);
}

bool withinSmoothLimit(const std::vector<Point64>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const Point64& p) { return withinSmoothLimit(p.x) && withinSmoothLimit(p.y); });
}

// Lines through the points with the DC's pen (closing the figure when asked).
void strokePath(DrawScope& scope, const std::vector<Point64>& points, bool closed) {
    const PenUse pen = penUse(scope);
    if (!pen.visible || points.size() < 2)
        return;
    // Wide pens, and solid pens while smoothing, go through Cairo. Styled width-1 pens always go
    // pixel by pixel so their dash pattern stays exact.
    if (pen.width > 1 || (smoothing(scope) && !pen.styled)) {
        strokeWide(scope.surface(), points, closed, pen.width, pen.line.pixel, smoothing(scope));
        return;
    }
    // The phase is kept on the DC, so a pattern runs on across segments and across successive
    // LineTo calls; MoveToEx resets it to 0.
    uint64_t& phase = scope.dc()->dashPhase;
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t k = 0; k < segments; ++k) {
        const Point64& a = points[k];
        const Point64& b = points[(k + 1) % points.size()];
        drawThinLine(scope.surface(), a.x, a.y, b.x, b.y, pen.line, phase);
    }
}

// True only when the DC handle is known and its surface is valid.
bool drawable(DrawScope& scope) { return scope.dc() && scope.surface().valid(); }

SmoothInk inkOf(const PenUse& pen, bool filled, uint32_t fill) {
    SmoothInk ink;
    ink.fill = filled;
    ink.fillPixel = fill;
    // No pen means the narrower fill and no stroke.
    ink.narrowFill = !pen.visible;
    ink.stroke = pen.visible;
    ink.strokePixel = pen.line.pixel;
    ink.width = pen.width;
    ink.outward = pen.outward;
    return ink;
}

// Swaps reversed corners: (10, 0, 0, 5) becomes (0, 0, 10, 5).
Box orderedBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Arc, Pie and Chord: fill (not for Arc), then the pen's part.
BOOL drawArcFigure(HDC dc, ArcKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                   int32_t yStart, int32_t xEnd, int32_t yEnd) {
    DrawScope scope(dc);
    if (!drawable(scope))
        return FALSE;
    const ArcFigure figure = ArcFigure::make(kind, orderedBox(left, top, right, bottom), xStart, yStart, xEnd, yEnd);
    const PenUse pen = penUse(scope);
    uint32_t fill = 0;
    // An arc is never filled; the brush is only looked up for a pie or a chord.
    const bool filled = kind != ArcKind::Arc && brushPixel(scope, scope.dc()->brush, fill);
    // Smoothing needs the box within kSmoothLimit; otherwise the figure is drawn hard even in
    // antialias mode.
    if (smoothing(scope) && withinSmoothLimit(figure.box)) {
        SmoothFigure smooth;
        smooth.kind = kind == ArcKind::Arc ? SmoothKind::Arc : kind == ArcKind::Pie ? SmoothKind::Pie : SmoothKind::Chord;
        smooth.box = figure.box;
        smooth.from = figure.from;
        smooth.sweep = figure.sweep;
        drawSmooth(scope.surface(), smooth, inkOf(pen, filled, fill));
    } else {
        if (filled)
            fillArcFigure(scope.surface(), figure, !pen.visible, fill);
        if (pen.visible)
            outlineArcFigure(scope.surface(), figure, pen.width, pen.outward, pen.line.pixel);
    }
    scope.markDrawn();
    return TRUE;
}

// Rectangle, RoundRect and Ellipse: fill, then outline.
BOOL drawShape(HDC dc, ShapeKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom,
               int32_t cornerWidth = 0, int32_t cornerHeight = 0) {
    DrawScope scope(dc);
    if (!drawable(scope))
        return FALSE;
    Shape shape;
    shape.kind = kind;
    shape.box = orderedBox(left, top, right, bottom);
    // Negative corner sizes count by their size; widening to 64 bits first means negating
    // INT32_MIN cannot overflow.
    shape.cornerWidth = cornerWidth < 0 ? -int64_t(cornerWidth) : cornerWidth;
    shape.cornerHeight = cornerHeight < 0 ? -int64_t(cornerHeight) : cornerHeight;
    const PenUse pen = penUse(scope);
    uint32_t fill;
    const bool filled = brushPixel(scope, scope.dc()->brush, fill);
    // Rectangles always take the hard path, since their axis-aligned edges need no smoothing.
    if (kind != ShapeKind::Rectangle && smoothing(scope) && withinSmoothLimit(shape.box)) {
        SmoothFigure figure;
        figure.kind = kind == ShapeKind::Ellipse ? SmoothKind::Ellipse : SmoothKind::RoundRect;
        figure.box = shape.box;
        figure.cornerWidth = shape.cornerWidth;
        figure.cornerHeight = shape.cornerHeight;
        drawSmooth(scope.surface(), figure, inkOf(pen, filled, fill));
        scope.markDrawn();
        return TRUE;
    }
    if (filled) {
        Shape inside = shape;
        // With no pen, the fill is one pixel narrower and shorter.
        if (!pen.visible) {
            --inside.box.r;
            --inside.box.b;
        }
        fillShape(scope.surface(), inside, fill);
    }
    if (pen.visible) {
        const Box& b = shape.box;
        // A dashed width-1 rectangle is traced through its outer pixels, up to column r - 1 and
        // row b - 1, as one closed path so the dashes continue around the corners.
        if (pen.styled && kind == ShapeKind::Rectangle && b.r > b.l && b.b > b.t) {
            strokePath(scope, {{b.l, b.t}, {b.r - 1, b.t}, {b.r - 1, b.b - 1}, {b.l, b.b - 1}}, true);
        } else {
            outlineShape(scope.surface(), shape, pen.width, pen.outward, pen.line.pixel);
        }
    }
    scope.markDrawn();
    return TRUE;
}

// Widens each POINT to 64 bits so later sums like b.r - 1 or x + width cannot overflow.
std::vector<Point64> toPoints(const POINT* points, int32_t count) {
    std::vector<Point64> out;
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        out.push_back({points[i].x, points[i].y});
    return out;
}

// Rounds toward minus infinity, so a centred text too wide for its box
// overhangs both sides alike.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

FontSpec fontOf(DrawScope& scope) {
    // An unknown font handle falls back to the default FontSpec: sans-serif at the default cell
    // height.
    if (const Font* f = scope.state().fonts.find(scope.dc()->font))
        return f->spec;
    return FontSpec{};
}

}  // namespace

extern "C" {

NV_API BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return drawShape(dc, ShapeKind::Rectangle, left, top, right, bottom);
}

NV_API BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                      int32_t ellipseHeight) {
    return drawShape(dc, ShapeKind::RoundRect, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

NV_API BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return drawShape(dc, ShapeKind::Ellipse, left, top, right, bottom);
}

NV_API int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawScope scope(dc);
    // An unknown brush answers 0. A hollow brush answers 1 but paints nothing and leaves the
    // window unmarked. The rectangle is used as given, without reordering.
    if (!drawable(scope) || !rect || !scope.state().brushes.find(brush))
        return 0;
    uint32_t pixel;
    if (brushPixel(scope, brush, pixel)) {
        fillBox(scope.surface(), {rect->left, rect->top, rect->right, rect->bottom}, pixel);
        scope.markDrawn();
    }
    return 1;
}

NV_API BOOL Polygon(HDC dc, const POINT* points, int32_t count) {
    DrawScope scope(dc);
    // A single point or an empty list is refused; two points make a degenerate polygon that is
    // still drawn.
    if (!drawable(scope) || !points || count < 2)
        return FALSE;
    const std::vector<Point64> pts = toPoints(points, count);
    uint32_t fill;
    const bool filled = brushPixel(scope, scope.dc()->brush, fill);
    if (smoothing(scope) && withinSmoothLimit(pts)) {
        // A dashed or dotted pen keeps its pixel pattern over the smooth fill.
        const PenUse pen = penUse(scope);
        SmoothFigure figure;
        figure.kind = SmoothKind::Polygon;
        figure.points = pts;
        SmoothInk ink = inkOf(pen, filled, fill);
        // Polygons fill over their points as pixel corners, with or without a pen, so the narrower
        // fill never applies.
        ink.narrowFill = false;
        // A styled pen is left out of the smooth stroke and drawn afterwards, pixel by pixel, over
        // the smooth fill.
        ink.stroke = pen.visible && !pen.styled;
        drawSmooth(scope.surface(), figure, ink);
        if (pen.styled)
            strokePath(scope, pts, true);
    } else {
        if (filled)
            fillPolygon(scope.surface(), pts, fill);
        // strokePath itself picks Cairo for wide pens, so the hard path still outlines wide
        // polygons with round joins.
        strokePath(scope, pts, true);
    }
    scope.markDrawn();
    return TRUE;
}

NV_API BOOL Arc(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                int32_t xEnd, int32_t yEnd) {
    return drawArcFigure(dc, ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

NV_API BOOL Pie(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                int32_t xEnd, int32_t yEnd) {
    return drawArcFigure(dc, ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

NV_API BOOL Chord(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                  int32_t xEnd, int32_t yEnd) {
    return drawArcFigure(dc, ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

NV_API BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
    DrawScope scope(dc);
    if (!scope.dc())
        return FALSE;
    if (previous)
        *previous = scope.dc()->position;
    scope.dc()->position = {x, y};
    // A new starting point begins the dash pattern afresh.
    scope.dc()->dashPhase = 0;
    return TRUE;
}

NV_API BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    DrawScope scope(dc);
    if (!scope.dc() || !position)
        return FALSE;
    *position = scope.dc()->position;
    return TRUE;
}

NV_API BOOL LineTo(HDC dc, int32_t x, int32_t y) {
    DrawScope scope(dc);
    if (!drawable(scope))
        return FALSE;
    // The line runs from the current position, which then moves to its end, so chained LineTo
    // calls draw a connected path with a continuing dash phase.
    const POINT from = scope.dc()->position;
    strokePath(scope, {{from.x, from.y}, {x, y}}, false);
    scope.dc()->position = {x, y};
    scope.markDrawn();
    return TRUE;
}

NV_API BOOL Polyline(HDC dc, const POINT* points, int32_t count) {
    DrawScope scope(dc);
    if (!drawable(scope) || !points || count < 2)
        return FALSE;
    strokePath(scope, toPoints(points, count), false);
    scope.markDrawn();
    return TRUE;
}

NV_API COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color) {
    DrawScope scope(dc);
    // A pixel that putPixel refuses answers CLR_INVALID and leaves the window unmarked.
    if (!drawable(scope) || !putPixel(scope.surface(), x, y, pixelFromColor(color)))
        return CLR_INVALID;
    scope.markDrawn();
    // Answers the requested colour masked to 24 bits.
    return color & 0xFFFFFFu;
}

NV_API COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
    DrawScope scope(dc);
    const Surface& s = scope.surface();
    // Coordinates are checked against the surface before the row is read, so negative or too-large
    // values answer CLR_INVALID.
    if (!drawable(scope) || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return CLR_INVALID;
    return colorFromPixel(s.row(y)[x]);
}

NV_API BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t length) {
    DrawScope scope(dc);
    // A null text is allowed only with length 0, and an empty text succeeds without drawing or
    // marking the window.
    if (!drawable(scope) || length < 0 || (!text && length > 0))
        return FALSE;
    if (length == 0)
        return TRUE;
    const DeviceContext& d = *scope.dc();
    if (!drawText(scope.surface(), fontOf(scope), x, y, textToUtf8(text, size_t(length)),
                  pixelFromColor(d.textColor), d.bkMode == OPAQUE, pixelFromColor(d.bkColor)))
        return FALSE;
    scope.markDrawn();
    return TRUE;
}

NV_API BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t length, SIZE* size) {
    DrawScope scope(dc);
    if (!scope.dc() || !size || length < 0 || (!text && length > 0))
        return FALSE;
    TextMetrics m;
    // An empty text is measured as the empty string, giving zero width and the font's cell height.
    if (!measureText(fontOf(scope), length ? textToUtf8(text, size_t(length)) : std::string(), m))
        return FALSE;
    // Metrics are 64-bit and clamped into the 32-bit SIZE fields, with negatives becoming 0.
    size->cx = LONG(std::clamp<int64_t>(m.width, 0, INT32_MAX));
    size->cy = LONG(std::clamp<int64_t>(m.height, 0, INT32_MAX));
    return TRUE;
}

NV_API int32_t DrawTextA(HDC dc, const char* text, int32_t length, RECT* rect, uint32_t format) {
    DrawScope scope(dc);
    // Length -1 means a zero-terminated text and other negative lengths are refused. A null text
    // passes only with length 0.
    if (!scope.dc() || !rect || length < -1 || (!text && length != 0))
        return 0;
    const size_t size = length == -1 ? std::strlen(text) : size_t(length);
    const std::string utf8 = size ? textToUtf8(text, size) : std::string();
    // The lines: one in single-line mode (breaks show as blanks), else cut
    // at "\n" with a "\r" before it dropped.
    std::vector<std::string> lines(1);
    // Line breaks are single bytes that never occur inside a multi-byte UTF-8 sequence, so
    // splitting byte by byte is sound. For example, "a\r\nb" gives "a" and "b", while a lone "\r"
    // stays in its line.
    for (const char c : utf8) {
        if ((format & DT_SINGLELINE) && (c == '\n' || c == '\r')) {
            lines.back() += ' ';
        } else if (c == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    const FontSpec font = fontOf(scope);
    std::vector<int64_t> widths;
    int64_t cell = 0, widest = 0;
    for (const std::string& line : lines) {
        TextMetrics m;
        if (!measureText(font, line, m))
            return 0;
        widths.push_back(m.width);
        // Every line uses the same font, so the last measured cell height serves for all lines; an
        // empty text still has one line and its height.
        cell = m.height;
        widest = std::max(widest, m.width);
    }
    // Three lines of a 16-pixel cell make 48.
    const int64_t height = cell * int64_t(lines.size());
    const auto answer = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    // DT_CALCRECT only widens right and bottom to the text and draws nothing; it returns before
    // the surface is checked, so it works on a DC that cannot be drawn on.
    if (format & DT_CALCRECT) {
        rect->right = LONG(std::clamp<int64_t>(int64_t(rect->left) + widest, INT32_MIN, INT32_MAX));
        rect->bottom = LONG(std::clamp<int64_t>(int64_t(rect->top) + height, INT32_MIN, INT32_MAX));
        return answer(height);
    }
    const Box box{rect->left, rect->top, rect->right, rect->bottom};
    int64_t y = box.t;
    // Bottom and vertical centring apply only to a single line; multi-line text always starts at
    // the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            y = box.b - cell;
        else if (format & DT_VCENTER)
            y = box.t + floorDiv(box.b - box.t - cell, 2);
    }
    const int64_t firstTop = y;
    // The surface is checked only now, after DT_CALCRECT has had its chance to answer.
    if (!drawable(scope))
        return 0;
    const DeviceContext& d = *scope.dc();
    // The box clips the text unless DT_NOCLIP is set.
    const Box* clip = (format & DT_NOCLIP) ? nullptr : &box;
    for (size_t i = 0; i < lines.size(); ++i, y += cell) {
        int64_t x = box.l;
        // Centring rounds toward minus infinity: a 105-pixel line in a 100-pixel box gets
        // floorDiv(-5, 2) = -3, overhanging 3 pixels left and 2 right.
        if (format & DT_RIGHT)
            x = box.r - widths[i];
        else if (format & DT_CENTER)
            x = box.l + floorDiv(box.r - box.l - widths[i], 2);
        // Empty lines are skipped, so in OPAQUE mode their cells keep whatever was there.
        if (!lines[i].empty() && !drawText(scope.surface(), font, x, y, lines[i], pixelFromColor(d.textColor),
                                           d.bkMode == OPAQUE, pixelFromColor(d.bkColor), clip))
            return 0;
    }
    scope.markDrawn();
    // Vertically placed text answers the distance from the box top to the bottom of the text. For
    // example, a 40-pixel box with a 16-pixel cell centred puts the line at 12 and answers 28.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return answer(firstTop + height - box.t);
    return answer(height);
}

NV_API int32_t SetSmoothingMode(HDC dc, int32_t mode) {
    DrawScope scope(dc);
    // Only the two modes are accepted and the previous mode is answered; anything else answers 0
    // and changes nothing.
    if (!scope.dc() || (mode != SMOOTHING_NONE && mode != SMOOTHING_ANTIALIAS))
        return 0;
    return std::exchange(scope.dc()->smoothing, mode);
}

NV_API int32_t GetSmoothingMode(HDC dc) {
    DrawScope scope(dc);
    return scope.dc() ? scope.dc()->smoothing : 0;
}

NV_API COLORREF SetTextColor(HDC dc, COLORREF color) {
    DrawScope scope(dc);
    if (!scope.dc())
        return CLR_INVALID;
    // Colours are stored masked to 24 bits and the previous colour is answered.
    return std::exchange(scope.dc()->textColor, color & 0xFFFFFFu);
}

NV_API COLORREF GetTextColor(HDC dc) {
    DrawScope scope(dc);
    return scope.dc() ? scope.dc()->textColor : CLR_INVALID;
}

NV_API COLORREF SetBkColor(HDC dc, COLORREF color) {
    DrawScope scope(dc);
    if (!scope.dc())
        return CLR_INVALID;
    return std::exchange(scope.dc()->bkColor, color & 0xFFFFFFu);
}

NV_API COLORREF GetBkColor(HDC dc) {
    DrawScope scope(dc);
    return scope.dc() ? scope.dc()->bkColor : CLR_INVALID;
}

NV_API int32_t SetBkMode(HDC dc, int32_t mode) {
    DrawScope scope(dc);
    if (!scope.dc() || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    // Only TRANSPARENT and OPAQUE are stored; the previous mode is answered, or 0 on refusal.
    return std::exchange(scope.dc()->bkMode, mode);
}

NV_API int32_t GetBkMode(HDC dc) {
    DrawScope scope(dc);
    return scope.dc() ? scope.dc()->bkMode : 0;
}

NV_API BOOL BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                   int32_t sourceY, DWORD rop) {
    DrawScope scope(dest);
    // Only SRCCOPY is supported, and negative sizes are refused rather than mirrored.
    if (!drawable(scope) || rop != SRCCOPY || width < 0 || height < 0)
        return FALSE;
    const DeviceContext* src = scope.state().dcs.find(source);
    if (!src)
        return FALSE;
    // The source DC may be the destination itself.
    const Surface from = scope.state().surfaceOf(*src);
    if (!from.valid())
        return FALSE;
    copyBlock(scope.surface(), x, y, width, height, from, sourceX, sourceY);
    scope.markDrawn();
    return TRUE;
}

}  // extern "C"
