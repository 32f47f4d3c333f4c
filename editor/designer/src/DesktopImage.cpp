/*
 * Builds the desktop backdrop picture. FitToDesktop sizes it from the monitors the services
 * report. MakePicture reads the user's colour and wallpaper settings, fills the colour, draws the
 * wallpaper through Blit or the stretch loop and lays the grid on top. BuildPicture runs both
 * steps and then tells the handler. MakePicture keeps its last inputs in madeFrom_ and returns
 * early when nothing has changed, so a repeated rebuild costs a settings read and a file check
 * rather than a redraw.
 */
#include "nvdesigner/DesktopImage.hpp"

#include <algorithm>
#include <charconv>

#include <nvplatform/Registry.hpp>

namespace nv {
namespace {

// Source-over of a non-premultiplied pixel onto an opaque one.
uint32_t Blend(uint32_t dst, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0xFF) return src;
    if (a == 0) return dst;
    // The result is opaque because the destination is; only the three colour channels at shifts 0,
    // 8 and 16 are mixed.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Example with alpha 128: a source channel of 255 over a destination of 0 gives (255*128 +
        // 127) / 255 = 128.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

void Blit(TPixelBuffer& picture, const TPixelBuffer& image, int32_t left, int32_t top) {
    for (int32_t y = 0; y < image.Height; ++y) {
        // This is 64-bit so a large offset plus a row index cannot overflow. Rows above the
        // picture are skipped, and the loop stops at the first row below it, since rows only
        // increase.
        const int64_t py = int64_t(top) + y;
        if (py < 0) continue;
        if (py >= picture.Height) break;
        for (int32_t x = 0; x < image.Width; ++x) {
            const int64_t px = int64_t(left) + x;
            if (px < 0) continue;
            if (px >= picture.Width) break;
            uint32_t& dst = picture.At(int32_t(px), int32_t(py));
            dst = Blend(dst, image.At(x, y));
        }
    }
}

std::optional<int> ParseByte(std::string_view text) {
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "12x", " 12" and "300" all give nothing.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0 || value > 255) return std::nullopt;
    return value;
}

}  // namespace

TColor ReadDesktopColor() {
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, kDesktopColorsKey);
    if (!key) return clBlack;
    const std::string text = key.readString("Background").value_or(std::string());
    // "R G B": three decimal numbers separated by single spaces.
    const size_t first = text.find(' ');
    if (first == std::string::npos) return clBlack;
    const size_t second = text.find(' ', first + 1);
    if (second == std::string::npos) return clBlack;
    auto r = ParseByte(std::string_view(text).substr(0, first));
    auto g = ParseByte(std::string_view(text).substr(first + 1, second - first - 1));
    // The third number runs to the end of the text, so "0 128 255 7" fails because "255 7" is not
    // one number.
    auto b = ParseByte(std::string_view(text).substr(second + 1));
    if (!r || !g || !b) return clBlack;
    return RGBColor(*r, *g, *b);
}

TWallpaperSettings ReadWallpaperSettings() {
    TWallpaperSettings settings;
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, kDesktopSettingsKey);
    if (!key) return settings;
    settings.Path = key.readString("Wallpaper").value_or(std::string());
    if (settings.Path.size() > 255) settings.Path.resize(255);
    // TileWallpaper "1" wins over the style. Otherwise only a WallpaperStyle of "0" centres, and
    // any other or missing style stretches. A missing key leaves an empty path and Centre.
    if (key.readString("TileWallpaper").value_or(std::string()) == "1")
        settings.Mode = TWallpaperMode::Tile;
    else if (key.readString("WallpaperStyle").value_or(std::string()) == "0")
        settings.Mode = TWallpaperMode::Centre;
    else
        settings.Mode = TWallpaperMode::Stretch;
    return settings;
}

