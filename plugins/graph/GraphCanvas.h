// A drawing canvas over a host's device context: one solid brush and one
// pen of width 1 selected while it lives, the DC's own objects put back and
// ours deleted when it is freed, so a paint leaves the DC as it found it.
#pragma once

#include <cstdint>

#include <nvplatform/gdi.h>

namespace graph {

class TCanvas {
public:
    // Throws std::runtime_error when the DC refuses the objects.
    TCanvas(HDC dc, COLORREF brushColor, COLORREF penColor);
    // Frees quietly when Free was not reached (a failed paint).
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Each throws std::runtime_error when the platform reports a failure.
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPenColor(COLORREF color);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Free();

private:
    bool Restore() noexcept;

    HDC dc_;
    HPEN pen_ = 0;
    HBRUSH brush_ = 0;
    HGDIOBJ oldPen_ = 0;
    HGDIOBJ oldBrush_ = 0;
    bool freed_ = false;
};

}  // namespace graph
