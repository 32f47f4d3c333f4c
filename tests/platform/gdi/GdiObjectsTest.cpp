// Handles, selection and deletion rules, windows and their callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

using namespace gditest;

TEST(GdiObjects, InvalidHandlesFailEveryCall) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    // A DC that is created and deleted at once gives a handle that was once valid, so the stale
    // case is tested apart from numbers that were never issued.
    HDC gone = CreateCompatibleDC(0);
    ASSERT_TRUE(DeleteDC(gone));
    HPEN deletedPen = CreatePen(PS_SOLID, 1, kRed);
    ASSERT_TRUE(DeleteObject(deletedPen));

    // Never issued, a stale DC, and handles of the wrong kind.
    const HDC badDcs[] = {0, 0xFFFFFFFFu, 12345u, gone, pen, brush, c.window()};
    const POINT points[] = {{0, 0}, {2, 2}};
    const RECT rect{0, 0, 2, 2};
    SIZE size{};
    POINT pos{};
    // Each handle in the list gets the whole range of drawing, state, selection and window calls,
    // and each call must return its own failure value (FALSE, 0 or CLR_INVALID).
    for (HDC dc : badDcs) {
        SCOPED_TRACE(testing::Message() << "dc 0x" << std::hex << dc);
        EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
        EXPECT_EQ(FillRect(dc, &rect, brush), 0);
        EXPECT_FALSE(RoundRect(dc, 0, 0, 2, 2, 1, 1));
        EXPECT_FALSE(Ellipse(dc, 0, 0, 2, 2));
        EXPECT_FALSE(Polygon(dc, points, 2));
        EXPECT_FALSE(Arc(dc, 0, 0, 2, 2, 1, 0, 0, 1));
        EXPECT_FALSE(Pie(dc, 0, 0, 2, 2, 1, 0, 0, 1));
        EXPECT_FALSE(Chord(dc, 0, 0, 2, 2, 1, 0, 0, 1));
        RECT textRect{0, 0, 4, 4};
        EXPECT_EQ(DrawTextA(dc, "x", 1, &textRect, DT_LEFT), 0);
        EXPECT_EQ(SetSmoothingMode(dc, SMOOTHING_ANTIALIAS), 0);
        EXPECT_EQ(GetSmoothingMode(dc), 0);
        EXPECT_FALSE(MoveToEx(dc, 1, 1, nullptr));
        EXPECT_FALSE(LineTo(dc, 1, 1));
        EXPECT_FALSE(Polyline(dc, points, 2));
        EXPECT_FALSE(GetCurrentPositionEx(dc, &pos));
        EXPECT_EQ(SetPixel(dc, 0, 0, kRed), CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
        EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
        EXPECT_FALSE(GetTextExtentPoint32A(dc, "x", 1, &size));
        EXPECT_EQ(SetTextColor(dc, kRed), CLR_INVALID);
        EXPECT_EQ(SetBkColor(dc, kRed), CLR_INVALID);
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
        // BitBlt is tried with the bad DC as the destination and again as the source, so neither
        // of the two checks can go unnoticed.
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, c.dc(), 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
        EXPECT_EQ(SelectObject(dc, pen), 0u);
        EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2), 0u);
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(ReleaseDC(c.window(), dc), 0);
        EXPECT_EQ(WindowFromDC(dc), 0u);
        // Zero is left out here because CreateCompatibleDC with 0 makes a new memory DC, the same
        // way the stale DC above was made.
        if (dc != 0) {
            EXPECT_EQ(CreateCompatibleDC(dc), 0u);
        }
    }
    // Objects of the wrong kind or gone.
    for (HGDIOBJ object : {HGDIOBJ(0), HGDIOBJ(c.dc()), HGDIOBJ(c.window()), HGDIOBJ(deletedPen), HGDIOBJ(0xFFFFFFFFu)}) {
        SCOPED_TRACE(testing::Message() << "object 0x" << std::hex << object);
        // Each bad object must be refused when selected, when deleted and when used as FillRect's
        // brush.
        EXPECT_EQ(SelectObject(c.dc(), object), 0u);
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(FillRect(c.dc(), &rect, object), 0);
    }
    // The window calls get a zero handle, handles of other kinds and a number that was never
    // issued, and none of them may pass IsWindow.
    for (HWND window : {HWND(0), HWND(c.dc()), HWND(pen), HWND(0x10000001u)}) {
        RECT r{};
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(GetDC(window), 0u);
        EXPECT_FALSE(GetClientRect(window, &r));
        EXPECT_FALSE(NvSetWindowBuffer(window, nullptr, 1, 1, 4));
        EXPECT_FALSE(NvDestroyWindow(window));
    }
    // Indexes outside the stock set give 0, and 9 counts as one of them here.
    EXPECT_EQ(GetStockObject(-1), 0u);
    EXPECT_EQ(GetStockObject(9), 0u);
    EXPECT_EQ(GetStockObject(1000), 0u);
    EXPECT_EQ(CreatePen(99, 1, 0), 0u);
    // The pen and brush went through every bad call unharmed, so deleting them now must succeed.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

