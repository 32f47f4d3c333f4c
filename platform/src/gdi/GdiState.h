// The layer's windows, device contexts and drawing objects, each in a handle
// table of its own kind, behind one lock. Every API call takes the lock, looks
// its handles up and works on the objects; nothing outside this folder sees
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nvplatform/gdi.h>

#include "CairoBridge.h"
#include "HandleTable.h"
#include "Surface.h"

namespace nvplatform {

struct Window {
    Surface buffer;
    NvWindowDirtyCallback dirty = nullptr;
    void* dirtyUserData = nullptr;
    // Device contexts still open on the window: destroying it closes them,
    // and only then must every context be looked at.
    uint32_t openDcs = 0;
};

// What pens, brushes, fonts and bitmaps share: stock objects live for the
// whole run; an object selected into a DC cannot be deleted.
struct GdiObject {
    bool stock = false;
    uint32_t selectCount = 0;
};

struct Pen : GdiObject {
    int32_t style = PS_SOLID;
    int32_t width = 1;
    COLORREF color = 0;
};

struct Brush : GdiObject {
    bool hollow = false;
    COLORREF color = 0;
};

struct Font : GdiObject {
    FontSpec spec;
};

struct Bitmap : GdiObject {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    HDC selectedInto = 0;  // a bitmap lives in at most one DC (stock excepted)

    Surface surface() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    }
};

struct DeviceContext {
    HWND window = 0;      // window DCs paint into the window's buffer
    HBITMAP bitmap = 0;   // memory DCs paint into their selected bitmap
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int32_t bkMode = OPAQUE;
    POINT position{0, 0};
    uint64_t dashPhase = 0;  // where a styled pen's pattern goes on
    int32_t smoothing = SMOOTHING_NONE;
};

class GdiState {
public:
    // The one state of the process. Never destroyed, so calls made while the
    // process exits find it intact.
    static GdiState& instance();

    std::mutex mutex;
    HandleTable<Window> windows{HandleKind::Window};
    HandleTable<DeviceContext> dcs{HandleKind::DeviceContext};
    HandleTable<Pen> pens{HandleKind::Pen};
    HandleTable<Brush> brushes{HandleKind::Brush};
    HandleTable<Font> fonts{HandleKind::Font};
    HandleTable<Bitmap> bitmaps{HandleKind::Bitmap};

    HGDIOBJ stockObject(int32_t index) const;
    HBITMAP defaultBitmap() const { return defaultBitmap_; }

    // Creates a DC with the default selection; 0 when the table is full.
    HDC createDc(HWND window, HBITMAP bitmap);
    // Deselects everything the DC holds and removes it.
    void destroyDc(HDC dc);
    // The pixels a DC paints into (invalid for a DC without one).
    Surface surfaceOf(const DeviceContext& dc);
    GdiObject* findObject(HGDIOBJ handle);

private:
    GdiState();
    void select(HGDIOBJ handle);
    void deselect(HGDIOBJ handle);

    static constexpr int kStockCount = 18;
    HGDIOBJ stock_[kStockCount] = {};
    HBITMAP defaultBitmap_ = 0;
};

// Locks the state for one drawing call and, when the call drew into a
// window's buffer, tells the window's dirty callback after the lock is let go
// (the callback may call the layer again).
class DrawScope {
public:
    explicit DrawScope(HDC dc);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    GdiState& state() { return state_; }
    // nullptr when the handle is not a live DC.
    DeviceContext* dc() { return dc_; }
    const Surface& surface() const { return surface_; }
    void markDrawn() { drawn_ = true; }

private:
    GdiState& state_;
    std::unique_lock<std::mutex> lock_;
    DeviceContext* dc_ = nullptr;
    Surface surface_;
    bool drawn_ = false;
};

}  // namespace nvplatform
