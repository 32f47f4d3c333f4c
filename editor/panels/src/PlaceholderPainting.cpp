/*
 * Draws a placeholder into a device context in three steps: hatch lines, a frame, and the plug-in
 * name centred on an opaque white ground.
 */
#include "PlaceholderPainting.h"

#include <algorithm>

#include "BufferWindow.h"

namespace nv::detail {

void DrawPlaceholder(HDC dc, int32_t width, int32_t height, const std::string& name) {
    if (width <= 0 || height <= 0) return;
    {
        // Lines from bottom-left to top-right, one every kHatchPitch pixels
        // along the top edge, clipped by the surface.
        TScopedPen pen(dc, 1, kHatchColor);
        // x runs up to width + height so that lines starting past the right edge still cross the
        // lower-left part. For 100 × 50, the last line runs from (96, 0) to (46, 50).
        for (int32_t x = 0; x < width + height; x += kHatchPitch) {
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x - height, height);
        }
    }
    DrawOutline(dc, width, height, kPlaceholderFrameColor, 1);

    SIZE extent{};
    // The length is clamped to fit the int argument of the text calls.
    const auto length = int32_t(std::min<size_t>(name.size(), 0x7FFFFFFF));
    // If the text cannot be measured, the hatch and frame stay and no name is drawn.
    if (!GetTextExtentPoint32A(dc, name.c_str(), length, &extent)) return;
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // The text is centred, but kept at least 2 pixels from the top-left when it is larger than the
    // box.
    const int32_t x = std::max<int32_t>(2, (width - extent.cx) / 2);
    const int32_t y = std::max<int32_t>(2, (height - extent.cy) / 2);
    TextOutA(dc, x, y, name.c_str(), length);
}

}  // namespace nv::detail
