// Version records and icons read back from ELF files.
#include <gtest/gtest.h>

#include <nvplatform/resources.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> iconFixture() {
    return readAll(nvtest::fixturesDir() / "platform" / "resources" / "icon.png");
}

// Reading a file must either fail or give exactly the original answers.
void expectSameOrRefused(const fs::path& path) {
    NvFileVersion v{};
    // Only two fields are compared: fileVersion[3] = 4 and the text, both as the intact module
    // gives them in the first test.
    if (NvGetFileVersionInfo(path.c_str(), &v)) {
        EXPECT_EQ(v.fileVersion[3], 4);
        EXPECT_STREQ(v.productVersionText, "5.6 beta, äö");
    }
    DWORD size = 0;
    // The first call with a null buffer asks for the size, and the second call fills a buffer of
    // exactly that size.
    if (NvGetFileIcon(path.c_str(), nullptr, &size)) {
        std::vector<BYTE> icon(size);
        if (NvGetFileIcon(path.c_str(), icon.data(), &size)) {
            EXPECT_EQ(icon, iconFixture());
        }
    }
}

}  // namespace

TEST(Resources, VersionAndIconRoundTripThroughAModule) {
    NvFileVersion v;
    // Filling with 0xAB shows that every checked field was written by the call and not left over.
    std::memset(&v, 0xAB, sizeof v);
    ASSERT_TRUE(NvGetFileVersionInfo(NV_TEST_MODULE, &v));
    EXPECT_EQ(std::vector<WORD>(v.fileVersion, v.fileVersion + 4), (std::vector<WORD>{1, 2, 3, 4}));
    // 65535 checks that a component keeps the full 16-bit range.
    EXPECT_EQ(std::vector<WORD>(v.productVersion, v.productVersion + 4), (std::vector<WORD>{5, 6, 65535, 0}));
    EXPECT_STREQ(v.productVersionText, "5.6 beta, äö");

    const std::vector<uint8_t> expected = iconFixture();
    ASSERT_FALSE(expected.empty());
    DWORD size = 0;
    ASSERT_TRUE(NvGetFileIcon(NV_TEST_MODULE, nullptr, &size));
    EXPECT_EQ(size, expected.size());
    // A buffer one byte short must be refused, and smallSize must still be set to the size needed.
    std::vector<BYTE> small(size - 1);
    DWORD smallSize = DWORD(small.size());
    EXPECT_FALSE(NvGetFileIcon(NV_TEST_MODULE, small.data(), &smallSize));
    EXPECT_EQ(smallSize, expected.size()) << "tells the size needed";
    // A buffer 10 bytes larger is accepted and bigSize is lowered to the real size; the resize
    // drops the extra zeros before comparing.
    std::vector<BYTE> icon(size + 10, 0);
    DWORD bigSize = DWORD(icon.size());
    ASSERT_TRUE(NvGetFileIcon(NV_TEST_MODULE, icon.data(), &bigSize));
    EXPECT_EQ(bigSize, expected.size());
    icon.resize(bigSize);
    EXPECT_EQ(icon, expected);
}

TEST(Resources, AProgramReadsItsOwnRecordWithDefaults) {
    NvFileVersion v{};
    ASSERT_TRUE(NvGetFileVersionInfo("/proc/self/exe", &v));
    EXPECT_EQ(std::vector<WORD>(v.fileVersion, v.fileVersion + 4), (std::vector<WORD>{9, 8, 7, 0}));
    EXPECT_EQ(std::vector<WORD>(v.productVersion, v.productVersion + 4), (std::vector<WORD>{9, 8, 7, 0}));
    EXPECT_STREQ(v.productVersionText, "9.8.7.0");
    DWORD size = 123;
    EXPECT_FALSE(NvGetFileIcon("/proc/self/exe", nullptr, &size)) << "no icon embedded";
    // Even when the call fails, size is set to 0 rather than left at 123.
    EXPECT_EQ(size, 0u);
}

TEST(Resources, FilesWithoutARecordAreRefused) {
    nvtest::TempDir dir;
    writeAll(dir.path() / "text.so", {'h', 'e', 'l', 'l', 'o'});
    writeAll(dir.path() / "empty.so", {});
    const std::string paths[] = {
        NV_TEST_PLAIN_MODULE,  // ELF, but without the section
        (dir.path() / "text.so").string(),
        (dir.path() / "empty.so").string(),
        (dir.path() / "missing.so").string(),
        dir.str(),  // a folder
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        NvFileVersion v;
        // The 0xAB fill checks that a refused call still clears the record.
        std::memset(&v, 0xAB, sizeof v);
        EXPECT_FALSE(NvGetFileVersionInfo(path.c_str(), &v));
        EXPECT_EQ(v.fileVersion[0], 0) << "cleared on failure";
        EXPECT_EQ(v.productVersionText[0], '\0');
        DWORD size = 5;
        EXPECT_FALSE(NvGetFileIcon(path.c_str(), nullptr, &size));
        EXPECT_EQ(size, 0u);
    }
    NvFileVersion v{};
    DWORD size = 0;
    // A null path or a null output is refused without touching the file.
    EXPECT_FALSE(NvGetFileVersionInfo(nullptr, &v));
    EXPECT_FALSE(NvGetFileVersionInfo(NV_TEST_MODULE, nullptr));
    EXPECT_FALSE(NvGetFileIcon(nullptr, nullptr, &size));
    EXPECT_FALSE(NvGetFileIcon(NV_TEST_MODULE, nullptr, nullptr));
}

