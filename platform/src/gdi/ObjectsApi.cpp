// Pens, brushes, fonts and bitmaps: creation, selection into DCs, deletion.
#include <nvplatform/gdi.h>

#include <algorithm>
#include <cstring>

#include "GdiState.h"

using namespace nvplatform;

extern "C" {

// Styles outside PS_SOLID..PS_INSIDEFRAME give no pen (0). A width below 1, including 0 and
// negatives, becomes 1. The colour keeps only its low 24 bits, so 0xFF123456 is stored as
// 0x123456.
NV_API HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    auto pen = std::make_unique<Pen>();
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0xFFFFFFu;
    // The object is built before the lock is taken, so only the table insertion happens under
    // g.mutex; a full table answers 0 and the pen is freed.
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    return g.pens.add(std::move(pen));
}

NV_API HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<Brush>();
    brush->color = color & 0xFFFFFFu;
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    return g.brushes.add(std::move(brush));
}

NV_API HFONT CreateFontA(int32_t height, int32_t /*width*/, int32_t /*escapement*/, int32_t /*orientation*/,
                         int32_t weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD /*charSet*/,
                         DWORD /*outPrecision*/, DWORD /*clipPrecision*/, DWORD quality,
                         DWORD /*pitchAndFamily*/, const char* faceName) {
    auto font = std::make_unique<Font>();
    font->spec.height = height;
    // A weight of 0 or less means FW_NORMAL.
    font->spec.weight = weight <= 0 ? FW_NORMAL : weight;
    font->spec.italic = italic != 0;
    font->spec.underline = underline != 0;
    font->spec.strikeOut = strikeOut != 0;
    // Only ANTIALIASED_QUALITY and CLEARTYPE_QUALITY turn on antialiasing; any other quality value
    // gives aliased text.
    font->spec.antialias = quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY;
    if (faceName) {
        // Face names are at most 31 characters, as on the original platform.
        size_t n = 0;
        // The scan stops at the terminator or after 31 characters, so a longer name is cut and no
        // byte past the 31st is read.
        while (n < 31 && faceName[n])
            ++n;
        font->spec.face = textToUtf8(faceName, n);
    }
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    return g.fonts.add(std::move(font));
}

NV_API HGDIOBJ GetStockObject(int32_t index) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    return g.stockObject(index);
}

NV_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    DeviceContext* d = g.dcs.find(dc);
    GdiObject* incoming = g.findObject(object);
    // A DC handle that is not live, or an object handle that findObject does not resolve, answers
    // 0 and changes nothing.
    if (!d || !incoming)
        return 0;
    HGDIOBJ* slot = nullptr;
    switch (kindOfHandle(object)) {
    case HandleKind::Pen:
        slot = &d->pen;
        break;
    case HandleKind::Brush:
        slot = &d->brush;
        break;
    case HandleKind::Font:
        slot = &d->font;
        break;
    case HandleKind::Bitmap: {
        // A bitmap goes only into a memory DC (one with no window). A non-stock bitmap already
        // selected into another DC is refused, while stock bitmaps may sit in several DCs at once.
        if (d->window)
            return 0;
        Bitmap* b = g.bitmaps.find(object);
        if (!b->stock && b->selectedInto && b->selectedInto != dc)
            return 0;
        slot = &d->bitmap;
        break;
    }
    default:
        return 0;
    }
    const HGDIOBJ previous = *slot;
    // Reselecting the current object answers it without touching the counts, so selectCount is
    // never raised twice for one slot.
    if (previous == object)
        return previous;
    // The outgoing object loses one selection and an outgoing bitmap is released from this DC. The
    // incoming one gains one and, unless stock, records this DC; the bitmap check above and
    // DeleteObject read these fields.
    if (GdiObject* old = g.findObject(previous); old && old->selectCount > 0)
        --old->selectCount;
    if (Bitmap* b = g.bitmaps.find(previous); b && b->selectedInto == dc)
        b->selectedInto = 0;
    ++incoming->selectCount;
    if (Bitmap* b = g.bitmaps.find(object); b && !b->stock)
        b->selectedInto = dc;
    *slot = object;
    return previous;
}

NV_API BOOL DeleteObject(HGDIOBJ object) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const GdiObject* o = g.findObject(object);
    // Stock objects and objects still selected into some DC (selectCount above 0) are refused;
    // they must be selected out first.
    if (!o || o->stock || o->selectCount > 0)
        return FALSE;
    switch (kindOfHandle(object)) {
    case HandleKind::Pen:
        g.pens.remove(object);
        break;
    case HandleKind::Brush:
        g.brushes.remove(object);
        break;
    case HandleKind::Font:
        g.fonts.remove(object);
        break;
    case HandleKind::Bitmap:
        g.bitmaps.remove(object);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

NV_API LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    const Bitmap* b = g.bitmaps.find(bitmap);
    if (!b || !bits || bytes <= 0)
        return 0;
    // At most the bitmap's size is copied, at 4 bytes per pixel: a 10x10 bitmap asked for 1000
    // bytes copies 400 and answers 400.
    const size_t n = std::min(size_t(bytes), b->pixels.size() * 4);
    std::memcpy(bits, b->pixels.data(), n);
    return LONG(n);
}

NV_API LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
    GdiState& g = GdiState::instance();
    std::lock_guard lock(g.mutex);
    Bitmap* b = g.bitmaps.find(bitmap);
    // Stock bitmaps are refused here, and so are a null buffer and a zero byte count.
    if (!b || b->stock || !bits || bytes == 0)
        return 0;
    // The answer is a LONG: at most that many bytes in one call.
    const size_t n = std::min({size_t(bytes), b->pixels.size() * 4, size_t(INT32_MAX)});
    std::memcpy(b->pixels.data(), bits, n);
    return LONG(n);
}

}  // extern "C"
