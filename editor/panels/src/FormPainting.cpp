/*
 * Builds a form panel's picture in a pixel buffer. It copies the part of the desktop picture that
 * lies under the panel, blends the form colour over it at the form's constant alpha, then draws
 * the design grid and a selection or transparency outline through a device context bound to the
 * buffer. TFormGrid collects the grid settings from the options, and PaintFormPanel runs these
 * steps in that order.
 */
#include "nvpanels/FormPainting.hpp"

#include <nvoptions/Options.hpp>

#include "BufferWindow.h"

namespace nv {

namespace {

// Pixel value used wherever the panel lies outside the desktop picture.
constexpr uint32_t kOutsideDesktop = 0xFF000000u;

// Copies the desktop picture under the panel into out (already sized).
void CopyBackdrop(const TFormLook& look, const TPixelBuffer& backdrop, const TDesktopGeometry& desk,
                  TPixelBuffer& out) {
    // The offset is computed in 64 bits so that subtracting a far negative desktop origin cannot
    // overflow; for example, a panel at Left 100 on a desktop starting at -1920 reads from source
    // column 2020.
    const int64_t sx0 = int64_t(look.Left) - desk.Left;
    const int64_t sy0 = int64_t(look.Top) - desk.Top;
    for (int32_t y = 0; y < out.Height; ++y) {
        const int64_t sy = sy0 + y;
        const bool rowInside = sy >= 0 && sy < backdrop.Height;
        uint32_t* row = &out.Pixels[size_t(y) * size_t(out.Width)];
        for (int32_t x = 0; x < out.Width; ++x) {
            const int64_t sx = sx0 + x;
            row[x] = rowInside && sx >= 0 && sx < backdrop.Width ? backdrop.At(int32_t(sx), int32_t(sy))
                                                                  : kOutsideDesktop;
        }
    }
}

void DrawFormGrid(HDC dc, const TFormGrid& grid, int32_t width, int32_t height) {
    // A spacing of zero or less would divide by zero below, so the grid is skipped in that case.
    if (!grid.Show || grid.SpacingX <= 0 || grid.SpacingY <= 0) return;
    detail::TScopedPen pen(dc, 1, ColorToRGB(grid.Color));
    // The loops run to nx inclusive, so a width of 100 with spacing 8 gives nx = 12 and grid lines
    // at 0, 8, …, 96.
    const int32_t nx = width / grid.SpacingX;
    const int32_t ny = height / grid.SpacingY;
    if (grid.Dots) {
        for (int32_t i = 0; i <= nx; ++i) {
            for (int32_t j = 0; j <= ny; ++j) {
                MoveToEx(dc, i * grid.SpacingX, j * grid.SpacingY, nullptr);
                // A line one pixel long marks a single dot, because LineTo does not paint its end
                // point.
                LineTo(dc, i * grid.SpacingX + 1, j * grid.SpacingY);
            }
        }
        return;
    }
    for (int32_t i = 0; i <= nx; ++i) {
        MoveToEx(dc, i * grid.SpacingX, 0, nullptr);
        LineTo(dc, i * grid.SpacingX, height);
    }
    for (int32_t j = 0; j <= ny; ++j) {
        MoveToEx(dc, 0, j * grid.SpacingY, nullptr);
        LineTo(dc, width, j * grid.SpacingY);
    }
}

}  // namespace

TFormGrid TFormGrid::FromOptions(const TOptions& options) {
    const TFormPanelOptions& o = options.Visual.FormPanelOptions;
    return TFormGrid{o.ShowGrid, o.GridSpacingX, o.GridSpacingY, o.GridColor, o.ShowDot};
}

uint32_t BlendConstantAlpha(uint32_t source, uint32_t destination, uint8_t alpha) {
    // At the two extreme alphas one side is returned as it is; the result is always forced fully
    // opaque.
    if (alpha == 255) return source | 0xFF000000u;
    if (alpha == 0) return destination | 0xFF000000u;
    uint32_t out = 0xFF000000u;
    // Only the three colour channels, at shifts 0, 8 and 16, are blended; the top byte stays as
    // set to 0xFF. The +127 rounds to nearest, so s = 255, d = 0 and alpha = 128 gives (32640 +
    // 127) / 255 = 128.
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
        out |= ((s * alpha + d * (255u - alpha) + 127) / 255) << shift;
    }
    return out;
}

void PaintFormPanel(const TFormLook& look, const TFormGrid& grid, const TPixelBuffer& backdrop,
                    const TDesktopGeometry& desk, TPixelBuffer& out) {
    // An empty or negative size leaves an empty buffer and draws nothing.
    if (look.Width <= 0 || look.Height <= 0) {
        out = TPixelBuffer();
        return;
    }
    // The buffer is reallocated only when its size no longer matches the form or it is not
    // consistent.
    if (out.Width != look.Width || out.Height != look.Height || !out.Consistent())
        out = TPixelBuffer(look.Width, look.Height);
    CopyBackdrop(look, backdrop, desk, out);
    // A transparent form whose key colour is its own colour shows the bare
    // desktop; every other form blends its colour over it.
    if (!(look.Transparent && look.TransparentColor == look.Color)) {
        const uint32_t color = ColorToArgb(look.Color);
        for (uint32_t& p : out.Pixels) p = BlendConstantAlpha(color, p, look.Alpha);
    }
    // The selection outline takes precedence: a selected transparent form gets the red 3-pixel
    // frame, not the yellow 1-pixel one.
    const bool outline = look.Selected || look.Transparent;
    // When there is nothing to draw on top, no window or device context is made.
    if (!grid.Show && !outline) return;
    detail::TBufferWindow window(out);
    detail::TScopedDC dc(window.Handle());
    // Without a device context the picture keeps the backdrop and colour but has no grid or
    // outline.
    if (!dc) return;
    DrawFormGrid(dc.Get(), grid, look.Width, look.Height);
    if (look.Selected)
        detail::DrawOutline(dc.Get(), look.Width, look.Height, ColorToRGB(clRed), 3);
    else if (look.Transparent)
        detail::DrawOutline(dc.Get(), look.Width, look.Height, ColorToRGB(clYellow), 1);
}

}  // namespace nv
