/*
 * Wraps GDI drawing for one paint. The TCanvas constructor selects the stock null pen, null brush
 * and system font and sets a transparent background, keeping what it replaced. Each drawing call
 * creates its own pen, brush or font through TOwned, selects it with TUse for that call only, and
 * then puts the stock object back, so between calls the DC holds the neutral objects. Free, or the
 * destructor after a failure, gives the saved objects, text colour, background mode and smoothing
 * back to the DC. TFont keeps one font handle per spec and creates it again on first use after Set
 * changes the spec.
 */
#include "Canvas.h"

#include <cmath>
#include <stdexcept>

namespace visualkit {

namespace {

// Points at the 96 pixels per inch the layouts are designed for.
int32_t PixelsOfPoints(int32_t points) { return int32_t(std::lround(points * 96.0 / 72.0)); }

// Turns a platform failure into the std::runtime_error that the drawing calls document.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// An object created for one call, deleted after it.
class TOwned {
public:
    // A refused (zero) handle throws here, and because the constructor did not finish, the
    // destructor never runs for it.
    explicit TOwned(HGDIOBJ object) : object_(object) { Check(object != 0, "the platform refused a drawing object"); }
    ~TOwned() { DeleteObject(object_); }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    HGDIOBJ Get() const { return object_; }

private:
    HGDIOBJ object_;
};

// Selects an object for one call and puts the canvas's neutral one back.
class TUse {
public:
    // The destructor puts back the given neutral object, not whatever was selected before. This is
    // correct only because TCanvas keeps its stock objects selected between calls. A TUse is
    // declared after the TOwned it selects, so it is destroyed first, and the object is no longer
    // selected when DeleteObject runs.
    TUse(HDC dc, HGDIOBJ object, HGDIOBJ neutral) : dc_(dc), neutral_(neutral) {
        Check(SelectObject(dc, object) != 0, "the device context refused a drawing object");
    }
    ~TUse() { SelectObject(dc_, neutral_); }
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;

private:
    HDC dc_;
    HGDIOBJ neutral_;
};

}  // namespace

// ---- TFont ------------------------------------------------------------------

TFont::~TFont() { Release(); }

void TFont::Release() {
    if (font_ != 0) DeleteObject(font_);
    font_ = 0;
}

void TFont::Set(const TFontSpec& spec) {
    // An equal spec keeps the live handle. Any other spec drops it, and Handle creates the new
    // font on its next call.
    if (spec == spec_ && font_ != 0) return;
    Release();
    spec_ = spec;
}

HFONT TFont::Handle() {
    if (font_ == 0) {
        // A negative height asks for the character height rather than the cell height, in pixels:
        // 10 points give -13 and 12 points give -16.
        font_ = CreateFontA(-PixelsOfPoints(spec_.Points), 0, 0, 0, spec_.Bold ? FW_BOLD : FW_NORMAL, spec_.Italic,
                            spec_.Underline, spec_.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            spec_.Face.c_str());
        Check(font_ != 0, "the platform refused the font");
    }
    return font_;
}

// ---- TCanvas ----------------------------------------------------------------

TCanvas::TCanvas(HDC dc) : dc_(dc) {
    // Neutral objects while the canvas lives; the DC's own come back at the end.
    oldPen_ = SelectObject(dc_, GetStockObject(NULL_PEN));
    oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    oldFont_ = SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    oldTextColor_ = GetTextColor(dc_);
    oldBkMode_ = SetBkMode(dc_, TRANSPARENT);
    oldSmoothing_ = GetSmoothingMode(dc_);
    // Each saved value is zero or CLR_INVALID when its call failed, so Restore gives back only the
    // settings that were actually read or replaced.
    if (oldPen_ == 0 || oldBrush_ == 0 || oldFont_ == 0 || oldTextColor_ == CLR_INVALID || oldBkMode_ == 0 ||
        oldSmoothing_ == 0) {
        Restore();
        freed_ = true;
        throw std::runtime_error("the device context refused the canvas");
    }
}

TCanvas::~TCanvas() {
    if (!freed_) Restore();
}

void TCanvas::Fill(const RECT& rect, COLORREF color) {
    TOwned brush(CreateSolidBrush(color));
    // FillRect takes the brush directly, so nothing is selected into the DC.
    Check(FillRect(dc_, &rect, brush.Get()) != 0, "FillRect failed");
}

void TCanvas::Frame(const RECT& rect, COLORREF color) {
    TOwned pen(CreatePen(PS_SOLID, 1, color));
    TUse use(dc_, pen.Get(), GetStockObject(NULL_PEN));
    // The null brush selected by the constructor leaves the inside unfilled, so only the pen
    // draws.
    Check(Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom), "Rectangle failed");
}

