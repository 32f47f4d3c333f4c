/*
 * Tests TDesktopImage, the designer's backdrop: a picture as wide as all monitors side by side and
 * as high as the primary one, filled with the desktop colour from the registry, then overlaid with
 * the wallpaper (centred, tiled or stretched) and the grid. FakeDesktop answers the monitor list
 * from a field and decodes only pictures listed in its map, counting each decode. BackdropTest
 * gives each test its own registry and folder for the settings and wallpaper files. DrawWallpaper
 * and DrawGrid are also tested directly on small buffers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include <nvdesigner/DesktopImage.hpp>
#include <nvplatform/Registry.hpp>

#include "TempDir.h"

namespace {

using nv::RegistryKey;
using nv::TDesktopImage;
using nv::TPixelBuffer;
using nv::TWallpaperMode;

// Opaque 0xAARRGGBB pixels as the picture stores them; a TColor such as clRed comes out as kRed
// once drawn.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

struct FakeDesktop : nv::IDesktopServices {
    // One primary monitor of 20 by 10, used by every test that does not set its own.
    std::vector<nv::TMonitor> monitors{{20, 10, true}};
    std::map<std::string, TPixelBuffer> pictures;
    int decodes = 0;
    bool throws = false;
    std::vector<nv::TMonitor> Monitors() override { return monitors; }
    // The count rises before the throw and the lookup, so failed and unknown decodes are counted
    // too.
    std::optional<TPixelBuffer> DecodeImage(const std::filesystem::path& file) override {
        ++decodes;
        if (throws) throw std::runtime_error("decoder failed");
        auto it = pictures.find(file.string());
        if (it == pictures.end()) return std::nullopt;
        return it->second;
    }
};

void SetDesktopColor(const std::string& rgb) {
    RegistryKey::create(HKEY_CURRENT_USER, nv::kDesktopColorsKey).writeString("Background", rgb);
}

void SetWallpaper(const std::string& path, const std::string& tile, const std::string& style) {
    RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, nv::kDesktopSettingsKey);
    key.writeString("Wallpaper", path);
    key.writeString("TileWallpaper", tile);
    key.writeString("WallpaperStyle", style);
}

// A picture whose every pixel tells its position.
TPixelBuffer Pattern(int32_t w, int32_t h) {
    TPixelBuffer p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.At(x, y) = 0xFF000000u | uint32_t(y << 8 | x) << 4 | 1u;
    return p;
}

struct BackdropTest : ::testing::Test {
    nvtest::TempRegistry registry;
    nvtest::TempDir dir;
    FakeDesktop desktop;

    std::string WallpaperFile(const TPixelBuffer& picture) {
        // Naming by the map's size gives each call a new file; the file is really written because
        // the image skips decoding a path that names no file.
        const std::string path = (dir.path() / ("wall" + std::to_string(desktop.pictures.size()) + ".bmp")).string();
        std::ofstream(path) << "bitmap";
        desktop.pictures[path] = picture;
        return path;
    }
};

// Widths add up and the height is the primary's, not the tallest: 1280 + 1024 = 2304 by 1024, then
// 800 + 1920 = 2720 by 1080. With no monitors the picture is empty.
TEST_F(BackdropTest, SizeCoversAllMonitorsAtThePrimaryHeight) {
    desktop.monitors = {{1280, 1024, true}, {1024, 768, false}};
    TDesktopImage image(desktop);
    EXPECT_EQ(image.Width(), 2304);
    EXPECT_EQ(image.Height(), 1024);
    EXPECT_EQ(image.Picture().Width, 2304);
    EXPECT_EQ(image.Picture().Height, 1024);

    desktop.monitors = {{800, 600, false}, {1920, 1080, true}};
    image.FitToDesktop();
    EXPECT_EQ(image.Width(), 2720);
    EXPECT_EQ(image.Height(), 1080);

    desktop.monitors = {};
    image.BuildPicture();
    EXPECT_TRUE(image.Picture().Empty());
}

TEST_F(BackdropTest, BackgroundColourFromTheRegistry) {
    TDesktopImage image(desktop);
    // Only three numbers from 0 to 255 give a colour; too few numbers, 300, words or empty text
    // all fall back to black, as an absent key does.
    EXPECT_EQ(image.DesktopColor(), nv::clBlack) << "no key: black";
    struct Case {
        const char* text;
        nv::TColor color;
    };
    const Case cases[] = {
        {"0 128 255", nv::RGBColor(0, 128, 255)},
        {"58 110 165", nv::RGBColor(58, 110, 165)},
        {"1 2", nv::clBlack},
        {"1 2 300", nv::clBlack},
        {"a b c", nv::clBlack},
        {"", nv::clBlack},
    };
    for (const auto& c : cases) {
        SetDesktopColor(c.text);
        EXPECT_EQ(image.DesktopColor(), c.color) << c.text;
    }
    SetDesktopColor("0 128 255");
    image.BuildPicture();
    // "0 128 255" fills the whole 20 by 10 picture with 0xFF0080FF, checked at both corners.
    EXPECT_EQ(image.Picture().At(0, 0), 0xFF0080FFu);
    EXPECT_EQ(image.Picture().At(19, 9), 0xFF0080FFu);
}

TEST_F(BackdropTest, DrawingModeFromTheSettings) {
    struct Case {
        const char* tile;
        const char* style;
        TWallpaperMode mode;
    };
    // TileWallpaper "1" wins over any style; otherwise style "2" stretches and "0" centres. Empty
    // values stretch, and " 1" does not count as "1", so it centres.
    const Case cases[] = {
        {"1", "0", TWallpaperMode::Tile},    {"1", "2", TWallpaperMode::Tile},
        {"0", "2", TWallpaperMode::Stretch}, {"0", "0", TWallpaperMode::Centre},
        {"", "", TWallpaperMode::Stretch},   {" 1", "0", TWallpaperMode::Centre},
    };
    EXPECT_EQ(nv::ReadWallpaperSettings().Mode, TWallpaperMode::Centre) << "no key";
    EXPECT_EQ(nv::ReadWallpaperSettings().Path, "");
    for (const auto& c : cases) {
        SetWallpaper("/w.bmp", c.tile, c.style);
        EXPECT_EQ(nv::ReadWallpaperSettings().Mode, c.mode) << c.tile << '/' << c.style;
    }
    // A longer path is cut to 255 characters.
    SetWallpaper(std::string(300, 'x'), "0", "0");
    EXPECT_EQ(nv::ReadWallpaperSettings().Path.size(), 255u);
}

TEST_F(BackdropTest, CentredWallpaperStartsAtHalfTheDifference) {
    // The wallpaper is offset by half the difference: (1280 - 1000) / 2 = 140 across and (4 - 2) /
    // 2 = 1 down, so columns 140 to 1139 of rows 1 and 2 are red.
    desktop.monitors = {{1280, 4, true}};
    TPixelBuffer wall(1000, 2, kRed);
    SetWallpaper(WallpaperFile(wall), "0", "0");
    TDesktopImage image(desktop);
    const TPixelBuffer& p = image.Picture();
    EXPECT_EQ(p.At(139, 1), kBlack);
    EXPECT_EQ(p.At(140, 1), kRed);
    EXPECT_EQ(p.At(1139, 2), kRed);
    EXPECT_EQ(p.At(1140, 1), kBlack);
    EXPECT_EQ(p.At(500, 0), kBlack);
    EXPECT_EQ(p.At(500, 3), kBlack);
}

TEST_F(BackdropTest, CentredWallpaperLargerThanThePictureIsClipped) {
    TPixelBuffer picture(4, 4, kBlack);
    const TPixelBuffer wall = Pattern(8, 6);
    nv::DrawWallpaper(picture, wall, TWallpaperMode::Centre);
    // Drawn at (2 - 4, 2 - 3) = (-2, -1).
    EXPECT_EQ(picture.At(0, 0), wall.At(2, 1));
    EXPECT_EQ(picture.At(3, 3), wall.At(5, 4));
}

TEST_F(BackdropTest, TiledWallpaperRepeatsFromTheCorner) {
    desktop.monitors = {{10, 5, true}};
    const TPixelBuffer wall = Pattern(4, 2);
    SetWallpaper(WallpaperFile(wall), "1", "0");
    TDesktopImage image(desktop);
    // A 4 by 2 wallpaper on 10 by 5: pixel (x, y) comes from (x % 4, y % 2), and the tiles at the
    // right and bottom edges are cut off.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(image.Picture().At(x, y), wall.At(x % 4, y % 2)) << x << ',' << y;
}

TEST_F(BackdropTest, StretchedWallpaperCoversThePicture) {
    // Stretching 2 by 1 onto 10 by 4 gives each source pixel 5 columns and all 4 rows.
    desktop.monitors = {{10, 4, true}};
    TPixelBuffer wall(2, 1, kRed);
    wall.At(1, 0) = kBlue;
    SetWallpaper(WallpaperFile(wall), "0", "2");
    TDesktopImage image(desktop);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(image.Picture().At(x, y), x < 5 ? kRed : kBlue) << x << ',' << y;
}

TEST_F(BackdropTest, TranslucentWallpaperPixelsBlendOntoTheColour) {
    TPixelBuffer picture(1, 1, 0xFF000000u);
    TPixelBuffer wall(1, 1, 0x80FFFFFFu);
    nv::DrawWallpaper(picture, wall, TWallpaperMode::Stretch);
    // White at alpha 0x80 over opaque black gives 0x80 in each channel, and the result stays
    // opaque.
    EXPECT_EQ(picture.At(0, 0), 0xFF808080u);
}

TEST_F(BackdropTest, UnreadableOrMissingWallpaperLeavesColourAndGrid) {
    SetDesktopColor("0 0 255");
    TDesktopImage image(desktop);
    // Pitch 5 with dots: (5, 5) is a dot and (6, 5) keeps the blue background.
    image.SetGridSpace(5);
    image.SetShowDot(true);
    image.SetGridLineColor(nv::clRed);
    image.SetShowGrid(true);
    const TPixelBuffer expected = image.Picture();
    EXPECT_EQ(expected.At(5, 5), kRed);
    EXPECT_EQ(expected.At(6, 5), kBlue);

    // A file that exists but is no picture the decoder reads.
    const std::string junk = (dir.path() / "wall.xyz").string();
    std::ofstream(junk) << "not a picture";
    SetWallpaper(junk, "0", "0");
    image.BuildPicture();
    // The decoder returns nothing for this file, and the picture is the colour-and-grid one again.
    EXPECT_EQ(image.Picture().Pixels, expected.Pixels);

    desktop.throws = true;
    // A throwing decoder does not escape BuildPicture and leaves the same picture.
    image.BuildPicture();
    EXPECT_EQ(image.Picture().Pixels, expected.Pixels);

    // A path that names no file is not even handed to the decoder.
    desktop.throws = false;
    const int before = desktop.decodes;
    SetWallpaper((dir.path() / "gone.bmp").string(), "0", "0");
    image.BuildPicture();
    EXPECT_EQ(desktop.decodes, before);
    EXPECT_EQ(image.Picture().Pixels, expected.Pixels);
}

// Which pixels of a picture have the grid colour.
std::vector<std::pair<int, int>> GridPixels(const TPixelBuffer& p) {
    std::vector<std::pair<int, int>> out;
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x)
            if (p.At(x, y) == kRed) out.push_back({x, y});
    return out;
}

TEST_F(BackdropTest, GridDotsStartAtTheCorner) {
    TPixelBuffer p(45, 25, kBlack);
    // Dots sit on pitch multiples from 0: columns 0, 20 and 40 of rows 0 and 20 on a 45 by 25
    // picture.
    nv::DrawGrid(p, 20, 20, true, nv::clRed);
    EXPECT_EQ(GridPixels(p), (std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {40, 0}, {0, 20}, {20, 20}, {40, 20}}));
}

TEST_F(BackdropTest, GridLinesStartOnePitchIn) {
    TPixelBuffer p(45, 25, kBlack);
    nv::DrawGrid(p, 20, 20, false, nv::clRed);
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 45; ++x)
            ASSERT_EQ(p.At(x, y) == kRed, x == 20 || x == 40 || y == 20) << x << ',' << y;
}

TEST_F(BackdropTest, GridOnAFullHeightPicture) {
    // Pitch 20 on 1024 rows: lines at 20..1020 inside the picture, dots on rows 0..1020.
    TPixelBuffer lines(1, 1024, kBlack), dots(1, 1024, kBlack);
    nv::DrawGrid(lines, 20, 20, false, nv::clRed);
    nv::DrawGrid(dots, 20, 20, true, nv::clRed);
    std::vector<int> lineRows, dotRows, expectedLines, expectedDots;
    for (int32_t y = 0; y < 1024; ++y) {
        if (lines.At(0, y) == kRed) lineRows.push_back(y);
        if (dots.At(0, y) == kRed) dotRows.push_back(y);
    }
    for (int y = 20; y <= 1020; y += 20) expectedLines.push_back(y);
    for (int y = 0; y <= 1020; y += 20) expectedDots.push_back(y);
    EXPECT_EQ(lineRows, expectedLines);
    EXPECT_EQ(dotRows, expectedDots);
}

TEST_F(BackdropTest, GridNeedsAPositivePitch) {
    TPixelBuffer p(10, 10, kBlack);
    // A zero or negative pitch on either axis draws nothing.
    nv::DrawGrid(p, 0, 5, true, nv::clRed);
    nv::DrawGrid(p, 5, -5, false, nv::clRed);
    EXPECT_TRUE(GridPixels(p).empty());
}

TEST_F(BackdropTest, PropertiesAndRebuilds) {
    TDesktopImage image(desktop);
    EXPECT_FALSE(image.ShowGrid());
    EXPECT_FALSE(image.ShowDot());
    EXPECT_EQ(image.GridSpaceX(), 60);
    EXPECT_EQ(image.GridSpaceY(), 60);
    EXPECT_EQ(image.GridLineColor(), nv::clGray);

    int rebuilds = 0;
    image.SetOnPictureChanged([&] { ++rebuilds; });
    // SetGridSpace sets both axes, and GridSpace reads back the X pitch (30 after Y becomes 7).
    // The five setters up to SetGridSpaceX(4) each trigger one rebuild.
    image.SetGridSpace(30);
    EXPECT_EQ(image.GridSpaceX(), 30);
    EXPECT_EQ(image.GridSpaceY(), 30);
    image.SetGridSpaceY(7);
    EXPECT_EQ(image.GridSpace(), 30);
    image.SetShowGrid(true);
    image.SetShowDot(true);
    image.SetGridSpaceX(4);
    EXPECT_EQ(rebuilds, 5);
    image.SetGridLineColor(nv::clRed);
    EXPECT_EQ(rebuilds, 5) << "the colour shows at the next rebuild";
    EXPECT_TRUE(GridPixels(image.Picture()).empty());
    // Repaint rebuilds with the red colour; (4, 7) is a dot for pitch 4 by 7.
    image.Repaint();
    EXPECT_EQ(rebuilds, 6);
    EXPECT_EQ(image.Picture().At(4, 7), kRed);

    // With design mode on, changing a grid property triggers no rebuild.
    image.SetDesignMode(true);
    image.SetShowGrid(false);
    EXPECT_EQ(rebuilds, 6);
}

TEST_F(BackdropTest, ARebuildFromTheSameInputsKeepsThePictureAndAChangedWallpaperIsReadAgain) {
    desktop.monitors = {{4, 2, true}};
    const std::string path = WallpaperFile(TPixelBuffer(4, 2, kRed));
    SetWallpaper(path, "0", "0");
    TDesktopImage image(desktop);
    int changes = 0;
    image.SetOnPictureChanged([&] { ++changes; });
    EXPECT_EQ(image.Picture().At(0, 0), kRed);
    // The picture is made on the first Picture() call, which decodes once.
    EXPECT_EQ(desktop.decodes, 1) << "made once, when first asked for";

    image.Repaint();
    EXPECT_EQ(desktop.decodes, 1) << "nothing changed: the picture is kept";
    EXPECT_EQ(changes, 1) << "the view is told all the same";

    // The same name with other content (another size) is read again.
    desktop.pictures[path] = TPixelBuffer(4, 2, kBlue);
    // The new content has another length, so the file no longer matches and is decoded again.
    std::ofstream(path) << "another bitmap";
    image.Repaint();
    EXPECT_EQ(desktop.decodes, 2);
    EXPECT_EQ(image.Picture().At(0, 0), kBlue);

    // So is a change of the desktop colour, the monitors or the grid.
    SetDesktopColor("0 0 255");
    desktop.monitors = {{6, 2, true}};
    image.Repaint();
    EXPECT_EQ(image.Picture().Width, 6);
    EXPECT_EQ(image.Picture().At(5, 0), kBlue) << "the colour beside the centred wallpaper";
    image.SetShowGrid(true);
    // The repaint after the colour and monitor change decodes a third time, and SetShowGrid
    // rebuilds and decodes a fourth.
    EXPECT_EQ(desktop.decodes, 4);
}

TEST_F(BackdropTest, OptionsGiveTheDesktopGrid) {
    nv::TOptions o;
    o.Visual.ShowDot = false;
    o.Visual.GridSpacingX = 5;
    o.Visual.GridSpacingY = 4;
    TDesktopImage image(desktop);
    // After ApplyOptions the grid is shown in red, as lines because ShowDot is off: pitch 5 by 4
    // puts lines on column 5 and row 4 and leaves (0, 0) black.
    image.ApplyOptions(o);
    EXPECT_TRUE(image.ShowGrid());
    EXPECT_EQ(image.GridLineColor(), nv::clRed);
    EXPECT_EQ(image.Picture().At(5, 1), kRed);
    EXPECT_EQ(image.Picture().At(1, 4), kRed);
    EXPECT_EQ(image.Picture().At(0, 0), kBlack);
}

}  // namespace
