// Arcs, pies and chords, and the smoothing mode, checked on the pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "Canvas.h"

using namespace gditest;

namespace {

// The pixels of a colour, as "x,y" keys.
std::set<std::pair<int, int>> PixelsOf(const Canvas& c, COLORREF color) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) == color)
                out.insert({x, y});
    return out;
}

// A ray's direction on the screen, as atan2 with y down.
double Angle(double x, double y, double cx, double cy) { return std::atan2(y - cy, x - cx); }

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(GdiFigures, ArcWithOneRayIsTheEllipsesOutlineAndPieTheEllipse) {
    for (int width : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "pen width " << width);
        Canvas ellipse(40, 30), arc(40, 30);
        Selected pen(ellipse.dc(), CreatePen(PS_SOLID, width, kBlack));
        Selected pen2(arc.dc(), CreatePen(PS_SOLID, width, kBlack));
        Selected hollow(ellipse.dc(), GetStockObject(NULL_BRUSH));
        ASSERT_TRUE(Ellipse(ellipse.dc(), 4, 3, 33, 26));
        ASSERT_TRUE(Arc(arc.dc(), 4, 3, 33, 26, 50, 7, 50, 7));
        EXPECT_EQ(arc.picture(0, 0, 40, 30), ellipse.picture(0, 0, 40, 30));
    }
    // Without a pen, a whole pie fills exactly what the ellipse fills.
    Canvas pie(40, 30), filled(40, 30);
    Selected noPen(pie.dc(), GetStockObject(NULL_PEN)), noPen2(filled.dc(), GetStockObject(NULL_PEN));
    Selected red(pie.dc(), CreateSolidBrush(kRed)), red2(filled.dc(), CreateSolidBrush(kRed));
    ASSERT_TRUE(Pie(pie.dc(), 4, 3, 33, 26, 0, 0, 0, 0));
    ASSERT_TRUE(Ellipse(filled.dc(), 4, 3, 33, 26));
    EXPECT_EQ(pie.picture(0, 0, 40, 30), filled.picture(0, 0, 40, 30));
}

TEST(GdiFigures, ArcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
    // A circle of 31 pixels centred on (20.5, 20.5); rays to the right and up.
    Canvas quarter(41, 41), rest(41, 41), whole(41, 41);
    ASSERT_TRUE(Arc(quarter.dc(), 5, 5, 36, 36, 100, 20, 20, -100));
    ASSERT_TRUE(Arc(rest.dc(), 5, 5, 36, 36, 20, -100, 100, 20));
    ASSERT_TRUE(Arc(whole.dc(), 5, 5, 36, 36, 1, 1, 1, 1));
    const auto q = PixelsOf(quarter, kBlack), r = PixelsOf(rest, kBlack), w = PixelsOf(whole, kBlack);
    ASSERT_FALSE(q.empty());
    for (const auto& [x, y] : q) {
        EXPECT_GE(x, 20) << "right half: " << x << "," << y;
        EXPECT_LE(y, 20) << "upper half: " << x << "," << y;
    }
    // The two arcs make the whole outline; they share no pixel, a pixel
    // centre lying on one side of each ray.
    std::set<std::pair<int, int>> both = q;
    both.insert(r.begin(), r.end());
    EXPECT_EQ(both, w);
    EXPECT_EQ(q.size() + r.size(), w.size());
    EXPECT_NEAR(double(q.size()) / double(w.size()), 0.25, 0.03);
}

TEST(GdiFigures, PieFillsItsSectorAndDrawsItsRadii) {
    Canvas c(41, 41);
    Selected red(c.dc(), CreateSolidBrush(kRed));
    // From the ray down-left counter-clockwise to the ray down-right: the
    // lower quarter between the two diagonals.
    ASSERT_TRUE(Pie(c.dc(), 5, 5, 36, 36, 0, 41, 41, 41));
    const double cx = 20.5, cy = 20.5;
    int fill = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            if (c.at(x, y) != kRed)
                continue;
            ++fill;
            const double a = Angle(x + 0.5, y + 0.5, cx, cy);
            EXPECT_TRUE(a >= kPi / 4 - 1e-9 && a <= 3 * kPi / 4 + 1e-9) << x << "," << y;
        }
    EXPECT_GT(fill, 100);
    // The radii run from the centre to the curve, the sector's border.
    for (int k = 2; k < 12; ++k) {
        EXPECT_EQ(c.at(20 - k, 20 + k), kBlack) << "left radius, step " << k;
        EXPECT_EQ(c.at(20 + k, 20 + k), kBlack) << "right radius, step " << k;
    }
    EXPECT_EQ(c.at(20, 35), kBlack) << "the curve at the bottom";
    EXPECT_EQ(c.at(20, 5), kWhite) << "nothing at the top";
}

