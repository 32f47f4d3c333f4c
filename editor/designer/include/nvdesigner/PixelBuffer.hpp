// A picture in memory: 32-bit pixels 0xAARRGGBB, rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nv {

struct TPixelBuffer {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;  // Width * Height entries

    TPixelBuffer() = default;
    TPixelBuffer(int32_t width, int32_t height, uint32_t fill = 0xFF000000u);

    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    uint32_t& At(int32_t x, int32_t y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    // Ignores points outside the picture.
    void SetPixel(int32_t x, int32_t y, uint32_t argb) {
        if (Contains(x, y)) At(x, y) = argb;
    }
    // True when Pixels holds exactly Width * Height entries.
    bool Consistent() const;
};

}  // namespace nv
