// Windows (host buffers) and the creation and release of device contexts.
#include <nvplatform/gdi.h>

#include "GdiState.h"
#include "timers/TimersInternal.h"

using namespace nvplatform;

namespace {

// Bitmaps larger than this on either side are refused by CreateCompatibleBitmap.
constexpr int32_t kMaxBitmapSide = 32767;

bool validBuffer(void* pixels, int32_t width, int32_t height, int32_t stride) {
    // The stride must hold a whole row of 4-byte pixels and be a multiple of 4. The product is
    // computed in 64 bits, so a large width cannot overflow it.
    return pixels && width > 0 && height > 0 && stride % 4 == 0 && int64_t(stride) >= int64_t(width) * 4;
}

}  // namespace

extern "C" {

NV_API HWND NvCreateWindow(void* pixels, int32_t width, int32_t height, int32_t stride) {
    if (!validBuffer(pixels, width, height, stride))
        return 0;
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    auto w = std::make_unique<Window>();
    // Only the pointer is kept, so the caller's pixel memory is drawn into directly for as long as
    // this buffer is set.
    w->buffer = {static_cast<uint8_t*>(pixels), width, height, stride};
    return g.windows.add(std::move(w));
}

NV_API BOOL NvSetWindowBuffer(HWND window, void* pixels, int32_t width, int32_t height, int32_t stride) {
    if (!validBuffer(pixels, width, height, stride))
        return FALSE;
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    Window* w = g.windows.find(window);
    if (!w)
        return FALSE;
    w->buffer = {static_cast<uint8_t*>(pixels), width, height, stride};
    return TRUE;
}

NV_API BOOL NvDestroyWindow(HWND window) {
    {
        GdiState& g = GdiState::instance();
        std::lock_guard lock(g.mutex);
        Window* record = g.windows.find(window);
        if (!record)
            return FALSE;
        // Handles are gathered first and destroyed after the walk, so the table is not changed
        // while forEach iterates. The scan is skipped when openDcs shows that no DC is open.
        std::vector<HDC> owned;
        if (record->openDcs > 0)
            g.dcs.forEach([&](uint32_t handle, const DeviceContext& dc) {
            if (dc.window == window)
                owned.push_back(handle);
        });
        for (HDC dc : owned)
            g.destroyDc(dc);
        g.windows.remove(window);
    }
    // Timers are killed after the block, once the GDI mutex has been released.
    killWindowTimers(window);
    return TRUE;
}

NV_API BOOL IsWindow(HWND window) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    return g.windows.find(window) ? TRUE : FALSE;
}

NV_API BOOL GetClientRect(HWND window, RECT* rect) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const Window* w = g.windows.find(window);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, w->buffer.width, w->buffer.height};
    return TRUE;
}

NV_API BOOL NvSetWindowDirtyCallback(HWND window, NvWindowDirtyCallback callback, void* userData) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    Window* w = g.windows.find(window);
    if (!w)
        return FALSE;
    w->dirty = callback;
    w->dirtyUserData = userData;
    return TRUE;
}

NV_API HDC GetDC(HWND window) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    if (!g.windows.find(window))
        return 0;
    // A window DC starts with no bitmap (0), unlike a memory DC.
    return g.createDc(window, 0);
}

NV_API int32_t ReleaseDC(HWND window, HDC dc) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const DeviceContext* d = g.dcs.find(dc);
    // Only the window's own DC is released here. Memory DCs go through DeleteDC, which in turn
    // refuses window DCs.
    if (!d || !d->window || d->window != window)
        return 0;
    g.destroyDc(dc);
    return 1;
}

NV_API HDC CreateCompatibleDC(HDC dc) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    // A dc of 0 is accepted and any other must be live. The new DC has no window and starts with
    // the default bitmap.
    if (dc != 0 && !g.dcs.find(dc))
        return 0;
    return g.createDc(0, g.defaultBitmap());
}

NV_API BOOL DeleteDC(HDC dc) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const DeviceContext* d = g.dcs.find(dc);
    if (!d || d->window)
        return FALSE;
    g.destroyDc(dc);
    return TRUE;
}

NV_API HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
    // Each side must be 1..32767, and dc must be a live DC (0 is refused here, unlike in
    // CreateCompatibleDC). The new bitmap starts opaque black, and an allocation failure answers 0
    // instead of letting the exception escape.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return 0;
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    if (!g.dcs.find(dc))
        return 0;
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    try {
        b->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return g.bitmaps.add(std::move(b));
}

NV_API HWND WindowFromDC(HDC dc) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const DeviceContext* d = g.dcs.find(dc);
    // Memory DCs and unknown handles answer 0.
    return d ? d->window : 0;
}

}  // extern "C"
