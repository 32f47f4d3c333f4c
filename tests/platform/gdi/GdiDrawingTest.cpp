// Pixel rules of the drawing calls, checked pixel by pixel on a window buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "Canvas.h"

using namespace gditest;

// Fontconfig keeps what it matched for each font face for the whole run, one
// entry per face (it does not grow with the text drawn); LeakSanitizer counts
// those entries as leaks at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Rectangle(2,1,8,6) covers columns 2..7 and rows 1..5, since right and bottom are exclusive. The
// default one-pixel black pen draws the outer ring of that box, and the brush fills the 4×3
// inside.
TEST(GdiDrawing, RectangleOutlineLiesInsideItsBoxAroundTheBrushFill) {
    Canvas c(10, 8);
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    ASSERT_TRUE(Rectangle(c.dc(), 2, 1, 8, 6));
    EXPECT_EQ(c.picture(0, 0, 10, 8), rows({
                                          "..........",
                                          "..######..",
                                          "..#rrrr#..",
                                          "..#rrrr#..",
                                          "..#rrrr#..",
                                          "..######..",
                                          "..........",
                                          "..........",
                                      }));
}

TEST(GdiDrawing, RectangleWithSwappedCornersNullPenAndNullBrush) {
    Canvas c(8, 6);
    {
        // Swapped corners are put in order.
        Selected brush(c.dc(), CreateSolidBrush(kRed));
        // Corners 5,4 and 1,1 are put in order as 1,1 and 5,4, giving columns 1..4 and rows 1..3.
        ASSERT_TRUE(Rectangle(c.dc(), 5, 4, 1, 1));
    }
    EXPECT_EQ(c.picture(0, 0, 8, 6), rows({"........", ".####...", ".#rr#...", ".####...", "........", "........"}));

    Canvas d(8, 6);
    {
        // No pen: the fill is one pixel narrower and shorter.
        Selected brush(d.dc(), CreateSolidBrush(kBlue));
        // With NULL_PEN there is no outline, and the fill covers columns 1..3 and rows 1..2, one
        // short of the 1..4 and 1..3 that the pen's ring would have enclosed.
        Selected pen(d.dc(), GetStockObject(NULL_PEN), false);
        ASSERT_TRUE(Rectangle(d.dc(), 1, 1, 5, 4));
    }
    EXPECT_EQ(d.picture(0, 0, 8, 6), rows({"........", ".bbb....", ".bbb....", "........", "........", "........"}));

    Canvas e(8, 6);
    {
        // NULL_BRUSH leaves the interior as it was, so the black from FillRect shows inside the
        // red outline.
        Selected brush(e.dc(), GetStockObject(NULL_BRUSH), false);
        const RECT all{0, 0, 8, 6};
        FillRect(e.dc(), &all, GetStockObject(BLACK_BRUSH));
        Selected pen(e.dc(), CreatePen(PS_SOLID, 1, kRed));
        ASSERT_TRUE(Rectangle(e.dc(), 1, 1, 5, 5));
    }
    EXPECT_EQ(e.picture(0, 0, 8, 6), rows({"########", "#rrrr###", "#r##r###", "#r##r###", "#rrrr###", "########"}));
}

