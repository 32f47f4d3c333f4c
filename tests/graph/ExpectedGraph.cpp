/*
 * Builds the reference picture a graph must leave in a window, using the platform's own rectangle,
 * pen and line calls so it can match pixel for pixel. ExpectedPicture fills the bordered rectangle
 * and then, when lines are shown, draws the secondary series before the main one so the main line
 * ends up on top. DrawLine maps each history entry through PointX and PointY. History makes the
 * series, padding the front with -1 for unfilled entries.
 */
#include "ExpectedGraph.h"

#include <algorithm>
#include <cmath>

#include "GraphTestSupport.h"

namespace nvtest {

namespace {

int32_t PointX(const GraphState& s, size_t i) {
    // With the default width 100 and length 10, hstep is 9.7, so entry 3 lands at 10 + 1 +
    // round(29.1) = 40. The last entry is pinned to width - 3 and lands at 108, the right inner
    // edge.
    const double hstep = (s.width - 3) / static_cast<double>(s.length);
    const int32_t offset =
        static_cast<int32_t>(i) == s.length - 1 ? s.width - 3 : static_cast<int32_t>(std::nearbyint(i * hstep));
    return s.left + 1 + offset;
}

int32_t PointY(const GraphState& s, int32_t value) {
    const double vscale = (s.height - 3) / static_cast<double>(s.max);
    // Clamping puts the -1 of unfilled entries on the bottom inner row, y 66 by default. A value
    // of 100 with max 100 gives 66 - 57 = 9. nearbyint rounds halves to even under the default
    // rounding mode.
    return s.top + s.height - 2 - static_cast<int32_t>(std::nearbyint(std::clamp(value, 0, s.max) * vscale));
}

void DrawLine(HDC dc, const GraphState& s, const std::vector<int32_t>& history, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // Starts at the first entry's height on the left inner edge. LineTo leaves out the end pixel
    // of each segment, which the flat-line paint test relies on.
    MoveToEx(dc, s.left + 1, PointY(s, history.at(0)), nullptr);
    for (size_t i = 0; i < history.size(); ++i) LineTo(dc, PointX(s, i), PointY(s, history[i]));
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

std::vector<uint32_t> ExpectedPicture(const GraphState& s, int32_t windowWidth, int32_t windowHeight) {
    PixelWindow window(windowWidth, windowHeight);
    HDC dc = window.dc();
    HPEN pen = CreatePen(PS_SOLID, 1, s.border);
    HBRUSH brush = CreateSolidBrush(s.background);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, s.left, s.top, s.left + s.width, s.top + s.height);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    if (s.showLines) {
        if (s.showSecondary) DrawLine(dc, s, s.second, s.secondary);
        DrawLine(dc, s, s.main, s.graph);
    }
    return window.pixels();
}

std::vector<int32_t> History(size_t unfilled, std::vector<int32_t> values) {
    std::vector<int32_t> history(unfilled, -1);
    history.insert(history.end(), values.begin(), values.end());
    return history;
}

}  // namespace nvtest
