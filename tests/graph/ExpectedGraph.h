// The picture a graph must paint for a given state, worked out here from
// the point formula and drawn with the platform's own pen and line calls:
// x of entry i is Left + 1 + round(i * hstep), the last entry at the right
// inner edge; y of value v is Top + Height - 2 - round(v' * vscale) with v'
// clamped to 0..Max; hstep = (Width - 3) / Length, vscale = (Height - 3) / Max.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nvplatform/gdi.h>

namespace nvtest {

struct GraphState {
    int32_t left = 10, top = 8, width = 100, height = 60;
    int32_t length = 10;
    int32_t max = 100;
    COLORREF border = 0x000000, background = 0xFFFFFF, graph = 0x00FFFF, secondary = 0x0000FF;
    bool showSecondary = true;
    bool showLines = true;  // false: only the filled rectangle
    std::vector<int32_t> main, second;  // oldest first
};

// The whole window of windowWidth x windowHeight as the graph leaves it.
std::vector<uint32_t> ExpectedPicture(const GraphState& state, int32_t windowWidth, int32_t windowHeight);

// n unfilled entries (-1) followed by the given values.
std::vector<int32_t> History(size_t unfilled, std::vector<int32_t> values);

}  // namespace nvtest