TEST(GdiDrawing, LineToLeavesOutItsEndPointAndMovesThere) {
    Canvas c(10, 6);
    POINT previous{-1, -1};
    // MoveToEx reports the old position in previous, and a fresh DC starts at 0,0.
    ASSERT_TRUE(MoveToEx(c.dc(), 1, 1, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    // From 1,1 to 6,1 the line paints x 1..5 and leaves out 6,1. The next line starts there and
    // paints 6,1 to 6,3, so the corner is drawn once and 6,4 stays white.
    ASSERT_TRUE(LineTo(c.dc(), 6, 1));
    ASSERT_TRUE(LineTo(c.dc(), 6, 4));
    POINT now{};
    ASSERT_TRUE(GetCurrentPositionEx(c.dc(), &now));
    EXPECT_EQ(now.x, 6);
    EXPECT_EQ(now.y, 4);
    EXPECT_EQ(c.picture(0, 0, 10, 6), rows({
                                          "..........",
                                          ".######...",
                                          "......#...",
                                          "......#...",
                                          "..........",
                                          "..........",
                                      }));
}

// Sixteen directions around 10,10. Each line must paint max(|dx|,|dy|) pixels, include its start,
// skip its end, and stay within half a pixel of the ideal segment.
TEST(GdiDrawing, LinesInEveryDirectionDrawOnePixelPerStepWithoutTheirEnd) {
    const struct {
        int dx, dy;
    } cases[] = {{7, 0}, {7, 3}, {7, 7}, {3, 7}, {0, 7}, {-3, 7}, {-7, 7}, {-7, 3},
                 {-7, 0}, {-7, -3}, {-7, -7}, {-3, -7}, {0, -7}, {3, -7}, {7, -7}, {7, -3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << k.dx << " dy " << k.dy);
        Canvas c(20, 20);
        const int x0 = 10, y0 = 10, x1 = x0 + k.dx, y1 = y0 + k.dy;
        MoveToEx(c.dc(), x0, y0, nullptr);
        ASSERT_TRUE(LineTo(c.dc(), x1, y1));
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (c.at(x, y) == kBlack) {
                    ++count;
                    // Every pixel lies within half a pixel of the ideal line.
                    const double cross = double(x - x0) * k.dy - double(y - y0) * k.dx;
                    EXPECT_LE(std::abs(cross) / std::max(std::abs(k.dx), std::abs(k.dy)), 0.5);
                }
        EXPECT_EQ(count, std::max(std::abs(k.dx), std::abs(k.dy)));
        EXPECT_EQ(c.at(x0, y0), kBlack);
        EXPECT_EQ(c.at(x1, y1), kWhite);
    }
}

TEST(GdiDrawing, PolylineJoinsThePointsAndLeavesOutTheLast) {
    Canvas c(8, 6);
    // The current position is set to 7,5 first, to show that Polyline neither starts from it nor
    // moves it.
    MoveToEx(c.dc(), 7, 5, nullptr);
    const POINT points[] = {{1, 1}, {5, 1}, {5, 4}, {2, 4}};
    // Each segment leaves out its end point, but the next segment begins there, so only the last
    // point 2,4 stays unpainted and row 4 holds x 3..5.
    ASSERT_TRUE(Polyline(c.dc(), points, 4));
    EXPECT_EQ(c.picture(0, 0, 8, 6), rows({
                                         "........",
                                         ".#####..",
                                         ".....#..",
                                         ".....#..",
                                         "...###..",
                                         "........",
                                     }));
    POINT now{};
    GetCurrentPositionEx(c.dc(), &now);
    EXPECT_EQ(now.x, 7) << "Polyline leaves the current position alone";
    // Fewer than two points, or a null points array, fail.
    EXPECT_FALSE(Polyline(c.dc(), points, 1));
    EXPECT_FALSE(Polyline(c.dc(), nullptr, 3));
}

TEST(GdiDrawing, DashedPenPaintsGapsOnlyInOpaqueMode) {
    Canvas c(30, 3);
    // The dot pattern here runs three painted pixels, then three gap pixels: x 0..2 red, 3..5 gap,
    // 6..8 red, 9..11 gap, and x 12 is the excluded end.
    Selected pen(c.dc(), CreatePen(PS_DOT, 1, kRed));
    // In the default mode the gaps take the background colour; after TRANSPARENT they keep what
    // was under them.
    SetBkColor(c.dc(), kBlue);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 12, 0);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 12, 2);
    EXPECT_EQ(c.picture(0, 0, 13, 3), rows({"rrrbbbrrrbbb.", ".............", "rrr...rrr...."}));
}