TEST(GdiFigures, ChordFillsTheSegmentBetweenTheArcAndItsLine) {
    Canvas c(41, 41);
    Selected red(c.dc(), CreateSolidBrush(kRed));
    // From the left ray counter-clockwise to the right ray: the lower half.
    ASSERT_TRUE(Chord(c.dc(), 5, 5, 36, 36, 0, 20, 41, 20));
    EXPECT_EQ(c.at(20, 28), kRed);
    EXPECT_EQ(c.at(20, 12), kWhite) << "the upper half stays empty";
    EXPECT_EQ(c.at(20, 5), kWhite);
    EXPECT_EQ(c.at(20, 35), kBlack) << "the curve";
    for (int x = 8; x < 33; ++x) {
        EXPECT_EQ(c.at(x, 20), kBlack) << "the closing line at " << x;
        EXPECT_NE(c.at(x, 19), kRed) << x;
    }
}

TEST(GdiFigures, AWideArcEndsAlongItsRaysAndIsCentredOnTheBorder) {
    Canvas c(61, 61), thin(61, 61);
    Selected pen(c.dc(), CreatePen(PS_SOLID, 5, kRed));
    ASSERT_TRUE(Arc(c.dc(), 5, 5, 56, 56, 100, 30, 30, -100));
    ASSERT_TRUE(Arc(thin.dc(), 5, 5, 56, 56, 100, 30, 30, -100));
    const double cx = 30.5, cy = 30.5;
    int band = 0;
    for (const auto& [x, y] : PixelsOf(c, kRed)) {
        ++band;
        const double a = Angle(x + 0.5, y + 0.5, cx, cy);
        EXPECT_TRUE(a >= -kPi / 2 - 1e-9 && a <= 1e-9) << "within the quarter: " << x << "," << y;
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        EXPECT_TRUE(r > 25.5 - 3 && r < 25.5 + 3) << "on the border: " << x << "," << y << " r " << r;
    }
    EXPECT_GT(band, int(PixelsOf(thin, kBlack).size()) * 4);
    // The band covers the thin arc's pixels.
    for (const auto& [x, y] : PixelsOf(thin, kBlack))
        EXPECT_EQ(c.at(x, y), kRed) << x << "," << y;
}

TEST(GdiFigures, SmoothingModeBelongsToEachDcAndStartsOff) {
    Canvas c(4, 4);
    EXPECT_EQ(GetSmoothingMode(c.dc()), SMOOTHING_NONE);
    EXPECT_EQ(SetSmoothingMode(c.dc(), SMOOTHING_ANTIALIAS), SMOOTHING_NONE);
    EXPECT_EQ(GetSmoothingMode(c.dc()), SMOOTHING_ANTIALIAS);
    EXPECT_EQ(SetSmoothingMode(c.dc(), 0), 0);
    EXPECT_EQ(SetSmoothingMode(c.dc(), 3), 0);
    EXPECT_EQ(GetSmoothingMode(c.dc()), SMOOTHING_ANTIALIAS) << "a bad mode changes nothing";
    HDC other = GetDC(c.window());
    EXPECT_EQ(GetSmoothingMode(other), SMOOTHING_NONE);
    HDC mem = CreateCompatibleDC(c.dc());
    EXPECT_EQ(GetSmoothingMode(mem), SMOOTHING_NONE);
    DeleteDC(mem);
    ReleaseDC(c.window(), other);
}

