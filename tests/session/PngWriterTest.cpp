// PNG output: the chunks and the pixel rows read back through zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <nvpanels/PanelErrors.hpp>
#include <nvsession/PngWriter.hpp>

#include "BigEndian.h"

namespace {

using namespace nv;
using sessiontest::BigEndian;

TEST(PngWriter, ChunksWithValidSumsAndTheRowsOfThePicture) {
    // Pixels are 0xAARRGGBB, so 0xFF102030 gives the bytes 10 20 30 in the file.
    TPixelBuffer p(3, 2);
    p.At(0, 0) = 0xFF102030u;
    p.At(2, 1) = 0x80A0B0C0u;  // alpha is dropped
    const std::string png = EncodePng(p);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::vector<std::string> types;
    std::string idat;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so at least 12
    // bytes. The CRC covers type and data, which is why crc32 starts at at + 4 and takes length +
    // 4 bytes.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4));
        EXPECT_EQ(BigEndian(png, at + 8 + length), uint32_t(crc)) << type;
        types.push_back(type);
        if (type == "IHDR") {
            EXPECT_EQ(BigEndian(data, 0), 3u);
            EXPECT_EQ(BigEndian(data, 4), 2u);
            // After width and height come bit depth 8, colour type 2 (RGB), then zero for the
            // compression, filter and interlace methods.
            EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        }
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row is one filter byte plus 3 pixels of 3 bytes, so 10 bytes; two rows make 20.
    std::string raw(2 * (1 + 3 * 3), '\0');
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())),
              Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    // Row 0 starts with filter byte 0, followed by pixel (0, 0).
    EXPECT_EQ(raw.substr(0, 4), std::string("\x00\x10\x20\x30", 4));
    // Offset 10 is row 1's filter byte. Offset 17 is 10 + 1 + 2 * 3, which is pixel (2, 1) without
    // its alpha.
    EXPECT_EQ(raw.substr(10, 1), std::string(1, '\0'));
    EXPECT_EQ(raw.substr(17, 3), "\xA0\xB0\xC0");
}

// A default TPixelBuffer has no pixels, and EncodePng throws EPanelError rather than writing a
// zero-sized image.
TEST(PngWriter, AnEmptyPictureIsRefused) { EXPECT_THROW(EncodePng(TPixelBuffer()), EPanelError); }

}  // namespace