TEST(GdiDrawing, FillRectCoversLeftToRightMinusOne) {
    Canvas c(8, 6);
    HBRUSH red = CreateSolidBrush(kRed);
    // This rectangle fills x 2..5 and y 1..2, since right and bottom are exclusive.
    const RECT r{2, 1, 6, 3};
    EXPECT_NE(FillRect(c.dc(), &r, red), 0);
    const RECT inverted{6, 5, 2, 4};
    // The inverted rectangle is accepted with a nonzero result; the black fill of rows 4 and 5
    // that follows covers anything it might draw.
    EXPECT_NE(FillRect(c.dc(), &inverted, red), 0);
    const RECT outside{-5, 4, 100, 100};  // clipped to the buffer
    // A stock brush from GetStockObject is passed directly where an HBRUSH is expected.
    EXPECT_NE(FillRect(c.dc(), &outside, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(c.picture(0, 0, 8, 6), rows({"........", "..rrrr..", "..rrrr..", "........", "########", "########"}));
    EXPECT_EQ(FillRect(c.dc(), nullptr, red), 0);
    // Passing a DC handle where a brush is expected returns 0, so the kind of handle is checked.
    EXPECT_EQ(FillRect(c.dc(), &r, c.dc()), 0);
    EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiDrawing, SetPixelAndGetPixelRoundTripWithinTheBuffer) {
    Canvas c(5, 4);
    // SetPixel returns the colour it set. The buffer stores 0xFF0C2238, because 12, 34 and 56 are
    // 0x0C, 0x22 and 0x38, with an opaque alpha byte.
    EXPECT_EQ(SetPixel(c.dc(), 4, 3, RGB(12, 34, 56)), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(c.dc(), 4, 3), RGB(12, 34, 56));
    EXPECT_EQ(c.raw(4, 3), 0xFF0C2238u) << "opaque ARGB in native order";
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), kWhite);
    // Points just past each side of the 5×4 canvas, plus the int extremes, give CLR_INVALID from
    // both calls.
    for (const POINT p : {POINT{5, 0}, POINT{0, 4}, POINT{-1, 0}, POINT{0, -1}, POINT{INT_MIN, INT_MAX}}) {
        EXPECT_EQ(SetPixel(c.dc(), p.x, p.y, kRed), CLR_INVALID);
        EXPECT_EQ(GetPixel(c.dc(), p.x, p.y), CLR_INVALID);
    }
}

TEST(GdiDrawing, EllipseAndRoundRectStayInTheirBoxAndAreSymmetric) {
    // The box runs from 3,2 to 24,15, exclusive. Pixels outside it must stay white, and each pixel
    // must equal its mirror at 3+24−1−x and 2+15−1−y, so x 3 mirrors x 23.
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "RoundRect" : "Ellipse");
        Canvas c(30, 20);
        Selected brush(c.dc(), CreateSolidBrush(kRed));
        // RoundRect's last two arguments, 8 and 6, are the width and height of the ellipse that
        // rounds each corner.
        ASSERT_TRUE(round ? RoundRect(c.dc(), 3, 2, 24, 15, 8, 6) : Ellipse(c.dc(), 3, 2, 24, 15));
        int outline = 0, fill = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const COLORREF p = c.at(x, y);
                if (x < 3 || x >= 24 || y < 2 || y >= 15) {
                    EXPECT_EQ(p, kWhite) << x << "," << y;
                    continue;
                }
                EXPECT_EQ(p, c.at(3 + 24 - 1 - x, y)) << "left-right mirror at " << x << "," << y;
                EXPECT_EQ(p, c.at(x, 2 + 15 - 1 - y)) << "top-bottom mirror at " << x << "," << y;
                outline += p == kBlack;
                fill += p == kRed;
            }
        // Touches all four sides of its box.
        EXPECT_EQ(c.at(13, 2), kBlack);
        // Row 8 is the middle of rows 2..14, where the left edge reaches x 3; x 13, the middle of
        // columns 3..23, is where the top reaches y 2.
        EXPECT_EQ(c.at(3, 8), kBlack);
        EXPECT_GT(fill, 100);
        EXPECT_GT(outline, 40);
        // The rounded corner leaves the box corner empty.
        EXPECT_EQ(c.at(3, 2), kWhite);
    }
}

