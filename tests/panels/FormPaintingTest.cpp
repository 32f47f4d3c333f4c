// The picture of a form panel: blend over the desktop, transparency, the
// form grid and the outlines.
#include <gtest/gtest.h>

#include <nvoptions/Color.hpp>
#include <nvpanels/FormPainting.hpp>

#include "PanelTestSupport.h"

namespace {

using namespace nv;
using paneltest::PatternBackdrop;
using paneltest::PatternPixel;

// Opaque ARGB values expected for the selection outline and the default grid (red) and for the
// transparent-form outline (yellow).
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kYellow = 0xFFFFFF00u;

// Grid switched off, so only the form colour and outlines show.
TFormGrid NoGrid() {
    TFormGrid g;
    g.Show = false;
    return g;
}

// Paints one panel into out against the backdrop's picture and its placement.
struct Painted {
    TPixelBuffer out;
    Painted(const TFormLook& look, const TFormGrid& grid, const PatternBackdrop& desk) {
        PaintFormPanel(look, grid, desk.Picture(), desk.Geometry(), out);
    }
};

// Each channel is expected as (colour*alpha + desktop*(255-alpha) + 127)/255, rounded to nearest,
// with the result's alpha set to 255. For example, alpha 128 over a blue desktop channel of 0
// gives (240*128+127)/255 = 120. Alpha 0 shows the desktop alone and 255 the colour alone.
TEST(FormPainting, ConstantAlphaBlendsTheColourOverTheDesktopUnderThePanel) {
    // The desktop picture lies at (5, 7) on the surface; the panel at (15, 27)
    // therefore shows the picture from (10, 20) on.
    PatternBackdrop desk(200, 100, 5, 7);
    struct Case {
        uint8_t alpha;
    };
    for (uint8_t alpha : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(254), uint8_t(255)}) {
        TFormLook look{15, 27, 40, 30, RGBColor(0x10, 0x80, 0xF0), alpha};
        Painted p(look, NoGrid(), desk);
        ASSERT_EQ(p.out.Width, 40);
        ASSERT_EQ(p.out.Height, 30);
        for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {17, 11}}) {
            // Panel pixel (x, y) sits at surface (15+x, 27+y). Subtracting the picture's offset
            // (5, 7) gives picture position (10+x, 20+y).
            const uint32_t d = PatternPixel(10 + x, 20 + y);
            uint32_t expected = 0xFF000000u;
            const uint32_t colour[3] = {0xF0, 0x80, 0x10};  // blue, green, red channels
            for (int c = 0; c < 3; ++c) {
                const uint32_t dc = (d >> (8 * c)) & 0xFF;
                expected |= ((colour[c] * alpha + dc * (255 - alpha) + 127) / 255) << (8 * c);
            }
            EXPECT_EQ(p.out.At(x, y), expected) << "alpha " << int(alpha) << " at " << x << "," << y;
        }
        if (alpha == 0) {
            EXPECT_EQ(p.out.At(3, 4), PatternPixel(13, 24));
        }
        if (alpha == 255) {
            // 0xFF1080F0 is the opaque ARGB form of RGBColor(0x10, 0x80, 0xF0).
            EXPECT_EQ(p.out.At(3, 4), 0xFF1080F0u);
        }
    }
}

