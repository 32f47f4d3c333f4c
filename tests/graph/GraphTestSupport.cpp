/*
 * Builds a window backed by the test's own pixel buffer and compares two pictures pixel by pixel.
 * PixelWindow fills the buffer with kUntouched. It hands that buffer to NvCreateWindow with a
 * stride of four bytes per pixel, and takes a DC that the destructor releases before destroying
 * the window.
 */
#include "GraphTestSupport.h"

#include <sstream>
#include <stdexcept>

namespace nvtest {

PixelWindow::PixelWindow(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kUntouched) {
    window_ = NvCreateWindow(pixels_.data(), width, height, width * 4);
    dc_ = window_ ? GetDC(window_) : 0;
    if (!dc_) throw std::runtime_error("the platform gave no window DC");
}

PixelWindow::~PixelWindow() {
    if (dc_) ReleaseDC(window_, dc_);
    if (window_) NvDestroyWindow(window_);
}

testing::AssertionResult SamePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                     int32_t width) {
    if (actual.size() != expected.size()) return testing::AssertionFailure() << "pictures of different sizes";
    size_t differing = 0;
    std::ostringstream where;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        // Counts every differing pixel but lists only the first eight, turning the flat index into
        // (x,y): with width 4, index 9 is (1,2).
        if (++differing <= 8)
            where << " (" << i % width << "," << i / width << "): 0x" << std::hex << actual[i] << " not 0x"
                  << expected[i] << std::dec;
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, first at" << where.str();
}

}  // namespace nvtest
