// A graph plug-in object created by class identifier from a test registry,
// and a window whose pixels it paints into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/gdi.h>

#include "ServerModule.h"

namespace nvtest {

// Opaque colour no paint of ours uses: marks pixels nobody drew.
constexpr uint32_t kUntouched = 0xFF102030u;

// The pixel a COLORREF paints (opaque, premultiplied ARGB).
constexpr uint32_t Argb(COLORREF color) {
    return 0xFF000000u | (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

// A host window with a pixel buffer of its own and a DC on it.
class PixelWindow {
public:
    PixelWindow(int32_t width, int32_t height);
    ~PixelWindow();
    PixelWindow(const PixelWindow&) = delete;
    PixelWindow& operator=(const PixelWindow&) = delete;

    HDC dc() const { return dc_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t at(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    HWND window_ = 0;
    HDC dc_ = 0;
};

// Equal pictures, or the number of differing pixels and where the first are.
testing::AssertionResult SamePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                     int32_t width);

inline std::string LastErrorOf(INV2VisPlug* plug) {
    const char* message = nullptr;
    EXPECT_EQ(plug->GetLastError(&message), S_OK);
    return message ? message : "(null)";
}

class GraphTest : public testing::Test {
protected:
    nv::ComPtr<INV2VisPlug> Create() {
        HRESULT hr = E_FAIL;
        auto plug = nv::createInstance<INV2VisPlug>(kGraphClsid, &hr);
        EXPECT_EQ(hr, S_OK);
        return plug;
    }
    // Created and started on dc, as a visual object's panel does.
    nv::ComPtr<INV2VisPlug> CreateStarted(HDC dc) {
        auto plug = Create();
        if (plug) {
            EXPECT_EQ(plug->Init(dc), S_OK);
        }
        return plug;
    }

    RegisteredServer server{kGraphFile};
};

}  // namespace nvtest