TEST(GdiDrawing, PolygonFillsLikeFillRectAndOutlinesThroughItsPoints) {
    Canvas c(10, 8);
    {
        Selected brush(c.dc(), CreateSolidBrush(kRed));
        Selected pen(c.dc(), GetStockObject(NULL_PEN), false);
        const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
        // The fill follows FillRect's rule: the square from 1,1 to 5,4 fills x 1..4 and y 1..3.
        // The triangle fills x 6 on row 1 and x 6..7 on row 2, and nothing on rows 0 and 3.
        ASSERT_TRUE(Polygon(c.dc(), square, 4));
        const POINT triangle[] = {{6, 0}, {9, 3}, {6, 3}};
        ASSERT_TRUE(Polygon(c.dc(), triangle, 3));
    }
    EXPECT_EQ(c.picture(0, 0, 10, 6), rows({
                                          "..........",
                                          ".rrrr.r...",
                                          ".rrrr.rr..",
                                          ".rrrr.....",
                                          "..........",
                                          "..........",
                                      }));
    Canvas d(8, 6);
    Selected brush(d.dc(), GetStockObject(NULL_BRUSH), false);
    const POINT square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    // With the default pen and no brush, the outline passes through every vertex, so the ring
    // includes x 4 and y 3, unlike the fill above.
    ASSERT_TRUE(Polygon(d.dc(), square, 4));
    EXPECT_EQ(d.picture(0, 0, 8, 5), rows({"........", ".####...", ".#..#...", ".####...", "........"}));
    // A single point is not a polygon, so the call fails.
    EXPECT_FALSE(Polygon(d.dc(), square, 1));
}

TEST(GdiDrawing, WidePenIsCentredOnTheLine) {
    Canvas c(20, 12);
    // A 3-pixel pen along y 6 covers rows 5..7; only x 6..13, away from the line's ends, are
    // checked.
    Selected pen(c.dc(), CreatePen(PS_SOLID, 3, kRed));
    MoveToEx(c.dc(), 5, 6, nullptr);
    ASSERT_TRUE(LineTo(c.dc(), 14, 6));
    for (int x = 6; x <= 13; ++x) {
        EXPECT_EQ(c.at(x, 4), kWhite) << x;
        EXPECT_EQ(c.at(x, 5), kRed) << x;
        EXPECT_EQ(c.at(x, 6), kRed) << x;
        EXPECT_EQ(c.at(x, 7), kRed) << x;
        EXPECT_EQ(c.at(x, 8), kWhite) << x;
    }
    // Every pixel must be pure red or pure white, so the wide pen draws without antialiasing.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_TRUE(c.at(x, y) == kRed || c.at(x, y) == kWhite) << "no antialiasing at " << x << "," << y;

    // A wide outline is centred on the border pixels of the figure.
    Canvas d(12, 10);
    Selected widePen(d.dc(), CreatePen(PS_SOLID, 3, kRed));
    Selected brush(d.dc(), GetStockObject(BLACK_BRUSH), false);
    // The border pixels of Rectangle(2,2,10,8) are x 2 and 9 and y 2 and 7. The 3-pixel pen adds
    // one pixel on each side of them, so red spans x 1..10 and y 1..8, and the black brush shows
    // only at x 4..7, y 4..5.
    ASSERT_TRUE(Rectangle(d.dc(), 2, 2, 10, 8));
    EXPECT_EQ(d.picture(0, 0, 12, 10), rows({
                                           "............",
                                           ".rrrrrrrrrr.",
                                           ".rrrrrrrrrr.",
                                           ".rrrrrrrrrr.",
                                           ".rrr####rrr.",
                                           ".rrr####rrr.",
                                           ".rrrrrrrrrr.",
                                           ".rrrrrrrrrr.",
                                           ".rrrrrrrrrr.",
                                           "............",
                                       }));
}

