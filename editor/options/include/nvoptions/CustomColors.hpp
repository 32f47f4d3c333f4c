// "CustomColors.dat": the sixteen custom colours of the inspector's colour
// dialog, one line each, "ColorA=" to "ColorP=" followed by six hexadecimal
// digits in the platform's blue-green-red order; an empty value is an unused slot.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "nvoptions/Color.hpp"
#include "nvoptions/UserFiles.hpp"

namespace nv {

inline constexpr const char* kCustomColorsFileName = "CustomColors.dat";

using TCustomColors = std::array<std::optional<TColor>, 16>;

// Lines that are not "ColorX=value" and values that are not hexadecimal leave
// their slot unused.
TCustomColors ParseCustomColors(std::string_view text);
std::string FormatCustomColors(const TCustomColors& colors);

// Empty slots when the file does not exist or cannot be read.
TCustomColors LoadCustomColors(const std::filesystem::path& file);
// False when the file cannot be written; the old file is then left as it was.
bool SaveCustomColors(const std::filesystem::path& file, const TCustomColors& colors);

// "CustomColors.dat" beside the program: the user's copy when there is one,
// else the shipped file; saving writes the user's copy only.
TCustomColors LoadCustomColors(const TFileLocations& files);
bool SaveCustomColors(const TFileLocations& files, const TCustomColors& colors);

}  // namespace nv
