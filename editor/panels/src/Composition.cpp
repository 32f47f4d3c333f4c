/*
 * Builds a picture of the design surface without views. It starts from a copy of the backdrop,
 * then copies each visible form in paint order from bottom to top, each followed by its visual
 * panels, so later pictures cover earlier ones. Positions are moved from design-surface
 * coordinates to the backdrop's corner and kept to 64 bits so the sums cannot overflow.
 */
#include "nvpanels/Composition.hpp"

#include <algorithm>

#include "nvpanels/FormMgr.hpp"

namespace nv {

namespace {

struct TClip {
    int64_t Left, Top, Right, Bottom;
};

// Copies `width` by `height` pixels of `source` to (x, y) of `target`,
// keeping inside the clip rectangle (target coordinates).
void Blit(TPixelBuffer& target, const TPixelBuffer& source, int64_t x, int64_t y, int32_t width, int32_t height,
          TClip clip) {
    // The clip is first narrowed to the target, so it never reaches outside its pixels.
    clip.Left = std::max<int64_t>(clip.Left, 0);
    clip.Top = std::max<int64_t>(clip.Top, 0);
    clip.Right = std::min<int64_t>(clip.Right, target.Width);
    clip.Bottom = std::min<int64_t>(clip.Bottom, target.Height);
    // A source smaller than the requested size is copied only as far as it has pixels.
    width = std::min(width, source.Width);
    height = std::min(height, source.Height);
    const int64_t x0 = std::max(x, clip.Left), x1 = std::min(x + width, clip.Right);
    const int64_t y0 = std::max(y, clip.Top), y1 = std::min(y + height, clip.Bottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t ty = y0; ty < y1; ++ty) {
        // The source row is ty - y rows down and x0 - x columns in: a form at x = -5 clipped at 0
        // starts 5 pixels into each source row.
        const uint32_t* from = &source.Pixels[size_t(ty - y) * size_t(source.Width) + size_t(x0 - x)];
        uint32_t* to = &target.Pixels[size_t(ty) * size_t(target.Width) + size_t(x0)];
        std::copy(from, from + (x1 - x0), to);
    }
}

}  // namespace

TPixelBuffer ComposeDesignSurface(TedFormMgr& forms, const IBackdrop& backdrop) {
    TPixelBuffer surface = backdrop.Picture();
    // A backdrop of no size gives an empty picture with no forms drawn.
    if (surface.Empty()) return surface;
    const TDesktopGeometry desk = backdrop.Geometry();
    for (TFormPanel* form : forms.PaintOrder()) {
        if (!form->Visible() || form->Width() <= 0 || form->Height() <= 0) continue;
        // The surface's origin is the desktop picture's corner.
        const int64_t fx = int64_t(form->Left()) - desk.Left, fy = int64_t(form->Top()) - desk.Top;
        // Visuals share their form's rectangle as the clip, so a visual reaching past its form's
        // edge is cut off there.
        const TClip formClip{fx, fy, fx + form->Width(), fy + form->Height()};
        Blit(surface, form->Picture(), fx, fy, form->Width(), form->Height(), formClip);
        for (TVisualPanel* visual : form->VisualPanels().PaintOrder()) {
            if (!visual->Visible() || visual->Width() <= 0 || visual->Height() <= 0) continue;
            // A visual with a pending paint is painted first, so its copied pixels are current.
            visual->PaintIfPending();
            Blit(surface, visual->Picture(), fx + visual->Left(), fy + visual->Top(), visual->Width(),
                 visual->Height(), formClip);
        }
    }
    return surface;
}

}  // namespace nv
