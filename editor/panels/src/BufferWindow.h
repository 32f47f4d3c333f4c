// A pixel buffer registered as a window of the platform layer, so that it can
// be drawn into through device contexts with the platform's pixel rules.
#pragma once

#include <nvdesigner/PixelBuffer.hpp>
#include <nvplatform/gdi.h>

namespace nv::detail {

class TBufferWindow {
public:
    // Registers the buffer (at least 1 by 1); EPanelError when the platform
    // refuses. The buffer must stay alive and unresized until Rebind or the
    // window goes.
    explicit TBufferWindow(TPixelBuffer& buffer);
    ~TBufferWindow();
    TBufferWindow(const TBufferWindow&) = delete;
    TBufferWindow& operator=(const TBufferWindow&) = delete;

    HWND Handle() const { return window_; }
    // Points the window at another buffer (at least 1 by 1).
    void Rebind(TPixelBuffer& buffer);

private:
    HWND window_ = 0;
};

// A device context of a window for the length of one drawing.
class TScopedDC {
public:
    explicit TScopedDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~TScopedDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    TScopedDC(const TScopedDC&) = delete;
    TScopedDC& operator=(const TScopedDC&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != 0; }

private:
    HWND window_;
    HDC dc_;
};

// A pen selected into a DC for a scope; the old pen comes back afterwards.
class TScopedPen {
public:
    TScopedPen(HDC dc, int32_t width, COLORREF color);
    ~TScopedPen();
    TScopedPen(const TScopedPen&) = delete;
    TScopedPen& operator=(const TScopedPen&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_ = 0;
};

// The outline of (0, 0, width, height) with a solid pen and a clear brush.
void DrawOutline(HDC dc, int32_t width, int32_t height, COLORREF color, int32_t penWidth);

}  // namespace nv::detail