void DrawWallpaper(TPixelBuffer& picture, const TPixelBuffer& wallpaper, TWallpaperMode mode) {
    if (picture.Empty() || wallpaper.Empty() || !wallpaper.Consistent()) return;
    const int32_t W = picture.Width, H = picture.Height, w = wallpaper.Width, h = wallpaper.Height;
    switch (mode) {
        case TWallpaperMode::Centre:
            // A wallpaper larger than the picture gets a negative offset and Blit clips it: W 1920
            // and w 2400 give a left of 960 - 1200 = -240.
            Blit(picture, wallpaper, W / 2 - w / 2, H / 2 - h / 2);
            break;
        case TWallpaperMode::Tile:
            // The inclusive bounds cover the partly visible last tile: W 1920 and w 1000 give
            // columns at 0 and 1000, and the second is clipped at 1920.
            for (int32_t c = 0; c <= W / w; ++c)
                for (int32_t r = 0; r <= H / h; ++r) Blit(picture, wallpaper, c * w, r * h);
            break;
        case TWallpaperMode::Stretch:
            // Nearest source pixel for every picture pixel.
            for (int32_t y = 0; y < H; ++y) {
                // The 64-bit product keeps y * h from overflowing; since y < H, the source row
                // stays below h.
                const int32_t sy = int32_t(int64_t(y) * h / H);
                for (int32_t x = 0; x < W; ++x) {
                    const int32_t sx = int32_t(int64_t(x) * w / W);
                    uint32_t& dst = picture.At(x, y);
                    dst = Blend(dst, wallpaper.At(sx, sy));
                }
            }
            break;
    }
}

void DrawGrid(TPixelBuffer& picture, int32_t spaceX, int32_t spaceY, bool dots, TColor color) {
    if (spaceX <= 0 || spaceY <= 0 || picture.Empty()) return;
    const uint32_t argb = ColorToArgb(color);
    const int32_t W = picture.Width, H = picture.Height;
    const int32_t nx = W / spaceX, ny = H / spaceY;
    if (dots) {
        // The counts are inclusive: W 100 and pitch 30 give nx 3 and dots at x 0, 30, 60 and 90.
        // SetPixel drops any dot beyond the picture.
        for (int32_t i = 0; i <= nx; ++i)
            for (int32_t j = 0; j <= ny; ++j) picture.SetPixel(i * spaceX, j * spaceY, argb);
        return;
    }
    // Lines from one pitch on; the last ones may fall outside the picture.
    for (int64_t x = spaceX; x <= int64_t(nx + 1) * spaceX && x < W; x += spaceX)
        for (int32_t y = 0; y < H; ++y) picture.At(int32_t(x), y) = argb;
    for (int64_t y = spaceY; y <= int64_t(ny + 1) * spaceY && y < H; y += spaceY)
        for (int32_t x = 0; x < W; ++x) picture.At(x, int32_t(y)) = argb;
}

// The constructor only measures the desktop; the picture waits for the first rebuild or the first
// call to Picture().
TDesktopImage::TDesktopImage(IDesktopServices& services) : services_(services) { FitToDesktop(); }

void TDesktopImage::FitToDesktop() {
    const std::vector<TMonitor> monitors = services_.Monitors();
    int64_t width = 0;
    int32_t height = 0;
    bool primaryFound = false;
    for (const TMonitor& m : monitors) {
        // The sum is 64-bit so that many wide monitors cannot overflow before the clamp;
        // non-positive widths add nothing.
        if (m.Width > 0) width += m.Width;
        if (m.Primary && !primaryFound) {
            height = m.Height;
            primaryFound = true;
        }
    }
    // The height comes from the first primary monitor, or else from the first monitor. With no
    // monitors the picture is 0 by 0, which the drawing functions treat as empty.
    if (!primaryFound && !monitors.empty()) height = monitors.front().Height;
    // Keep the picture within what a buffer can address.
    width_ = int32_t(std::min<int64_t>(width, 1 << 16));
    // The width is capped at 65536 and the height at 32768, and a negative height becomes 0.
    height_ = std::clamp<int32_t>(height, 0, 1 << 15);
}

