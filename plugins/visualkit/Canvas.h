// Drawing on a host's device context for one paint: every pen, brush and
// font lives only for its call, and the DC's own objects, text colour,
// background mode and smoothing are put back when the canvas is freed, so a
// paint leaves the DC as it found it.
#pragma once

#include <cstdint>
#include <string>

#include <nvplatform/gdi.h>

#include "Settings.h"

namespace visualkit {

// A font of the platform made from a font value, created when first used
// and deleted with the object (it must not be selected anywhere by then).
class TFont {
public:
    TFont() = default;
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    void Set(const TFontSpec& spec);
    const TFontSpec& Spec() const { return spec_; }
    // Throws std::runtime_error when the platform cannot create it.
    HFONT Handle();

private:
    void Release();

    TFontSpec spec_;
    HFONT font_ = 0;
};

class TCanvas {
public:
    // Throws std::runtime_error when dc is not a device context.
    explicit TCanvas(HDC dc);
    // Puts the DC back quietly when Free was not reached (a failed paint).
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Dc() const { return dc_; }

    // Each throws std::runtime_error when the platform reports a failure.
    void Fill(const RECT& rect, COLORREF color);
    // A 1-pixel outline on the rectangle's own border pixels.
    void Frame(const RECT& rect, COLORREF color);
    // Smooth (antialiased) edges for the figures drawn from now on.
    void SetSmoothing(bool on);
    // The arc of the circle or ellipse in box from the ray through start
    // counter-clockwise to the ray through end, with a pen of `width`.
    void Arc(const RECT& box, POINT start, POINT end, int32_t width, COLORREF color);
    // A filled ellipse without outline.
    void Disc(const RECT& box, COLORREF color);
    // A line of `width` with round ends, both end points included.
    void Line(POINT from, POINT to, int32_t width, COLORREF color);
    // Text in rect by the DT_ format, in the font and colour, background
    // left as it is; never beyond rect.
    void Text(const std::string& text, const RECT& rect, uint32_t format, TFont& font, COLORREF color);
    // Width and cell height of the text in the font.
    SIZE TextSize(const std::string& text, TFont& font);

    void Free();

private:
    bool Restore() noexcept;
    void Select(HGDIOBJ object);

    HDC dc_;
    HGDIOBJ oldPen_ = 0;
    HGDIOBJ oldBrush_ = 0;
    HGDIOBJ oldFont_ = 0;
    COLORREF oldTextColor_ = CLR_INVALID;
    int32_t oldBkMode_ = 0;
    int32_t oldSmoothing_ = 0;
    bool freed_ = false;
};

}  // namespace visualkit
