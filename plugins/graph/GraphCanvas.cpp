/*
 * Wraps one paint's GDI work. The constructor creates and selects a pen and a brush, each drawing
 * call throws on a platform failure, and Free (or the destructor after an exception) selects the
 * DC's old objects back and deletes ours.
 */
#include "GraphCanvas.h"

#include <stdexcept>

namespace graph {

TCanvas::TCanvas(HDC dc, COLORREF brushColor, COLORREF penColor) : dc_(dc) {
    pen_ = CreatePen(PS_SOLID, 1, penColor);
    brush_ = CreateSolidBrush(brushColor);
    if (pen_ != 0 && brush_ != 0) {
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, brush_);
    }
    // Also reached when creating a pen or brush failed, since the old handles then stay 0; Restore
    // deletes whatever was created and puts back whichever selection succeeded.
    if (oldPen_ == 0 || oldBrush_ == 0) {
        Restore();
        freed_ = true;
        throw std::runtime_error("the device context refused the canvas");
    }
}

TCanvas::~TCanvas() {
    if (!freed_) Restore();
}

void TCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!::Rectangle(dc_, left, top, right, bottom)) throw std::runtime_error("Rectangle failed");
}

void TCanvas::SetPenColor(COLORREF color) {
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    if (pen == 0) throw std::runtime_error("CreatePen failed");
    // The new pen is selected before the old one is deleted, so the DC never holds a deleted pen.
    if (SelectObject(dc_, pen) == 0) {
        DeleteObject(pen);
        throw std::runtime_error("SelectObject failed");
    }
    DeleteObject(pen_);
    pen_ = pen;
}

void TCanvas::MoveTo(int32_t x, int32_t y) {
    if (!MoveToEx(dc_, x, y, nullptr)) throw std::runtime_error("MoveToEx failed");
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    if (!::LineTo(dc_, x, y)) throw std::runtime_error("LineTo failed");
}

void TCanvas::Free() {
    freed_ = true;
    if (!Restore()) throw std::runtime_error("the device context could not be restored");
}

bool TCanvas::Restore() noexcept {
    bool ok = true;
    // Each call comes before && ok, so one failure does not skip the later steps.
    if (oldPen_ != 0) ok = SelectObject(dc_, oldPen_) != 0 && ok;
    if (oldBrush_ != 0) ok = SelectObject(dc_, oldBrush_) != 0 && ok;
    oldPen_ = oldBrush_ = 0;
    if (pen_ != 0) ok = DeleteObject(pen_) && ok;
    if (brush_ != 0) ok = DeleteObject(brush_) && ok;
    pen_ = 0;
    brush_ = 0;
    return ok;
}

}  // namespace graph