// An object cannot be deleted while any DC holds it. Stock objects can never be deleted.
TEST(GdiObjects, SelectedAndStockObjectsCannotBeDeleted) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    // SelectObject returns the object it replaces, here the DC's default pen, which is later used
    // to swap the red pen back out.
    HGDIOBJ defaultPen = SelectObject(c.dc(), pen);
    EXPECT_EQ(defaultPen, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen)) << "still selected";
    HDC other = GetDC(c.window());
    SelectObject(other, pen);  // pens may sit in several DCs
    EXPECT_EQ(SelectObject(c.dc(), defaultPen), pen);
    EXPECT_FALSE(DeleteObject(pen)) << "still selected in the other DC";
    ReleaseDC(c.window(), other);  // releasing the DC lets go of its objects
    // Once both DCs have let go, the first delete succeeds and the second fails because the handle
    // is gone.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "already gone";

    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT,
                      DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, 0u) << index;
        EXPECT_FALSE(DeleteObject(stock)) << index;
        // Stock handles stay the same on every call, and the refused delete keeps that handle
        // valid.
        EXPECT_EQ(GetStockObject(index), stock);
    }
}

// A bitmap can sit in only one memory DC at a time and never in a window DC, and it cannot be
// deleted while selected.
TEST(GdiObjects, BitmapsBelongToOneMemoryDcAtATime) {
    Canvas c(4, 4);
    HDC a = CreateCompatibleDC(0);
    // A memory DC can serve as the model for another memory DC.
    HDC b = CreateCompatibleDC(a);
    HBITMAP bitmap = CreateCompatibleBitmap(a, 3, 3);
    ASSERT_NE(bitmap, 0u);
    // The first selection returns the memory DC's previous bitmap, which must exist.
    const HGDIOBJ firstA = SelectObject(a, bitmap);
    ASSERT_NE(firstA, 0u);
    EXPECT_EQ(SelectObject(b, bitmap), 0u) << "already in another DC";
    EXPECT_EQ(SelectObject(c.dc(), bitmap), 0u) << "window DCs draw into their window";
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteDC(c.dc())) << "window DCs are released, not deleted";
    EXPECT_TRUE(DeleteDC(a));  // lets go of the bitmap
    EXPECT_NE(SelectObject(b, bitmap), 0u);
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(bitmap));
    // A size of zero or below fails, and so does a width of 40000.
    for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 3}, std::pair{40000, 1}})
        EXPECT_EQ(CreateCompatibleBitmap(c.dc(), w, h), 0u) << w << "x" << h;
}

TEST(GdiObjects, BitmapBitsAreRowsOfBlueGreenRedAlpha) {
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(mem, 3, 2);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    SetPixel(mem, 2, 0, RGB(0x11, 0x22, 0x33));
    SetPixel(mem, 0, 1, RGB(0xAA, 0xBB, 0xCC));
    // The buffer is filled with 0xEE so that any byte the call leaves alone stands out.
    std::vector<uint8_t> bits(3 * 2 * 4, 0xEE);
    ASSERT_EQ(GetBitmapBits(bitmap, LONG(bits.size()), bits.data()), 24);
    // A row of 3 pixels takes 12 bytes, so pixel (2,0) starts at byte 8 and pixel (0,1) at byte
    // 12; within each pixel, the COLORREF's red comes after green and blue.
    EXPECT_EQ((std::vector<uint8_t>(bits.begin() + 8, bits.begin() + 16)),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF, 0xCC, 0xBB, 0xAA, 0xFF}))
        << "the last pixel of the first row, then the first of the second";
    EXPECT_EQ(bits[0], 0x00) << "a new bitmap is opaque black";
    EXPECT_EQ(bits[3], 0xFF);

    // Short counts copy from the start; asking for more copies what there is.
    std::vector<uint8_t> part(40, 0xEE);
    // Asking for 5 bytes copies exactly 5 and leaves byte 5 at the filler, so a count need not
    // cover whole pixels.
    EXPECT_EQ(GetBitmapBits(bitmap, 5, part.data()), 5);
    EXPECT_EQ(part[5], 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 40, part.data()), 24);

    const uint8_t blue[4] = {0xFF, 0x00, 0x00, 0xFF};
    // Four bytes change only pixel (0,0), in the same blue, green, red, alpha order.
    EXPECT_EQ(SetBitmapBits(bitmap, 4, blue), 4);
    EXPECT_EQ(GetPixel(mem, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(mem, 1, 0), kBlack) << "only the bytes given";

    // A count of zero or a null buffer copies nothing and returns 0.
    EXPECT_EQ(GetBitmapBits(bitmap, 0, bits.data()), 0);
    EXPECT_EQ(GetBitmapBits(bitmap, 4, nullptr), 0);
    EXPECT_EQ(SetBitmapBits(bitmap, 4, nullptr), 0);
    EXPECT_EQ(GetBitmapBits(mem, 4, bits.data()), 0) << "a DC is no bitmap";
    // The bitmap that the first selection handed back is a stock bitmap: it can be read but not
    // written.
    EXPECT_EQ(SetBitmapBits(old, 4, blue), 0) << "stock bitmaps stay as they are";
    EXPECT_EQ(GetBitmapBits(old, 4, bits.data()), 4);
    // Putting the old bitmap back releases this one so it can be deleted, and after that its
    // handle reads nothing.
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetBitmapBits(bitmap, 4, bits.data()), 0);
    DeleteDC(mem);
}

