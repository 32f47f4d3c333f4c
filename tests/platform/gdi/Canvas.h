// A window over a buffer of the test's own, and pictures of its pixels.
#pragma once

#include <string>
#include <vector>

#include <nvplatform/gdi.h>

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0xFFFFFFFFu) {
        window_ = NvCreateWindow(pixels_.data(), width, height, width * 4);
        dc_ = GetDC(window_);
    }
    ~Canvas() { NvDestroyWindow(window_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HWND window() const { return window_; }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Raw pixel of the buffer, 0xAARRGGBB.
    uint32_t raw(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    // The buffer's pixel as COLORREF (the buffer stays opaque in these tests).
    COLORREF at(int x, int y) const {
        const uint32_t p = raw(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    // The rows top..top+rows-1 of columns left..left+cols-1, one character per
    // pixel: '.' white, '#' black, 'r' red, 'b' blue, '?' anything else.
    std::string picture(int left, int top, int cols, int rows) const {
        std::string out;
        for (int y = top; y < top + rows; ++y) {
            for (int x = left; x < left + cols; ++x) {
                const COLORREF c = at(x, y);
                out += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
            }
            out += '\n';
        }
        return out;
    }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
    HWND window_ = 0;
    HDC dc_ = 0;
};

// Joins picture rows written one string per row.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// Selects a pen, brush or font for the scope and restores the old one;
// deletes the object unless told it is not owned (stock objects).
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object, bool owned = true)
        : dc_(dc), object_(object), previous_(SelectObject(dc, object)), owned_(owned) {}
    ~Selected() {
        SelectObject(dc_, previous_);
        if (owned_)
            DeleteObject(object_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_, previous_;
    bool owned_;
};

}  // namespace gditest
