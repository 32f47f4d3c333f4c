/*
 * Keeps one memory DC and bitmap sized to the last bounds. Paint redraws into them only when the
 * size or key changed, then copies the picture to the target with BitBlt. Release frees everything
 * on a size change, a refused bitmap or destruction.
 */
#include "ScaleCache.h"

#include <stdexcept>

namespace gauge {

namespace {
// 2048 × 2048 = 4,194,304 pixels; larger rectangles make Paint answer false.
constexpr int64_t kMaxPixels = int64_t(2048) * 2048;
}  // namespace

TScaleCache::~TScaleCache() { Release(); }

void TScaleCache::Release() {
    if (memory_ != 0) {
        // The DC's first bitmap is selected back before the DC is deleted, so bitmap_ is no longer
        // selected when DeleteObject frees it.
        if (firstBitmap_ != 0) SelectObject(memory_, firstBitmap_);
        DeleteDC(memory_);
    }
    if (bitmap_ != 0) DeleteObject(bitmap_);
    memory_ = 0;
    bitmap_ = 0;
    firstBitmap_ = 0;
    width_ = height_ = 0;
    valid_ = false;
}

bool TScaleCache::Paint(HDC dc, const RECT& bounds, const TScaleKey& key,
                        const std::function<void(visualkit::TCanvas&, const RECT&)>& draw) {
    const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Larger pictures are drawn each time rather than kept.
    if (int64_t(width) * height > kMaxPixels) return false;
    if (!valid_ || width != width_ || height != height_ || !(key == key_)) {
        // Only a new size or a missing DC recreates the bitmap; a changed key just redraws into
        // the existing one.
        if (width != width_ || height != height_ || memory_ == 0) {
            Release();
            memory_ = CreateCompatibleDC(dc);
            bitmap_ = memory_ != 0 ? CreateCompatibleBitmap(memory_, width, height) : 0;
            firstBitmap_ = bitmap_ != 0 ? SelectObject(memory_, bitmap_) : 0;
            if (firstBitmap_ == 0) {
                Release();
                return false;
            }
            width_ = width;
            height_ = height;
        }
        // Cleared before drawing, so if draw throws, the next Paint draws again instead of copying
        // an unfinished picture.
        valid_ = false;
        visualkit::TCanvas canvas(memory_);
        draw(canvas, RECT{0, 0, width, height});
        canvas.Free();
        key_ = key;
        valid_ = true;
    }
    // A failed copy throws, while false is kept for a refused bitmap.
    if (!BitBlt(dc, bounds.left, bounds.top, width, height, memory_, 0, 0, SRCCOPY))
        throw std::runtime_error("BitBlt failed");
    return true;
}

}  // namespace gauge
