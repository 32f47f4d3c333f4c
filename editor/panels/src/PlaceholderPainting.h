// What a visual whose plug-in is not installed shows: a hatched box with
// the plug-in's name.
#pragma once

#include <cstdint>
#include <string>

#include <nvplatform/gdi.h>

namespace nv::detail {

// Pitch of the hatch lines and their colours.
inline constexpr int32_t kHatchPitch = 8;
inline constexpr COLORREF kHatchColor = RGB(160, 160, 160);
inline constexpr COLORREF kPlaceholderFrameColor = RGB(96, 96, 96);

// Diagonal hatch lines over (0, 0, width, height), a frame around it and
// the name in the middle on a clear ground, through the device context.
void DrawPlaceholder(HDC dc, int32_t width, int32_t height, const std::string& name);

}  // namespace nv::detail
