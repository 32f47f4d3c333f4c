/*
 * Builds the one process-wide state with its stock objects and keeps the bookkeeping of device
 * contexts in step. Creating a DC selects its default pen, brush, font and any bitmap, raising
 * each object's select count and the window's open-DC count; destroying it undoes exactly these
 * steps. DrawScope holds the state's lock for one drawing call, and on exit calls the window's
 * dirty callback after the lock is released.
 */
#include "GdiState.h"

namespace nvplatform {

namespace {

// Marks the object as stock and moves it to the heap for a handle table.
template <typename T>
std::unique_ptr<T> stockOf(T object) {
    object.stock = true;
    return std::make_unique<T>(std::move(object));
}

std::unique_ptr<Brush> stockBrush(COLORREF color, bool hollow = false) {
    Brush b;
    b.color = color;
    b.hollow = hollow;
    return stockOf(std::move(b));
}

std::unique_ptr<Pen> stockPen(int32_t style, COLORREF color) {
    Pen p;
    p.style = style;
    p.color = color;
    return stockOf(std::move(p));
}

std::unique_ptr<Font> stockFont(const char* face, int32_t height, int32_t weight = FW_NORMAL) {
    Font f;
    f.spec.face = face;
    f.spec.height = height;
    f.spec.weight = weight;
    return stockOf(std::move(f));
}

}  // namespace

GdiState& GdiState::instance() {
    static GdiState* state = new GdiState;
    return *state;
}

GdiState::GdiState() {
    // Each stock handle is stored at its stock index, which is what stockObject returns for that
    // index.
    stock_[WHITE_BRUSH] = brushes.add(stockBrush(0xFFFFFF));
    stock_[LTGRAY_BRUSH] = brushes.add(stockBrush(0xC0C0C0));
    stock_[GRAY_BRUSH] = brushes.add(stockBrush(0x808080));
    stock_[DKGRAY_BRUSH] = brushes.add(stockBrush(0x404040));
    stock_[BLACK_BRUSH] = brushes.add(stockBrush(0x000000));
    stock_[NULL_BRUSH] = brushes.add(stockBrush(0, true));
    stock_[WHITE_PEN] = pens.add(stockPen(PS_SOLID, 0xFFFFFF));
    stock_[BLACK_PEN] = pens.add(stockPen(PS_SOLID, 0x000000));
    stock_[NULL_PEN] = pens.add(stockPen(PS_NULL, 0x000000));
    stock_[OEM_FIXED_FONT] = fonts.add(stockFont("monospace", 12));
    stock_[ANSI_FIXED_FONT] = fonts.add(stockFont("monospace", 12));
    stock_[ANSI_VAR_FONT] = fonts.add(stockFont("sans-serif", 12));
    stock_[SYSTEM_FONT] = fonts.add(stockFont("sans-serif", 16));
    stock_[DEVICE_DEFAULT_FONT] = fonts.add(stockFont("sans-serif", 16));
    stock_[SYSTEM_FIXED_FONT] = fonts.add(stockFont("monospace", 16));
    stock_[DEFAULT_GUI_FONT] = fonts.add(stockFont("sans-serif", -11));
    // The default bitmap is a single pixel set to 0xFFFFFFFF, made stock like the others.
    Bitmap one;
    one.width = one.height = 1;
    one.pixels.assign(1, 0xFFFFFFFFu);
    defaultBitmap_ = bitmaps.add(stockOf(std::move(one)));
}

HGDIOBJ GdiState::stockObject(int32_t index) const {
    // An index out of range gives 0, and so does an in-range slot never filled, since stock_
    // starts zeroed.
    if (index < 0 || index >= kStockCount)
        return 0;
    return stock_[index];
}

GdiObject* GdiState::findObject(HGDIOBJ handle) {
    // Windows and DCs are not drawing objects, so their handles give nullptr.
    switch (kindOfHandle(handle)) {
    case HandleKind::Pen:
        return pens.find(handle);
    case HandleKind::Brush:
        return brushes.find(handle);
    case HandleKind::Font:
        return fonts.find(handle);
    case HandleKind::Bitmap:
        return bitmaps.find(handle);
    default:
        return nullptr;
    }
}

void GdiState::select(HGDIOBJ handle) {
    if (GdiObject* o = findObject(handle))
        ++o->selectCount;
}

void GdiState::deselect(HGDIOBJ handle) {
    // The count is never taken below zero, so an extra deselect does nothing.
    if (GdiObject* o = findObject(handle); o && o->selectCount > 0)
        --o->selectCount;
}

HDC GdiState::createDc(HWND window, HBITMAP bitmap) {
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->bitmap = bitmap;
    dc->pen = stock_[BLACK_PEN];
    dc->brush = stock_[WHITE_BRUSH];
    dc->font = stock_[SYSTEM_FONT];
    // Kept before the move, because the table takes ownership of dc.
    DeviceContext* raw = dc.get();
    const HDC handle = dcs.add(std::move(dc));
    // A full table returns 0 before any count is raised, so nothing has to be rolled back.
    if (!handle)
        return 0;
    if (window)
        if (Window* w = windows.find(window))
            ++w->openDcs;
    // Counting the defaults as selected keeps them from being deleted while this DC holds them.
    select(raw->pen);
    select(raw->brush);
    select(raw->font);
    if (raw->bitmap) {
        select(raw->bitmap);
        // A stock bitmap may sit in many DCs, so only a non-stock one records its owner.
        if (Bitmap* b = bitmaps.find(raw->bitmap); b && !b->stock)
            b->selectedInto = handle;
    }
    return handle;
}

void GdiState::destroyDc(HDC handle) {
    std::unique_ptr<DeviceContext> dc = dcs.remove(handle);
    if (!dc)
        return;
    if (dc->window)
        if (Window* w = windows.find(dc->window); w && w->openDcs > 0)
            --w->openDcs;
    deselect(dc->pen);
    deselect(dc->brush);
    deselect(dc->font);
    if (dc->bitmap) {
        deselect(dc->bitmap);
        // Ownership is cleared only if it still names this DC.
        if (Bitmap* b = bitmaps.find(dc->bitmap); b && b->selectedInto == handle)
            b->selectedInto = 0;
    }
}

Surface GdiState::surfaceOf(const DeviceContext& dc) {
    if (dc.window) {
        if (Window* w = windows.find(dc.window))
            return w->buffer;
        // A window DC whose window is gone gets an empty surface; it never falls back to the
        // bitmap.
        return {};
    }
    if (Bitmap* b = bitmaps.find(dc.bitmap))
        return b->surface();
    return {};
}

DrawScope::DrawScope(HDC dc) : state_(GdiState::instance()), lock_(state_.mutex) {
    dc_ = state_.dcs.find(dc);
    if (dc_)
        surface_ = state_.surfaceOf(*dc_);
}

DrawScope::~DrawScope() {
    if (!drawn_ || !dc_ || !dc_->window)
        return;
    const HWND window = dc_->window;
    const Window* w = state_.windows.find(window);
    if (!w || !w->dirty)
        return;
    const NvWindowDirtyCallback callback = w->dirty;
    void* userData = w->dirtyUserData;
    // The callback and its data are copied first, then the lock is released so the callback can
    // call the layer again without deadlocking.
    lock_.unlock();
    callback(window, userData);
}

}  // namespace nvplatform