// When the transparent key equals the form's own colour, the inside shows the desktop unchanged;
// with any other key the colour is blended as usual. A transparent form gets a one-pixel yellow
// outline. A selected form instead gets a red outline two pixels wide.
TEST(FormPainting, TransparentFormWithItsOwnColourAsKeyShowsTheBareDesktopAndAYellowOutline) {
    PatternBackdrop desk(200, 100);
    TFormLook look{20, 10, 30, 20, clLime, 100, true, clLime};
    Painted p(look, NoGrid(), desk);
    EXPECT_EQ(p.out.At(1, 1), PatternPixel(21, 11));
    EXPECT_EQ(p.out.At(28, 18), PatternPixel(48, 28));
    for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, 19}, {29, 19}, {15, 0}, {0, 10}})
        EXPECT_EQ(p.out.At(x, y), kYellow) << x << "," << y;

    // Another key colour: the colour is blended as for any form, outline kept.
    look.TransparentColor = clFuchsia;
    Painted q(look, NoGrid(), desk);
    EXPECT_EQ(q.out.At(1, 1), BlendConstantAlpha(0xFF00FF00u, PatternPixel(21, 11), 100));
    EXPECT_EQ(q.out.At(0, 0), kYellow);

    // Selected wins over the transparent outline: red, 2 pixels visible.
    look.Selected = true;
    Painted s(look, NoGrid(), desk);
    EXPECT_EQ(s.out.At(0, 0), kRed);
    EXPECT_EQ(s.out.At(1, 1), kRed);
    EXPECT_EQ(s.out.At(28, 18), kRed);
    EXPECT_NE(s.out.At(2, 2), kRed);
    EXPECT_NE(s.out.At(27, 17), kRed);
}

// With neither transparency nor selection there is no outline, so every pixel is the form's opaque
// white.
TEST(FormPainting, OpaqueUnselectedFormHasNoOutline) {
    PatternBackdrop desk(100, 100);
    Painted p(TFormLook{0, 0, 10, 10, clWhite, 255}, NoGrid(), desk);
    for (uint32_t px : p.out.Pixels) EXPECT_EQ(px, 0xFFFFFFFFu);
}

// Grid points lie at multiples of the pitch measured from the panel's top-left corner. The default
// grid draws red dots every 10 pixels: 10 columns (0..90) by 5 rows (0..40) make 50. In line mode,
// each pixel whose x or y falls on its pitch is red.
TEST(FormPainting, GridDotsAndLinesFromTheCornerClippedAtTheFarEdge) {
    PatternBackdrop desk(300, 300);
    TFormGrid grid;  // dots, pitch 10, red
    TFormLook look{0, 0, 100, 50, clWhite, 255};
    Painted dots(look, grid, desk);
    int red = 0;
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const bool onGrid = x % 10 == 0 && y % 10 == 0;
            EXPECT_EQ(dots.out.At(x, y) == kRed, onGrid) << x << "," << y;
            red += dots.out.At(x, y) == kRed;
        }
    EXPECT_EQ(red, 10 * 5);  // x = 0..90, y = 0..40; x = 100 and y = 50 lie outside

    grid.Dots = false;
    grid.SpacingX = 10;
    grid.SpacingY = 20;
    Painted lines(look, grid, desk);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x)
            EXPECT_EQ(lines.out.At(x, y) == kRed, x % 10 == 0 || y % 20 == 0) << x << "," << y;

    // A pitch of zero draws nothing instead of dividing by it.
    grid.SpacingY = 0;
    Painted none(look, grid, desk);
    for (uint32_t px : none.out.Pixels) EXPECT_EQ(px, 0xFFFFFFFFu);
}

// A 10x10 panel at (15, 15) overhangs the 20x20 desktop. Its pixel (4, 4) shows desktop (19, 19),
// while pixel (5, 5) lands at (20, 20), outside the desktop, and comes out opaque black. A
// zero-width panel gives an empty buffer.
TEST(FormPainting, PanelBeyondTheDesktopShowsBlackThereAndEmptyPanelsPaintNothing) {
    PatternBackdrop desk(20, 20);
    Painted p(TFormLook{15, 15, 10, 10, clWhite, 0}, NoGrid(), desk);
    EXPECT_EQ(p.out.At(4, 4), PatternPixel(19, 19));
    EXPECT_EQ(p.out.At(5, 5), 0xFF000000u);
    Painted empty(TFormLook{0, 0, 0, 10}, NoGrid(), desk);
    EXPECT_TRUE(empty.out.Empty());
}

}  // namespace