TEST(GdiFigures, SmoothEdgesBlendWhileHardEdgesKeepThePenAndBrushColours) {
    struct Case {
        const char* name;
        int penWidth;
        void (*draw)(HDC);
    };
    const Case cases[] = {
        {"Ellipse", 1, [](HDC dc) { Ellipse(dc, 3, 4, 37, 27); }},
        {"RoundRect", 2, [](HDC dc) { RoundRect(dc, 3, 4, 37, 27, 14, 10); }},
        {"Arc", 4, [](HDC dc) { Arc(dc, 3, 4, 37, 27, 0, 40, 40, 40); }},
        {"Pie", 1, [](HDC dc) { Pie(dc, 3, 4, 37, 27, 40, 0, 0, 30); }},
        {"Chord", 3, [](HDC dc) { Chord(dc, 3, 4, 37, 27, 40, 0, 0, 30); }},
        {"Polygon", 1,
         [](HDC dc) {
             const POINT triangle[] = {{4, 26}, {20, 3}, {36, 20}};
             Polygon(dc, triangle, 3);
         }},
        {"LineTo", 1,
         [](HDC dc) {
             MoveToEx(dc, 2, 27, nullptr);
             LineTo(dc, 37, 5);
         }},
        {"Polyline", 3,
         [](HDC dc) {
             const POINT zigzag[] = {{2, 25}, {14, 4}, {25, 25}, {37, 6}};
             Polyline(dc, zigzag, 4);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas hard(40, 30), smooth(40, 30);
        for (const Canvas* c : {&hard, &smooth}) {
            SelectObject(c->dc(), CreatePen(PS_SOLID, k.penWidth, kBlack));
            SelectObject(c->dc(), CreateSolidBrush(kRed));
        }
        ASSERT_EQ(SetSmoothingMode(smooth.dc(), SMOOTHING_ANTIALIAS), SMOOTHING_NONE);
        k.draw(hard.dc());
        k.draw(smooth.dc());
        // How much ink a pixel holds: 0 for white, more for darker colours,
        // so that a blended edge pixel counts for part of one.
        const auto ink = [](COLORREF p) {
            return (765.0 - GetRValue(p) - GetGValue(p) - GetBValue(p)) / 765.0;
        };
        int blended = 0;
        double hardInk = 0, smoothInk = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const COLORREF h = hard.at(x, y), s = smooth.at(x, y);
                EXPECT_TRUE(h == kWhite || h == kBlack || h == kRed) << "hard edge at " << x << "," << y;
                hardInk += ink(h);
                smoothInk += ink(s);
                blended += s != kWhite && s != kBlack && s != kRed;
                // Well inside and well outside the figure both agree.
                bool sameNeighbourhood = true;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < 40 && ny < 30 && hard.at(nx, ny) != h)
                            sameNeighbourhood = false;
                    }
                if (sameNeighbourhood) {
                    EXPECT_EQ(s, h) << x << "," << y;
                }
            }
        EXPECT_GT(blended, 10) << "smoothed edge pixels";
        // A hard slanted line has one pixel per step along its longer axis,
        // a smooth one the ink of its true length: up to a fifth more here.
        EXPECT_NEAR(smoothInk, hardInk, hardInk * 0.25) << "the same figure, only its edges differ";
        for (const Canvas* c : {&hard, &smooth}) {
            DeleteObject(SelectObject(c->dc(), GetStockObject(BLACK_PEN)));
            DeleteObject(SelectObject(c->dc(), GetStockObject(WHITE_BRUSH)));
        }
    }
}

TEST(GdiFigures, SmoothingLeavesRectanglesDashesAndTextAsTheyWere) {
    const auto draw = [](HDC dc) {
        HBRUSH red = CreateSolidBrush(kRed);
        HGDIOBJ oldBrush = SelectObject(dc, red);
        Rectangle(dc, 2, 2, 15, 10);
        const RECT r{16, 2, 25, 9};
        FillRect(dc, &r, red);
        HPEN dotted = CreatePen(PS_DOT, 1, kBlue);
        HGDIOBJ oldPen = SelectObject(dc, dotted);
        MoveToEx(dc, 1, 12, nullptr);
        LineTo(dc, 38, 27);
        const POINT square[] = {{27, 2}, {37, 2}, {37, 10}, {27, 10}};
        Polygon(dc, square, 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(dotted);
        DeleteObject(red);
        TextOutA(dc, 2, 14, "Ab", 2);
    };
    Canvas hard(40, 30), smooth(40, 30);
    SetSmoothingMode(smooth.dc(), SMOOTHING_ANTIALIAS);
    draw(hard.dc());
    draw(smooth.dc());
    // The polygon's fill is smooth (and square, so the same); its dots are not.
    EXPECT_EQ(smooth.picture(0, 0, 40, 30), hard.picture(0, 0, 40, 30));
}

TEST(GdiFigures, FarAwayFiguresDrawQuicklyInBothModes) {
    for (int mode : {SMOOTHING_NONE, SMOOTHING_ANTIALIAS}) {
        Canvas c(16, 16);
        SetSmoothingMode(c.dc(), mode);
        EXPECT_TRUE(Arc(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MIN));
        EXPECT_TRUE(Pie(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN));
        EXPECT_TRUE(Chord(c.dc(), -5000000, -5000000, 5000000, 5000000, 0, 0, 16, 16));
        EXPECT_TRUE(Ellipse(c.dc(), INT_MIN, 0, INT_MAX, 10));
        const POINT far[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
        EXPECT_TRUE(Polygon(c.dc(), far, 3));
        MoveToEx(c.dc(), INT_MIN, 8, nullptr);
        EXPECT_TRUE(LineTo(c.dc(), INT_MAX, 8));
        EXPECT_EQ(c.at(8, 8), kBlack);
        // Degenerate boxes draw nothing worth seeing and do not fail.
        EXPECT_TRUE(Arc(c.dc(), 5, 5, 5, 9, 0, 0, 1, 1));
        EXPECT_TRUE(Pie(c.dc(), 3, 3, 4, 4, 0, 0, 0, 0));
    }
}
