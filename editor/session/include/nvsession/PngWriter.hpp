// Pictures as PNG files: 8-bit RGB, no interlacing, compressed with zlib.
#pragma once

#include <filesystem>
#include <string>

#include <nvdesigner/PixelBuffer.hpp>

namespace nv {

// The PNG bytes of an opaque picture (alpha is dropped). EPanelError for an
// empty or inconsistent picture.
std::string EncodePng(const TPixelBuffer& picture);
// Writes the picture atomically; EFileError when the file cannot be written
// (an existing file stays as it was).
void WritePng(const std::filesystem::path& file, const TPixelBuffer& picture);

}  // namespace nv