TEST(Resources, TruncatedOrDamagedFilesAreRefusedWithoutHarm) {
    const std::vector<uint8_t> module = readAll(NV_TEST_MODULE);
    // A module over 1000 bytes keeps every cut below distinct and inside the file.
    ASSERT_GT(module.size(), 1000u);
    nvtest::TempDir dir;
    const fs::path copy = dir.path() / "copy.so";

    // Section headers sit at the end: any cut loses them.
    for (size_t length : {size_t(1), size_t(4), size_t(16), size_t(52), size_t(63), size_t(64), module.size() / 2,
                          module.size() - 64, module.size() - 1}) {
        // The cuts fall at and around the 52- and 64-byte ELF header sizes, at half the file, 64
        // bytes short of the end, and one byte short of the end.
        SCOPED_TRACE(length);
        writeAll(copy, std::vector<uint8_t>(module.begin(), module.begin() + ptrdiff_t(length)));
        NvFileVersion v{};
        EXPECT_FALSE(NvGetFileVersionInfo(copy.c_str(), &v));
        DWORD size = 0;
        EXPECT_FALSE(NvGetFileIcon(copy.c_str(), nullptr, &size));
    }

    // Bytes of the file header and of the section headers of the name table
    // and the sections before it set to extremes: refused or read as before,
    // never a crash or a wrong answer. Bytes are changed in place.
    writeAll(copy, module);
    // e_shoff sits at offset 0x28 of an ELF64 header and is read little-endian; only its low four
    // bytes are taken.
    const uint64_t shoff = uint64_t(module[0x28]) | uint64_t(module[0x29]) << 8 | uint64_t(module[0x2A]) << 16 |
                           uint64_t(module[0x2B]) << 24;
    // e_shstrndx sits at 0x3E and gives the index of the section-name table.
    const size_t shstrndx = size_t(module[0x3E]) | size_t(module[0x3F]) << 8;
    // Each ELF64 section header is 64 bytes, and the name table's header must end inside the file.
    ASSERT_LT(shoff + 64 * (shstrndx + 1), module.size() + 1);
    std::vector<size_t> offsets;
    // This covers every byte of the 64-byte file header.
    for (size_t i = 0; i < 64; ++i)
        offsets.push_back(i);
    // This covers 128 bytes: the section header just before the name table's and the name table's
    // own.
    for (size_t i = shoff + 64 * (shstrndx - 1); i < shoff + 64 * (shstrndx + 1); ++i)
        offsets.push_back(i);
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    // The byte is written in place and flushed, so the next read by the library sees it.
    auto put = [&](size_t at, uint8_t value) {
        file.seekp(std::streamoff(at));
        file.put(char(value));
        file.flush();
    };
    for (size_t at : offsets) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
            // A value the byte already holds would change nothing, so it is skipped.
            if (module[at] == value)
                continue;
            put(at, value);
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(value));
            expectSameOrRefused(copy);
            // The original byte is put back so that each damage is tested alone.
            put(at, module[at]);
        }
    }
    file.close();

    // The block itself, by offset from its start.
    const uint8_t magic[] = {'N', 'V', 'R', 'S', 'R', 'C', '0', '1'};
    // The block is found by its magic, and the damage offsets below count from its start.
    const auto found = std::search(module.begin(), module.end(), std::begin(magic), std::end(magic));
    ASSERT_NE(found, module.end());
    const size_t block = size_t(found - module.begin());
    const struct {
        size_t offset;  // four bytes set to FF
        bool version, icon;
    } damages[] = {
        {0, false, false},   // the magic
        {8, true, true},     // the entry count: the real entries still come first
        {12, false, true},   // the version entry's type: no version, the icon follows
        {16, false, false},  // the version entry's length: past the section
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.offset);
        std::vector<uint8_t> bytes = module;
        // Each damage starts from a fresh copy of the intact module, so the damages never add up.
        std::fill_n(bytes.begin() + ptrdiff_t(block + d.offset), 4, uint8_t(0xFF));
        writeAll(copy, bytes);
        NvFileVersion v{};
        DWORD size = 0;
        EXPECT_EQ(bool(NvGetFileVersionInfo(copy.c_str(), &v)), d.version);
        EXPECT_EQ(bool(NvGetFileIcon(copy.c_str(), nullptr, &size)), d.icon);
    }
}