void TCanvas::SetSmoothing(bool on) {
    Check(SetSmoothingMode(dc_, on ? SMOOTHING_ANTIALIAS : SMOOTHING_NONE) != 0, "SetSmoothingMode failed");
}

void TCanvas::Arc(const RECT& box, POINT start, POINT end, int32_t width, COLORREF color) {
    TOwned pen(CreatePen(PS_SOLID, width, color));
    TUse use(dc_, pen.Get(), GetStockObject(NULL_PEN));
    Check(::Arc(dc_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y), "Arc failed");
}

void TCanvas::Disc(const RECT& box, COLORREF color) {
    TOwned brush(CreateSolidBrush(color));
    TUse use(dc_, brush.Get(), GetStockObject(NULL_BRUSH));
    // With the null pen selected, the ellipse gets no outline.
    Check(Ellipse(dc_, box.left, box.top, box.right, box.bottom), "Ellipse failed");
}

void TCanvas::Line(POINT from, POINT to, int32_t width, COLORREF color) {
    TOwned pen(CreatePen(PS_SOLID, width, color));
    TUse use(dc_, pen.Get(), GetStockObject(NULL_PEN));
    const POINT points[] = {from, to, from};
    // Out and back: a line with both of its ends.
    Check(Polyline(dc_, points, 3), "Polyline failed");
}

void TCanvas::Text(const std::string& text, const RECT& rect, uint32_t format, TFont& font, COLORREF color) {
    if (text.empty()) return;
    TUse use(dc_, font.Handle(), GetStockObject(SYSTEM_FONT));
    Check(SetTextColor(dc_, color) != CLR_INVALID, "SetTextColor failed");
    RECT box = rect;
    // Clearing DT_NOCLIP keeps the text inside rect, and clearing DT_CALCRECT makes the call draw
    // instead of only measuring. box is a copy because DrawTextA takes a writable rectangle.
    Check(DrawTextA(dc_, text.c_str(), int32_t(text.size()), &box, format & ~uint32_t(DT_NOCLIP | DT_CALCRECT)) != 0,
          "DrawTextA failed");
}

SIZE TCanvas::TextSize(const std::string& text, TFont& font) {
    TUse use(dc_, font.Handle(), GetStockObject(SYSTEM_FONT));
    SIZE size{};
    Check(GetTextExtentPoint32A(dc_, text.c_str(), int32_t(text.size()), &size), "GetTextExtentPoint32A failed");
    return size;
}

void TCanvas::Free() {
    // freed_ is set before restoring, so a failed restore throws once here and the destructor does
    // not try again.
    freed_ = true;
    if (!Restore()) throw std::runtime_error("the device context could not be restored");
}

bool TCanvas::Restore() noexcept {
    bool ok = true;
    // The call comes before "&& ok", so every setting is attempted even after an earlier one
    // failed.
    if (oldPen_ != 0) ok = SelectObject(dc_, oldPen_) != 0 && ok;
    if (oldBrush_ != 0) ok = SelectObject(dc_, oldBrush_) != 0 && ok;
    if (oldFont_ != 0) ok = SelectObject(dc_, oldFont_) != 0 && ok;
    if (oldTextColor_ != CLR_INVALID) ok = SetTextColor(dc_, oldTextColor_) != CLR_INVALID && ok;
    if (oldBkMode_ != 0) ok = SetBkMode(dc_, oldBkMode_) != 0 && ok;
    if (oldSmoothing_ != 0) ok = SetSmoothingMode(dc_, oldSmoothing_) != 0 && ok;
    // Clearing the saved values makes a second Restore do nothing.
    oldPen_ = oldBrush_ = oldFont_ = 0;
    oldTextColor_ = CLR_INVALID;
    oldBkMode_ = oldSmoothing_ = 0;
    return ok;
}

}  // namespace visualkit
