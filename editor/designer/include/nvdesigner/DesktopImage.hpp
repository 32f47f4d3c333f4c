// The picture of the user's desktop behind the design surface: background
// colour, wallpaper and an optional grid, as wide as all monitors side by side
// and as high as the primary one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nvoptions/Color.hpp>
#include <nvoptions/Options.hpp>

#include "nvdesigner/PixelBuffer.hpp"

namespace nv {

inline constexpr const char* kDesktopColorsKey = "\\Control Panel\\Colors";
inline constexpr const char* kDesktopSettingsKey = "\\Control Panel\\Desktop";

struct TMonitor {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Primary = false;
};

// What the backdrop needs from the window system; the user interface
// implements it, tests fake it.
class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    // All monitors in the system's order.
    virtual std::vector<TMonitor> Monitors() = 0;
    // The picture in the file, non-premultiplied ARGB; nothing when the file
    // cannot be read as a picture.
    virtual std::optional<TPixelBuffer> DecodeImage(const std::filesystem::path& file) = 0;
};

enum class TWallpaperMode { Centre, Tile, Stretch };

struct TWallpaperSettings {
    std::string Path;  // empty: no wallpaper
    TWallpaperMode Mode = TWallpaperMode::Centre;
};

// The desktop background colour of the current user; black when it is not
// set or not three numbers 0..255.
TColor ReadDesktopColor();
// Wallpaper path (at most 255 characters) and drawing mode of the current user.
TWallpaperSettings ReadWallpaperSettings();

// Draws a wallpaper onto a picture in the given mode.
void DrawWallpaper(TPixelBuffer& picture, const TPixelBuffer& wallpaper, TWallpaperMode mode);
// Draws the grid: single dots from (0, 0), or lines from one pitch on. A
// pitch of zero or less draws nothing.
void DrawGrid(TPixelBuffer& picture, int32_t spaceX, int32_t spaceY, bool dots, TColor color);

class TDesktopImage {
public:
    // Not owned; must outlive the image.
    explicit TDesktopImage(IDesktopServices& services);

    void FitToDesktop();
    TColor DesktopColor() const { return ReadDesktopColor(); }
    void BuildPicture();
    void Repaint() { BuildPicture(); }

    // Takes the grid settings of the desktop grid and rebuilds once.
    void ApplyOptions(const TOptions& options);

    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    bool ShowDot() const { return showDot_; }
    void SetShowDot(bool value);
    int32_t GridSpaceX() const { return gridSpaceX_; }
    void SetGridSpaceX(int32_t value);
    int32_t GridSpaceY() const { return gridSpaceY_; }
    void SetGridSpaceY(int32_t value);
    int32_t GridSpace() const { return gridSpaceX_; }
    void SetGridSpace(int32_t value);
    TColor GridLineColor() const { return gridLineColor_; }
    // Only stores the colour; it shows at the next rebuild.
    void SetGridLineColor(TColor value) { gridLineColor_ = value; }

    // While set, BuildPicture does nothing.
    bool DesignMode() const { return designMode_; }
    void SetDesignMode(bool value) { designMode_ = value; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Made when first asked for unless a rebuild came first: start-up
    // applies the options right after making the image, and the picture
    // (the size of every monitor together) is then made once, not twice.
    const TPixelBuffer& Picture() const {
        if (!built_) MakePicture();
        return picture_;
    }

    // Told after every rebuild of the picture.
    void SetOnPictureChanged(std::function<void()> handler) { onPictureChanged_ = std::move(handler); }

private:
    // Everything the picture is made of; a rebuild from the same inputs
    // keeps the pixels it has (opening a layout asks for one).
    struct TPictureInputs {
        int32_t Width = 0, Height = 0;
        TColor Color = 0;
        std::string WallpaperPath;
        TWallpaperMode WallpaperMode = TWallpaperMode::Centre;
        std::uintmax_t WallpaperSize = 0;
        std::filesystem::file_time_type WallpaperTime{};
        bool ShowGrid = false, ShowDot = false;
        int32_t GridSpaceX = 0, GridSpaceY = 0;
        TColor GridColor = 0;
        bool operator==(const TPictureInputs&) const = default;
    };
    void MakePicture() const;

    IDesktopServices& services_;
    bool showGrid_ = false;
    bool showDot_ = false;
    int32_t gridSpaceX_ = 60;
    int32_t gridSpaceY_ = 60;
    TColor gridLineColor_ = clGray;
    bool designMode_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    mutable TPixelBuffer picture_;
    mutable bool built_ = false;
    mutable TPictureInputs madeFrom_;
    std::function<void()> onPictureChanged_;
};

}  // namespace nv
