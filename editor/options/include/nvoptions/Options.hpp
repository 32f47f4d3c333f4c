// The editor's preferences: one record for the whole process, defaults,
// and its place in the current user's registry.
#pragma once

#include <cstdint>
#include <string>

#include "nvoptions/Color.hpp"

namespace nv {

inline constexpr const char* kOptionsKey = "\\Software\\The Norvane Project\\Norvane2\\Editor\\Options";
inline constexpr const char* kPlugInManagementKey = "\\Software\\The norvane project\\PlugIn Management";

struct TFiles {
    bool ShowFullPathInCaption = false;
    bool LoadLastOnStartup = false;
    std::string NMLIndent = "  ";  // one to eight spaces
    uint8_t RecentLength = 1;      // 0 to 10; 0 disables the recent list
    std::string DefaultFolder;
    // Minutes between two autosaves of a modified layout; 0 switches them off.
    uint32_t AutosaveMinutes = 1;

    bool operator==(const TFiles&) const = default;
};

struct TOIOptions {
    TColor NonFontColor = clBlue;
    TColor NonBackgroundColor = clWhite;
    TColor RequiredFontColor = clRed;
    TColor RequiredBackgroundColor = clWhite;
    TColor FontColor = clGreen;
    TColor BackgroundColor = clWhite;

    bool operator==(const TOIOptions&) const = default;
};

struct TARUExcept {
    bool SnipWin = false;
    bool OI = false;
    bool Palette = false;
    bool VarWin = false;

    bool operator==(const TARUExcept&) const = default;
};

struct TSnapping {
    bool Main = true;
    bool SnipWin = true;
    bool OI = true;
    bool Palette = true;
    bool VarWin = true;

    bool operator==(const TSnapping&) const = default;
};

struct TToolWindows {
    bool AutoRollUp = false;
    TARUExcept ARUExcept;
    TSnapping Snapping;

    bool operator==(const TToolWindows&) const = default;
};

struct TFormPanelOptions {
    bool ShowGrid = true;
    int32_t GridSpacingX = 10;
    int32_t GridSpacingY = 10;
    TColor GridColor = clRed;
    bool SnapToGrid = true;
    bool ShowDot = true;

    bool operator==(const TFormPanelOptions&) const = default;
};

struct TVisualOptions {
    bool ShowGrid = true;
    int32_t GridSpacingX = 20;
    int32_t GridSpacingY = 20;
    TColor GridColor = clRed;
    bool SnapToGrid = true;
    bool ShowDot = true;
    TFormPanelOptions FormPanelOptions;

    bool operator==(const TVisualOptions&) const = default;
};

struct TOptions {
    TFiles Files;
    TOIOptions OI;
    TToolWindows ToolWindows;
    TVisualOptions Visual;

    bool operator==(const TOptions&) const = default;
};

// The process-wide record every part of the editor reads.
TOptions& Options();

// Every field to its built-in default.
void SetDefaultOptions(TOptions& options);

// Overwrites fields from the registry; missing values, values of another type
// and values out of their field's range keep what the field holds. When the
// plug-in management key exists, its default value is stored in
// *plugInManagerPath (if given).
void LoadOptions(TOptions& options, std::string* plugInManagerPath = nullptr);

// Writes all 34 values; false when the key cannot be created or written.
bool SaveOptions(const TOptions& options);

}  // namespace nv
