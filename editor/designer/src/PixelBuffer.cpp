/*
 * Holds Width times Height 32-bit pixels in one flat vector, with negative sizes clamped to zero;
 * Consistent checks that the vector matches both sizes.
 */
#include "nvdesigner/PixelBuffer.hpp"

namespace nv {

TPixelBuffer::TPixelBuffer(int32_t width, int32_t height, uint32_t fill)
    : Width(width > 0 ? width : 0), Height(height > 0 ? height : 0),
      Pixels(size_t(Width) * size_t(Height), fill) {}

bool TPixelBuffer::Consistent() const {
    return Width >= 0 && Height >= 0 && Pixels.size() == size_t(Width) * size_t(Height);
}

}  // namespace nv