// Window creation checks its buffer: it must be non-null and have a positive size, and the stride
// in bytes must be at least width times 4 and a multiple of 4.
TEST(GdiObjects, WindowsCheckTheirBufferAndTellWhenDrawnInto) {
    std::vector<uint32_t> pixels(6 * 4, 0);
    EXPECT_EQ(NvCreateWindow(nullptr, 6, 4, 24), 0u);
    EXPECT_EQ(NvCreateWindow(pixels.data(), 0, 4, 24), 0u);
    EXPECT_EQ(NvCreateWindow(pixels.data(), 6, -1, 24), 0u);
    EXPECT_EQ(NvCreateWindow(pixels.data(), 6, 4, 20), 0u) << "stride below width * 4";
    EXPECT_EQ(NvCreateWindow(pixels.data(), 5, 4, 22), 0u) << "stride not a multiple of 4";

    // Width 5 with stride 24 leaves one padding pixel per row, since 24 bytes hold 6 pixels.
    HWND window = NvCreateWindow(pixels.data(), 5, 4, 24);  // stride with padding
    ASSERT_NE(window, 0u);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 5);
    EXPECT_EQ(client.bottom, 4);

    // Log reaches the callback through its user pointer and records each call and what the
    // callback read back.
    struct Log {
        int calls = 0;
        HWND window = 0;
        COLORREF seen = 0;
        HDC dc = 0;
    } log;
    HDC dc = GetDC(window);
    log.dc = dc;
    // The lambda captures nothing, so it converts to a plain function pointer, and all its state
    // travels through the void* argument.
    ASSERT_TRUE(NvSetWindowDirtyCallback(
        window,
        [](HWND w, void* user) {
            auto* l = static_cast<Log*>(user);
            ++l->calls;
            l->window = w;
            l->seen = GetPixel(l->dc, 4, 3);  // the callback may call the layer
        },
        &log));
    EXPECT_EQ(WindowFromDC(dc), window);
    // The callback has run exactly once by the time SetPixel returns.
    SetPixel(dc, 4, 3, kRed);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.window, window);
    EXPECT_EQ(log.seen, kRed);
    // Row 3 starts at 3 × 24 bytes, which is index 18 of the uint32_t buffer; opaque red is stored
    // as 0xFFFF0000, with alpha in the top byte.
    EXPECT_EQ(pixels[3 * 6 + 4], 0xFFFF0000u) << "rows are stride bytes apart";
    EXPECT_EQ(pixels[3 * 6 + 5], 0u) << "padding untouched";
    SetTextColor(dc, kBlue);  // no drawing, no call
    EXPECT_EQ(log.calls, 1);

    HDC mem = CreateCompatibleDC(dc);
    SetPixel(mem, 0, 0, kRed);
    EXPECT_EQ(log.calls, 1) << "memory DCs have no window";
    EXPECT_EQ(WindowFromDC(mem), 0u);
    DeleteDC(mem);

    // A new buffer of another size: the same DC draws into it.
    std::vector<uint32_t> bigger(8 * 8, 0);
    // A new buffer keeps the window and DC handles; with stride 32 a row holds 8 pixels, so (7,7)
    // lands at index 63.
    ASSERT_TRUE(NvSetWindowBuffer(window, bigger.data(), 8, 8, 32));
    EXPECT_EQ(SetPixel(dc, 7, 7, kBlue), kBlue);
    EXPECT_EQ(bigger[63], 0xFF0000FFu);
    EXPECT_EQ(log.calls, 2);

    // Partly transparent pixels of the host read back un-premultiplied.
    bigger[0] = 0x80400000u;  // red 0x80 at half alpha
    // The stored red is 0x40, half of 0x80, so reading the pixel back has to undo the alpha
    // scaling.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x80, 0, 0));

    // Destroying the window ends the DCs taken from it, so later drawing fails and releasing
    // returns 0.
    ASSERT_TRUE(NvDestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SetPixel(dc, 0, 0, kRed), CLR_INVALID) << "the window's DCs went with it";
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}