// Lines and figures spanning the whole int range must still succeed and paint the part that
// crosses the 16×16 buffer. For example, the diagonal from INT_MIN,INT_MIN to INT_MAX,INT_MAX
// passes through 5,5.
TEST(GdiDrawing, FarAwayCoordinatesAreClippedQuickly) {
    Canvas c(16, 16);
    MoveToEx(c.dc(), INT_MIN, INT_MIN, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), INT_MAX, INT_MAX));
    EXPECT_EQ(c.at(5, 5), kBlack) << "the diagonal crosses the buffer";
    EXPECT_TRUE(Rectangle(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_TRUE(Ellipse(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // A RoundRect corner size of INT_MAX by INT_MIN must also be accepted.
    EXPECT_TRUE(RoundRect(c.dc(), INT_MIN, 0, INT_MAX, 10, INT_MAX, INT_MIN));
    const POINT far[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
    EXPECT_TRUE(Polygon(c.dc(), far, 3));
    // A 5-pixel pen across the full int range along y 8 must still reach 8,8. It is selected by
    // hand and restored before being deleted.
    HPEN wide = CreatePen(PS_SOLID, 5, kRed);
    HGDIOBJ old = SelectObject(c.dc(), wide);
    MoveToEx(c.dc(), INT_MIN, 8, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), INT_MAX, 8));
    EXPECT_EQ(c.at(8, 8), kRed);
    SelectObject(c.dc(), old);
    DeleteObject(wide);
}

TEST(GdiDrawing, BitBltCopiesBetweenMemoryAndWindowDcsWithClipping) {
    Canvas c(12, 8);
    HDC mem = CreateCompatibleDC(c.dc());
    ASSERT_NE(mem, 0u);
    // A 4×3 compatible bitmap for the memory DC starts black, and reads past its width give
    // CLR_INVALID.
    HBITMAP bitmap = CreateCompatibleBitmap(c.dc(), 4, 3);
    ASSERT_NE(bitmap, 0u);
    HGDIOBJ old = SelectObject(mem, bitmap);
    ASSERT_NE(old, 0u) << "a memory DC starts with a bitmap of its own";
    EXPECT_EQ(GetPixel(mem, 0, 0), kBlack) << "a new bitmap is black";
    EXPECT_EQ(GetPixel(mem, 4, 0), CLR_INVALID);
    SetPixel(mem, 0, 0, kRed);
    SetPixel(mem, 3, 2, kBlue);

    // The bitmap holds red at 0,0 and blue at 3,2; copied to 1,1, red lands at 1,1 and blue at
    // 4,3.
    ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 4, 3, mem, 0, 0, SRCCOPY));
    // Partly outside on the left and bottom: only the visible part lands.
    ASSERT_TRUE(BitBlt(c.dc(), -2, 6, 4, 3, mem, 0, 0, SRCCOPY));
    // A source block reaching past the bitmap copies only what exists.
    ASSERT_TRUE(BitBlt(c.dc(), 7, 1, 5, 5, mem, 2, 1, SRCCOPY));
    // In the second copy, to -2,6, source columns 2..3 land at x 0..1 and source rows 0..1 at y
    // 6..7. The third copies the existing source part, x 2..3 by y 1..2, to x 7..8 by y 1..2,
    // putting blue at 8,2.
    EXPECT_EQ(c.picture(0, 0, 12, 8), rows({
                                          "............",
                                          ".r###..##...",
                                          ".####..#b...",
                                          ".###b.......",
                                          "............",
                                          "............",
                                          "##..........",
                                          "##..........",
                                      }));
    // And back from the window into the bitmap.
    ASSERT_TRUE(BitBlt(mem, 0, 0, 4, 3, c.dc(), 0, 0, SRCCOPY));
    // The bitmap now holds window pixels 0..3 by 0..2, so window 0,0 (white) and window 1,1 (red)
    // appear at the same coordinates.
    EXPECT_EQ(GetPixel(mem, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mem, 1, 1), kRed);
    // A raster operation other than SRCCOPY fails.
    EXPECT_FALSE(BitBlt(mem, 0, 0, 4, 3, c.dc(), 0, 0, 0x00EE0086 /* not SRCCOPY */));

    // Selecting the original bitmap back returns ours, which can then be deleted along with the
    // DC.
    EXPECT_EQ(SelectObject(mem, old), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(mem));
}

TEST(GdiDrawing, BitBltWithinOneDcHandlesOverlap) {
    Canvas c(8, 8);
    for (int i = 0; i < 8; ++i)
        SetPixel(c.dc(), i, i, kRed);
    // Source and destination overlap within one buffer, shifted down and right by one. The result
    // must match a copy of the untouched source: the diagonal moves to 1,1..7,7 and 2,1 stays
    // white.
    ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 7, 7, c.dc(), 0, 0, SRCCOPY));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(c.at(i, i), kRed);
    EXPECT_EQ(c.at(2, 1), kWhite);
    // A shift left by one within the same buffer moves 1,1 to 0,1 and 6,6 to 5,6.
    ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 7, 7, c.dc(), 1, 0, SRCCOPY));
    EXPECT_EQ(c.at(0, 1), kRed);
    EXPECT_EQ(c.at(5, 6), kRed);
}

