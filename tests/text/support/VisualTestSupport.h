// What the tests of the Text, Bar and Gauge plug-ins share: an instance of a
// plug-in created by class identifier and painting into a window of its own,
// its descriptions read back, and pictures of whole layouts drawn by
// `nmltool render` compared with reviewed pictures kept beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/gdi.h>

#include "ServerModule.h"

namespace vistest {

struct TModule {
    GUID Clsid;
    const char* File;  // in the bin folder
    const char* Name;
};
inline constexpr TModule kText{{0x5A655642, 0x7756, 0x4C40, {0xB1, 0xD9, 0x42, 0x33, 0x6B, 0x86, 0xDB, 0x65}},
                               "NV2Vis_Text.so", "Text"};
inline constexpr TModule kBar{{0x596E7AA9, 0x588D, 0x4CAA, {0x86, 0xD5, 0x67, 0x94, 0xD0, 0x40, 0xAE, 0x00}},
                              "NV2Vis_Bar.so", "Bar"};
inline constexpr TModule kGauge{{0x70454D8A, 0xD1E0, 0x4EB1, {0x9F, 0xB2, 0xE9, 0x29, 0x5F, 0x51, 0x80, 0x28}},
                                "NV2Vis_Gauge.so", "Gauge"};

// The pixel a COLORREF paints (opaque, premultiplied ARGB).
constexpr uint32_t Argb(COLORREF color) {
    return 0xFF000000u | (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}
constexpr uint32_t kPanelWhite = 0xFFFFFFFFu;

// A host window over a pixel buffer of its own, with a DC on it.
class TPixelWindow {
public:
    TPixelWindow(int32_t width, int32_t height, uint32_t fill = kPanelWhite);
    ~TPixelWindow();
    TPixelWindow(const TPixelWindow&) = delete;
    TPixelWindow& operator=(const TPixelWindow&) = delete;

    HDC Dc() const { return dc_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t At(int32_t x, int32_t y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    void Fill(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    HWND window_ = 0;
    HDC dc_ = 0;
};

// A started instance drawing into a window of its own size, as a visual
// panel drives one: dimensions, configuration, results, paints.
class TInstance {
public:
    TInstance(const TModule& module, int32_t width, int32_t height, uint32_t fill = kPanelWhite);
    ~TInstance();

    INV2VisPlug* operator->() const { return plug_.get(); }
    INV2VisPlug* Get() const { return plug_.get(); }
    TPixelWindow& Window() { return window_; }
    const std::vector<uint32_t>& Pixels() const { return window_.Pixels(); }

    // Each expects S_OK.
    void Configure(const std::string& config);
    void Number(double value);
    void Text(const std::string& value);
    void Paint();
    std::string LastError() const;

private:
    TPixelWindow window_;
    nv::ComPtr<INV2VisPlug> plug_;
};

// A registry of the test's own with the module registered (not listed:
// instances are made by class identifier).
class TRegisteredModule {
public:
    explicit TRegisteredModule(const TModule& module) : server_(module.File) {}

private:
    nvtest::RegisteredServer server_;
};

// The paint of a fresh instance at width x height on a white window after
// the configuration and one result: a number, or a text.
std::vector<uint32_t> PaintOf(const TModule& module, int32_t width, int32_t height, const std::string& config,
                              double number);
std::vector<uint32_t> PaintOfText(const TModule& module, int32_t width, int32_t height, const std::string& config,
                                  const std::string& text);

// Equal pictures, or how many pixels differ and where the first are.
testing::AssertionResult SamePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                     int32_t width);

// One described parameter as the plug-in answers it.
struct TParameterAnswer {
    std::string Name, Default, Description;
    bool Optional = false;
    uint8_t EditorKind = 0;
    std::string Choices;
};
// Every parameter the plug-in describes, default ones first, with the value
// editor INV2VisEditorSupport answers for each.
std::vector<TParameterAnswer> DescribedParameters(const TModule& module);

// ---- what every visual of the kit must do alike (each EXPECTs on its own)

// Name, versions, information entries (a bad index fails with "Index out of
// bounds"), the update address ending in updateFile, Setup answering
// E_NOTIMPL, the interfaces the Graph has and no newer visual one; the
// library's version record and its 32 x 32 icon.
void ExpectIdentity(const TModule& module, uint16_t version, const std::string& updateFile);
// The parameters as described, each with a description of its own; names
// answer their value editor ignoring case, and unknown names or indexes
// leave the outputs alone.
void ExpectParameters(const TModule& module, const std::vector<TParameterAnswer>& expected);
// defaults/DVVisual.xml holds exactly the plug-in's non-empty defaults.
void ExpectDefaultsFileAgrees(const TModule& module);
// A paint leaves the DC's objects, colours and modes as it found them; a
// size of nothing (or less) paints nothing and succeeds; a DC that is none
// fails with "Could not create Canvas"; the described defaults, given as a
// configuration, change nothing, and are there without Init too; whatever
// the configuration (busy, for example a text too long for the place),
// nothing lands outside the rectangle given by SetDimensions.
void ExpectPaintContracts(const TModule& module, double value, const std::string& busyConfig);
// Each value of the pick list, in any case and with blanks around it, is
// taken: every choice paints differently (so none fell back to the default)
// and the same as its spelling in lower case.
void ExpectEveryChoiceTaken(const TModule& module, const std::string& parameter, const std::string& choices,
                            const std::string& config, double value);

// ---- pictures of layouts

struct TPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Rgb;  // 0x00RRGGBB, rows top-down
};
// An 8-bit RGB PNG as nmltool writes it; empty when the file is not one.
TPicture ReadPng(const std::filesystem::path& file);
// The layout as `nmltool render --seconds 0 --crop` draws it in the current
// registry, equal to the reviewed picture. With NV_UPDATE_PICTURES=1 in the
// environment the rendered file is copied over the reviewed one instead (to
// be looked at before it is committed).
testing::AssertionResult MatchesReviewed(const std::filesystem::path& layout, const std::filesystem::path& reviewed);

}  // namespace vistest
