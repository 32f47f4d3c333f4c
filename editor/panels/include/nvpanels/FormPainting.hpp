// The picture of a form panel: the desktop picture under the panel blended
// with the form's colour at the form's alpha (or the bare desktop for a form
// whose transparent colour is its colour), the form grid, and the outline of
// a selected (red, 3 pixels) or transparent (yellow, 1 pixel) form.
#pragma once

#include <cstdint>

#include <nvdesigner/PixelBuffer.hpp>
#include <nvdoc/Services.h>
#include <nvoptions/Color.hpp>

namespace nv {

struct TOptions;

// What of a form panel shows in its picture.
struct TFormLook {
    // Bounds on the design surface (the desktop picture lies at desk.Left, desk.Top).
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TColor Color = clWhite;
    uint8_t Alpha = 255;
    bool Transparent = false;
    TColor TransparentColor = clFuchsia;
    bool Selected = false;
};

// The grid drawn on every form ("Visual.FormPanelOptions.*").
struct TFormGrid {
    bool Show = true;
    int32_t SpacingX = 10;
    int32_t SpacingY = 10;
    TColor Color = clRed;
    bool Dots = true;

    static TFormGrid FromOptions(const TOptions& options);
};

// The constant-alpha blend of one opaque pixel over another (0xAARRGGBB):
// alpha 255 gives the source, 0 the destination.
uint32_t BlendConstantAlpha(uint32_t source, uint32_t destination, uint8_t alpha);

// Paints the panel into `out`, which becomes Width by Height. Parts of the
// panel outside the desktop picture take opaque black as the desktop there.
void PaintFormPanel(const TFormLook& look, const TFormGrid& grid, const TPixelBuffer& backdrop,
                    const TDesktopGeometry& desk, TPixelBuffer& out);

}  // namespace nv