TEST(GdiDrawing, TextLandsInsideItsExtentInTheTextColour) {
    Canvas c(120, 40);
    // The extent checks that follow are loose bounds rather than exact metrics for this 16-pixel
    // character height.
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                             "DejaVu Sans");
    ASSERT_NE(font, 0u);
    HGDIOBJ oldFont = SelectObject(c.dc(), font);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "Hgw", 3, &extent));
    EXPECT_GT(extent.cx, 15);
    EXPECT_GE(extent.cy, 16);
    EXPECT_LT(extent.cy, 30);
    SIZE longer{};
    GetTextExtentPoint32A(c.dc(), "Hgwxxx", 6, &longer);
    EXPECT_GT(longer.cx, extent.cx);

    SetTextColor(c.dc(), kRed);
    SetBkMode(c.dc(), TRANSPARENT);
    // In transparent mode only glyph pixels change, and each must be exactly red and inside the
    // box from 10,5 spanning the measured extent.
    ASSERT_TRUE(TextOutA(c.dc(), 10, 5, "Hgw", 3));
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF p = c.at(x, y);
            if (p == kWhite)
                continue;
            EXPECT_EQ(p, kRed) << "no antialiasing by default at " << x << "," << y;
            EXPECT_TRUE(x >= 10 && x < 10 + extent.cx && y >= 5 && y < 5 + extent.cy) << x << "," << y;
            ++ink;
        }
    EXPECT_GT(ink, 30);

    // In opaque mode the whole cell takes the background colour first.
    Canvas d(120, 40);
    SelectObject(d.dc(), font);
    SetBkColor(d.dc(), kBlue);
    // In opaque mode the whole cell, from 10,5 to its last pixel, turns blue first, and the pixels
    // just outside it stay white.
    ASSERT_TRUE(TextOutA(d.dc(), 10, 5, "Hgw", 3));
    EXPECT_EQ(d.at(10, 5), kBlue);
    EXPECT_EQ(d.at(10 + extent.cx - 1, 5 + extent.cy - 1), kBlue);
    EXPECT_EQ(d.at(10 + extent.cx, 5), kWhite);
    EXPECT_EQ(d.at(9, 5), kWhite);

    // Bytes that are not UTF-8, zero bytes and empty text do not upset it.
    EXPECT_TRUE(TextOutA(d.dc(), 0, 0, "\xE9t\xE9\0x", 5));
    EXPECT_TRUE(TextOutA(d.dc(), 0, 0, "", 0));
    // A negative count or null text fails; unlike DrawTextA, TextOutA has no -1 form.
    EXPECT_FALSE(TextOutA(d.dc(), 0, 0, "abc", -1));
    EXPECT_FALSE(TextOutA(d.dc(), 0, 0, nullptr, 3));

    // The old font goes back on c and the stock font onto d before the font is deleted, so no DC
    // keeps it selected.
    SelectObject(c.dc(), oldFont);
    SelectObject(d.dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiDrawing, FontHeightSetsCellOrCharacterHeight) {
    Canvas c(10, 10);
    for (int height : {12, 20, 33}) {
        // A face name that is not installed still yields a font; a positive height must give that
        // cell height within one pixel.
        HFONT cell = CreateFontA(height, 0, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "Nonexistent Face");
        HGDIOBJ old = SelectObject(c.dc(), cell);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "M", 1, &size));
        EXPECT_NEAR(size.cy, height, 1) << "a positive height is the cell height";
        // A negative height asks for the character height, so the cell grows beyond it; a null
        // face name is also accepted.
        HFONT character = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        SelectObject(c.dc(), character);
        SIZE bigger{};
        ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "M", 1, &bigger));
        EXPECT_GT(bigger.cy, size.cy) << "a negative height leaves room above and below the characters";
        SelectObject(c.dc(), old);
        DeleteObject(cell);
        DeleteObject(character);
    }
}