void TDesktopImage::BuildPicture() {
    // Design mode skips everything, the handler included.
    if (designMode_) return;
    // Refitting first picks up any monitor change since the last build.
    FitToDesktop();
    MakePicture();
    // The handler fires even when MakePicture found the inputs unchanged and kept its pixels.
    if (onPictureChanged_) onPictureChanged_();
}

// MakePicture is const and writes mutable members, so that Picture() can build lazily.
void TDesktopImage::MakePicture() const {
    const TWallpaperSettings wallpaper = ReadWallpaperSettings();
    TPictureInputs inputs;
    inputs.Width = width_;
    inputs.Height = height_;
    inputs.Color = DesktopColor();
    inputs.WallpaperPath = wallpaper.Path;
    inputs.WallpaperMode = wallpaper.Mode;
    bool wallpaperFile = false;
    if (!wallpaper.Path.empty()) {
        // The file's size and time stand for its content: a wallpaper
        // replaced under the same name is read again.
        std::error_code ec;
        // The error_code overloads report failures instead of throwing, so a missing or unreadable
        // path simply counts as no file.
        wallpaperFile = std::filesystem::is_regular_file(wallpaper.Path, ec);
        if (wallpaperFile) {
            inputs.WallpaperSize = std::filesystem::file_size(wallpaper.Path, ec);
            inputs.WallpaperTime = std::filesystem::last_write_time(wallpaper.Path, ec);
        }
    }
    inputs.ShowGrid = showGrid_;
    inputs.ShowDot = showDot_;
    inputs.GridSpaceX = gridSpaceX_;
    inputs.GridSpaceY = gridSpaceY_;
    inputs.GridColor = gridLineColor_;
    // The redraw is skipped when the last picture came from identical inputs; the first call
    // always draws because built_ is false.
    if (built_ && inputs == madeFrom_) return;

    // The picture is built in a local and moved in at the end, so an exception while drawing
    // leaves picture_ and madeFrom_ as they were.
    TPixelBuffer picture(width_, height_, ColorToArgb(inputs.Color));
    if (!wallpaper.Path.empty()) {
        if (wallpaperFile) {
            // A file the decoder cannot read leaves colour and grid.
            std::optional<TPixelBuffer> image;
            try {
                // Any exception from the decoder is treated like a file it cannot read.
                image = services_.DecodeImage(wallpaper.Path);
            } catch (...) {
                image.reset();
            }
            if (image) DrawWallpaper(picture, *image, wallpaper.Mode);
        }
    }
    // The grid is drawn last so that it stays visible over the wallpaper.
    if (showGrid_) DrawGrid(picture, gridSpaceX_, gridSpaceY_, showDot_, gridLineColor_);
    picture_ = std::move(picture);
    madeFrom_ = std::move(inputs);
    built_ = true;
}

void TDesktopImage::ApplyOptions(const TOptions& options) {
    gridLineColor_ = options.Visual.GridColor;
    gridSpaceX_ = options.Visual.GridSpacingX;
    gridSpaceY_ = options.Visual.GridSpacingY;
    showGrid_ = options.Visual.ShowGrid;
    showDot_ = options.Visual.ShowDot;
    // All five fields are set before the single rebuild, so the picture is drawn once where the
    // setters would draw it five times.
    BuildPicture();
}

void TDesktopImage::SetShowGrid(bool value) {
    showGrid_ = value;
    BuildPicture();
}

void TDesktopImage::SetShowDot(bool value) {
    showDot_ = value;
    BuildPicture();
}

void TDesktopImage::SetGridSpaceX(int32_t value) {
    gridSpaceX_ = value;
    BuildPicture();
}

void TDesktopImage::SetGridSpaceY(int32_t value) {
    gridSpaceY_ = value;
    BuildPicture();
}

void TDesktopImage::SetGridSpace(int32_t value) {
    gridSpaceX_ = value;
    gridSpaceY_ = value;
    // Both pitches change before the one rebuild.
    BuildPicture();
}

}  // namespace nv
