// A view of 32-bit premultiplied ARGB pixels (native byte order) that the
// rasterizer draws into: a window's buffer or a memory bitmap.
#pragma once

#include <cstdint>

#include <nvplatform/gdi.h>

namespace nvplatform {

struct Surface {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes per row

    bool valid() const { return data && width > 0 && height > 0; }
    uint32_t* row(int32_t y) const { return reinterpret_cast<uint32_t*>(data + int64_t(y) * stride); }
};

// COLORREF 0x00BBGGRR to an opaque pixel 0xAARRGGBB.
inline uint32_t pixelFromColor(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// A pixel back to COLORREF; partly transparent pixels are un-premultiplied.
inline COLORREF colorFromPixel(uint32_t p) {
    uint32_t a = p >> 24, r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
    if (a == 0)
        return 0;
    if (a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
        r = r > 255 ? 255 : r;
        g = g > 255 ? 255 : g;
        b = b > 255 ? 255 : b;
    }
    return r | (g << 8) | (b << 16);
}

}  // namespace nvplatform
