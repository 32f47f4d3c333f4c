// DrawTextA: text placed in a rectangle, compared with TextOutA at the place
// the alignment must give.
#include <gtest/gtest.h>

#include <string>

#include "Canvas.h"

using namespace gditest;

namespace {

// Both canvases get the same font, text colour and transparent background.
class TextPair {
public:
    // Two canvases with identical state: each test draws with DrawTextA on drawn and with TextOutA
    // at computed coordinates on expected, then compares the pixel pictures. Transparent mode
    // keeps background cells out of the comparison.
    TextPair(int width, int height) : drawn(width, height), expected(width, height) {
        // A height of -14 asks for a character height of 14 rather than a cell height, the
        // distinction checked in FontHeightSetsCellOrCharacterHeight.
        font_ = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        for (const Canvas* c : {&drawn, &expected}) {
            SelectObject(c->dc(), font_);
            SetTextColor(c->dc(), kBlack);
            SetBkMode(c->dc(), TRANSPARENT);
        }
    }
    // The stock font is selected back into both DCs before font_ is deleted, so no DC is left
    // holding a deleted object.
    ~TextPair() {
        for (const Canvas* c : {&drawn, &expected})
            SelectObject(c->dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font_);
    }
    SIZE Extent(const char* text) const {
        SIZE size{};
        // Measures on drawn's DC; both DCs hold the same font, so the extent applies to either
        // one.
        GetTextExtentPoint32A(drawn.dc(), text, int32_t(std::string(text).size()), &size);
        return size;
    }

    Canvas drawn, expected;

private:
    HFONT font_ = 0;
};

// Scans the half-open box from left,top up to right,bottom, clamped to the canvas, for any pixel
// that is not white.
bool AnyInk(const Canvas& c, int left, int top, int right, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, c.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, c.width()); ++x)
            if (c.at(x, y) != kWhite)
                return true;
    return false;
}

}  // namespace

TEST(GdiDrawText, AlignsASingleLineInItsRectangleAsTextOutWouldPlaceIt) {
    const char* text = "Load 42%";
    const RECT box{10, 8, 150, 60};
    struct Case {
        uint32_t format;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 0, 0},       {DT_CENTER | DT_TOP, 1, 0},       {DT_RIGHT | DT_TOP, 2, 0},
        {DT_LEFT | DT_VCENTER, 0, 1},   {DT_CENTER | DT_VCENTER, 1, 1},   {DT_RIGHT | DT_VCENTER, 2, 1},
        {DT_LEFT | DT_BOTTOM, 0, 2},    {DT_CENTER | DT_BOTTOM, 1, 2},    {DT_RIGHT | DT_BOTTOM, 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << k.format);
        TextPair t(160, 70);
        const SIZE size = t.Extent(text);
        // The box is 140 wide from x 10. Centring adds half the spare width, rounded down, so a
        // 60-pixel extent gives 10 + 40 = 50. Right alignment puts the text's right edge on 150.
        const int x = k.column == 0 ? 10 : k.column == 1 ? 10 + (140 - size.cx) / 2 : 150 - size.cx;
        // The box is 52 high from y 8; with cy 16, middle alignment gives 8 + 18 = 26 and bottom
        // alignment gives 44.
        const int y = k.row == 0 ? 8 : k.row == 1 ? 8 + (52 - size.cy) / 2 : 60 - size.cy;
        RECT r = box;
        // A count of -1 makes DrawTextA measure the zero-terminated text itself; DT_SINGLELINE is
        // what lets DT_VCENTER take effect, as the next test shows.
        const int32_t answer = DrawTextA(t.drawn.dc(), text, -1, &r, k.format | DT_SINGLELINE);
        // 8 is the length of "Load 42%".
        ASSERT_TRUE(TextOutA(t.expected.dc(), x, y, text, 8));
        EXPECT_EQ(t.drawn.picture(0, 0, 160, 70), t.expected.picture(0, 0, 160, 70));
        // Top alignment returns the text height; the other rows return the distance from the box
        // top at 8 to the text's bottom, so y 26 with cy 16 gives 34.
        EXPECT_EQ(answer, k.row == 0 ? size.cy : y + size.cy - 8) << "height, or distance to the text's bottom";
        EXPECT_EQ(r.right, 150) << "the rectangle is left alone";
    }
}

