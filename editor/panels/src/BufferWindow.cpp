/*
 * Registers a pixel buffer as a platform window so that drawing through device contexts lands in
 * its pixels, and raises EPanelError when the platform refuses to create or rebind it. The pen and
 * outline helpers select GDI objects for one drawing and put the previous ones back afterwards.
 */
#include "BufferWindow.h"

#include <string>

#include "nvpanels/PanelErrors.hpp"

namespace nv::detail {

TBufferWindow::TBufferWindow(TPixelBuffer& buffer) {
    // The row stride is Width * 4, one 32-bit pixel per column with no padding: a buffer 100 wide
    // has 400-byte rows.
    window_ = NvCreateWindow(buffer.Pixels.data(), buffer.Width, buffer.Height, buffer.Width * 4);
    if (!window_) throw EPanelError("Unable to create a drawing surface of " + std::to_string(buffer.Width) + " x " +
                                    std::to_string(buffer.Height) + " pixels");
}

TBufferWindow::~TBufferWindow() {
    if (window_) NvDestroyWindow(window_);
}

void TBufferWindow::Rebind(TPixelBuffer& buffer) {
    if (!NvSetWindowBuffer(window_, buffer.Pixels.data(), buffer.Width, buffer.Height, buffer.Width * 4))
        throw EPanelError("Unable to resize a drawing surface to " + std::to_string(buffer.Width) + " x " +
                          std::to_string(buffer.Height) + " pixels");
}

TScopedPen::TScopedPen(HDC dc, int32_t width, COLORREF color) : dc_(dc), pen_(CreatePen(PS_SOLID, width, color)) {
    // Only a created pen is selected; otherwise old_ stays 0 and the destructor restores nothing.
    if (pen_) old_ = SelectObject(dc_, pen_);
}

TScopedPen::~TScopedPen() {
    if (old_) SelectObject(dc_, old_);
    if (pen_) DeleteObject(pen_);
}

void DrawOutline(HDC dc, int32_t width, int32_t height, COLORREF color, int32_t penWidth) {
    TScopedPen pen(dc, penWidth, color);
    // The null brush leaves the inside untouched, so only the edge covers what was drawn.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, width, height);
    if (oldBrush) SelectObject(dc, oldBrush);
}

}  // namespace nv::detail
