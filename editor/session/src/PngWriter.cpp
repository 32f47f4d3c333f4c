/*
 * Encodes a pixel buffer as an 8-bit RGB PNG. Each row becomes a filter byte followed by red,
 * green and blue bytes, and zlib compresses all rows at once. The signature is then followed by
 * three chunks: header, data and end. WritePng hands the bytes to WriteFileAtomically.
 */
#include "nvsession/PngWriter.hpp"

#include <zlib.h>

#include <nvdoc/Tree.h>
#include <nvpanels/PanelErrors.hpp>

namespace nv {

namespace {

// Writes v most significant byte first, as PNG lengths, CRCs and dimensions require; 13 becomes 00
// 00 00 0D.
void AppendBigEndian(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void AppendChunk(std::string& out, const char type[4], const std::string& data) {
    AppendBigEndian(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    // The CRC covers the four type bytes and the data but not the length, which is why start is
    // taken after the length is written.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    AppendBigEndian(out, uint32_t(crc));
}

}  // namespace

std::string EncodePng(const TPixelBuffer& picture) {
    if (picture.Empty() || !picture.Consistent()) throw EPanelError("There is no picture to write");
    // Each row: filter byte 0 (none), then red, green, blue.
    std::string raw;
    // Each row needs Width*3+1 bytes, so a 2x2 picture needs 2*(2*3+1) = 14.
    raw.reserve(size_t(picture.Height) * (size_t(picture.Width) * 3 + 1));
    for (int32_t y = 0; y < picture.Height; ++y) {
        raw += '\0';
        for (int32_t x = 0; x < picture.Width; ++x) {
            // Bits 16 to 23 give red, 8 to 15 green and 0 to 7 blue; the top byte is not written.
            const uint32_t p = picture.At(x, y);
            raw += char(p >> 16);
            raw += char(p >> 8);
            raw += char(p);
        }
    }
    // compressBound gives the largest size compress2 can produce; compress2 sets packedSize to the
    // real size, and the string is trimmed to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EPanelError("The picture could not be compressed");
    packed.resize(packedSize);

    std::string header;
    AppendBigEndian(header, uint32_t(picture.Width));
    AppendBigEndian(header, uint32_t(picture.Height));
    header += char(8);  // bits per channel
    header += char(2);  // true colour
    header += '\0';     // deflate
    header += '\0';     // adaptive filtering
    header += '\0';     // not interlaced

    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", std::string());
    return png;
}

void WritePng(const std::filesystem::path& file, const TPixelBuffer& picture) {
    WriteFileAtomically(file, EncodePng(picture));
}

}  // namespace nv