TEST(GdiDrawText, BreaksLinesUnlessSingleLineAndAlignsEachLine) {
    TextPair t(120, 60);
    RECT r{0, 0, 120, 60};
    // Both "\r\n" and a lone "\n" end a line. The three lines are each right-aligned on their own
    // width and stacked one line height apart.
    const int32_t height = DrawTextA(t.drawn.dc(), "ab\r\nlonger\nc", -1, &r, DT_RIGHT);
    const SIZE a = t.Extent("ab"), b = t.Extent("longer"), c = t.Extent("c");
    TextOutA(t.expected.dc(), 120 - a.cx, 0, "ab", 2);
    TextOutA(t.expected.dc(), 120 - b.cx, a.cy, "longer", 6);
    TextOutA(t.expected.dc(), 120 - c.cx, 2 * a.cy, "c", 1);
    EXPECT_EQ(t.drawn.picture(0, 0, 120, 60), t.expected.picture(0, 0, 120, 60));
    EXPECT_EQ(height, 3 * a.cy);

    // In single-line mode a break is a blank, and middle alignment applies.
    TextPair s(120, 60);
    RECT one{0, 0, 120, 60};
    // A count of 4 covers "ab\nc" exactly; the newline must draw as a single blank so that the
    // result matches "ab c" drawn by TextOutA.
    DrawTextA(s.drawn.dc(), "ab\nc", 4, &one, DT_SINGLELINE | DT_VCENTER);
    const SIZE line = s.Extent("ab c");
    TextOutA(s.expected.dc(), 0, (60 - line.cy) / 2, "ab c", 4);
    EXPECT_EQ(s.drawn.picture(0, 0, 120, 60), s.expected.picture(0, 0, 120, 60));

    // Middle alignment needs single-line mode, as on the original platform.
    TextPair m(120, 60);
    RECT top{0, 0, 120, 60};
    // Without DT_SINGLELINE, DT_VCENTER has no effect and the text stays at the top.
    DrawTextA(m.drawn.dc(), "ab", 2, &top, DT_VCENTER);
    TextOutA(m.expected.dc(), 0, 0, "ab", 2);
    EXPECT_EQ(m.drawn.picture(0, 0, 120, 60), m.expected.picture(0, 0, 120, 60));
}

TEST(GdiDrawText, ClipsToItsRectangleUnlessToldNotTo) {
    TextPair t(200, 40);
    RECT narrow{20, 5, 60, 35};
    // The text is far wider than the 40-pixel box, and by default DrawTextA cuts the drawing at
    // the rectangle's edges.
    DrawTextA(t.drawn.dc(), "A rather long text", -1, &narrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(AnyInk(t.drawn, 20, 5, 60, 35));
    EXPECT_FALSE(AnyInk(t.drawn, 0, 0, 20, 40)) << "nothing left of the rectangle";
    EXPECT_FALSE(AnyInk(t.drawn, 60, 0, 200, 40)) << "nothing right of it";
    // Centred text too wide for its box overhangs both sides.
    RECT open = narrow;
    // The expected canvas serves here only as a second surface; DT_NOCLIP lets the centred
    // overhang reach past both sides.
    DrawTextA(t.expected.dc(), "A rather long text", -1, &open, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_TRUE(AnyInk(t.expected, 0, 0, 20, 40));
    EXPECT_TRUE(AnyInk(t.expected, 60, 0, 200, 40));

    // An opaque background fills the text's cell, not the rectangle, and is clipped too.
    Canvas c(100, 40);
    // With the default background mode the blue cell shows; the one-letter cell lands near x 50,
    // while x 12, inside the box but outside the cell, stays white.
    SetBkColor(c.dc(), kBlue);
    RECT box{10, 5, 90, 35};
    DrawTextA(c.dc(), "x", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(c.at(50, 20), kBlue);
    EXPECT_EQ(c.at(12, 20), kWhite);
    Canvas d(100, 40);
    SetBkColor(d.dc(), kBlue);
    RECT tight{40, 18, 60, 22};
    // Twenty letters give a cell far larger than the 20×4 box. Every pixel outside the box must
    // stay white, while blue inside it shows the cell was drawn and cut rather than skipped.
    DrawTextA(d.dc(), "xxxxxxxxxxxxxxxxxxxx", -1, &tight, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (x < 40 || x >= 60 || y < 18 || y >= 22) {
                EXPECT_EQ(d.at(x, y), kWhite) << x << "," << y;
            }
    int blue = 0;
    for (int y = 18; y < 22; ++y)
        for (int x = 40; x < 60; ++x)
            blue += d.at(x, y) == kBlue;
    // More than 20 of the 80 pixels in the box must be blue.
    EXPECT_GT(blue, 20) << "the cell fills the clip around the letters";
}

TEST(GdiDrawText, CalcRectMeasuresWithoutDrawingAndBadCallsFail) {
    TextPair t(100, 60);
    RECT r{5, 7, 6, 8};
    // DT_CALCRECT keeps the rectangle's left and top, widens it to the widest line and makes it
    // one line height per line, without painting anything.
    const int32_t height = DrawTextA(t.drawn.dc(), "one\ntwo lines", -1, &r, DT_CALCRECT | DT_CENTER);
    const SIZE wide = t.Extent("two lines");
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 5 + wide.cx);
    EXPECT_EQ(r.bottom, 7 + 2 * wide.cy);
    EXPECT_EQ(height, 2 * wide.cy);
    EXPECT_FALSE(AnyInk(t.drawn, 0, 0, 100, 60));

    RECT any{0, 0, 50, 50};
    // A null rectangle, a count below -1, or null text with a positive count each return 0; an
    // empty string with count 0 still returns one line's height.
    EXPECT_EQ(DrawTextA(t.drawn.dc(), "x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextA(t.drawn.dc(), "x", -2, &any, 0), 0);
    EXPECT_EQ(DrawTextA(t.drawn.dc(), nullptr, 3, &any, 0), 0);
    EXPECT_GT(DrawTextA(t.drawn.dc(), "", 0, &any, 0), 0) << "an empty text is one empty line";
    EXPECT_FALSE(AnyInk(t.drawn, 0, 0, 100, 60));
}
