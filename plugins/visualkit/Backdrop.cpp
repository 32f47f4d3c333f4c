/*
 * Keeps the pixels under text drawn on a transparent background so that the next draw can erase
 * that text. Calls run per draw as Restore, Capture, drawing, then Remember. under_ holds the box
 * before drawing, drawn_ the box after drawing, and now_ the box at the next Restore. Pixels pass
 * through one memory DC and bitmap, which are reused while the box size stays the same.
 */
#include "Backdrop.h"

#include <cstddef>

namespace visualkit {

namespace {

// Larger pictures are not kept (their memory would outweigh the use).
constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

int32_t WidthOf(const RECT& r) { return r.right - r.left; }
int32_t HeightOf(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// The DC gets its first bitmap back before it is deleted, so bitmap_ is no longer selected into it
// when it is freed.
TBackdrop::~TBackdrop() {
    if (memory_ != 0) {
        if (firstBitmap_ != 0) SelectObject(memory_, firstBitmap_);
        DeleteDC(memory_);
    }
    if (bitmap_ != 0) DeleteObject(bitmap_);
}

void TBackdrop::Forget() {
    known_ = false;
    restored_ = false;
    box_ = RECT{};
}

// Ensures memory_ holds a bitmap of width by height, keeping the current one when the size already
// matches.
bool TBackdrop::Scratch(HDC dc, int32_t width, int32_t height) {
    if (memory_ == 0) {
        memory_ = CreateCompatibleDC(dc);
        if (memory_ == 0) return false;
    }
    if (bitmap_ != 0 && bitmapWidth_ == width && bitmapHeight_ == height) return true;
    const HBITMAP bitmap = CreateCompatibleBitmap(memory_, width, height);
    if (bitmap == 0) return false;
    const HGDIOBJ previous = SelectObject(memory_, bitmap);
    if (previous == 0) {
        DeleteObject(bitmap);
        return false;
    }
    if (firstBitmap_ == 0) firstBitmap_ = previous;
    if (bitmap_ != 0) DeleteObject(bitmap_);
    bitmap_ = bitmap;
    bitmapWidth_ = width;
    bitmapHeight_ = height;
    return true;
}

bool TBackdrop::Read(HDC dc, const RECT& box, std::vector<uint32_t>& pixels) {
    const int32_t w = WidthOf(box), h = HeightOf(box);
    if (!Scratch(dc, w, h) || !BitBlt(memory_, 0, 0, w, h, dc, box.left, box.top, SRCCOPY)) return false;
    pixels.resize(std::size_t(w) * std::size_t(h));
    // Counts four bytes per pixel, one uint32_t element each.
    const LONG bytes = LONG(pixels.size() * 4);
    return GetBitmapBits(bitmap_, bytes, pixels.data()) == bytes;
}

bool TBackdrop::Write(HDC dc, const RECT& box, const std::vector<uint32_t>& pixels) {
    const int32_t w = WidthOf(box), h = HeightOf(box);
    if (!Scratch(dc, w, h)) return false;
    const LONG bytes = LONG(pixels.size() * 4);
    return SetBitmapBits(bitmap_, DWORD(bytes), pixels.data()) == bytes &&
           BitBlt(dc, box.left, box.top, w, h, memory_, 0, 0, SRCCOPY);
}

void TBackdrop::Restore(HDC dc) {
    restored_ = false;
    if (!known_) return;
    known_ = false;
    // Acts only after a successful Remember. If the box reads back at a different size, nothing is
    // put back.
    if (!Read(dc, box_, now_) || now_.size() != drawn_.size()) return;
    bool changed = false;
    for (std::size_t i = 0; i < now_.size(); ++i) {
        // A pixel is put back only when it still shows what was drawn and that differs from what
        // was under it. Anything painted there since is left alone.
        if (now_[i] == drawn_[i] && now_[i] != under_[i]) {
            now_[i] = under_[i];
            changed = true;
        }
    }
    restored_ = !changed || Write(dc, box_, now_);
}

void TBackdrop::Capture(HDC dc, const RECT& box) {
    known_ = false;
    // The same place as last time: what Restore left there is what lies under.
    const bool same = box.left == box_.left && box.top == box_.top && box.right == box_.right &&
                      box.bottom == box_.bottom;
    // After a successful Restore in the same box, now_ already holds what lies under, so it
    // becomes under_ without a new read.
    if (restored_ && same) {
        restored_ = false;
        under_.swap(now_);
        return;
    }
    restored_ = false;
    box_ = box;
    const int64_t w = WidthOf(box), h = HeightOf(box);
    // An empty box, one over 4096 by 4096 pixels, or a failed read leaves box_ empty. Remember
    // then keeps nothing, and the next Restore has nothing to do.
    if (w <= 0 || h <= 0 || w * h > kMaxPixels || !Read(dc, box_, under_)) box_ = RECT{};
}

void TBackdrop::Remember(HDC dc) {
    if (WidthOf(box_) <= 0 || HeightOf(box_) <= 0) return;
    known_ = Read(dc, box_, drawn_) && drawn_.size() == under_.size();
}

}  // namespace visualkit
