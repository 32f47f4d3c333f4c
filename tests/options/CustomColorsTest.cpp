/*
 * Checks the sixteen-slot custom colour table: its text form, its tolerant parser, and saving and
 * loading it as a file directly or through a shipped and a user location. Each line is ColorX=,
 * with X from A to P, followed by six hex digits in blue, green, red order, or by nothing.
 */
#include <gtest/gtest.h>

#include <nvoptions/CustomColors.hpp>
#include <nvoptions/TextFile.hpp>

#include "TempDir.h"

namespace {

using namespace nv;

// clRed prints as 0000FF because blue comes first, and the bytes 0x12, 0x34, 0x56 come out as
// 563412. Slot 1, left at zero, is written as an empty ColorB= line. The first line, with its CRLF
// ending, is 15 characters long.
TEST(CustomColors, FormatHasSixteenLinesInBlueGreenRedOrder) {
    TCustomColors colors{};
    colors[0] = clRed;
    colors[15] = RGBColor(0x12, 0x34, 0x56);
    const std::string text = FormatCustomColors(colors);
    EXPECT_EQ(text.substr(0, 15), "ColorA=0000FF\r\n");
    EXPECT_NE(text.find("ColorB=\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 15), "ColorP=563412\r\n");
    EXPECT_EQ(ParseCustomColors(text), colors);
}

// Lowercase names, short hex (colorc=ff sets slot 2 to 0xFF) and bare LF line ends are accepted.
// Bad digits, FFFFFFFF, a letter beyond P, a line without = and an empty value each leave their
// slot at zero.
TEST(CustomColors, ParsingSkipsWhatItCannotRead) {
    const TCustomColors colors = ParseCustomColors(
        "ColorA=00FF00\n"
        "colorc=ff\r\n"
        "ColorD=xyz\n"
        "ColorE=FFFFFFFF\n"  // the dialog's unused marker
        "ColorQ=123456\n"
        "garbage\n"
        "ColorP=");
    EXPECT_EQ(colors[0], clLime);
    EXPECT_EQ(colors[2], TColor(0xFF));
    EXPECT_FALSE(colors[1]);
    EXPECT_FALSE(colors[3]);
    EXPECT_FALSE(colors[4]);
    EXPECT_FALSE(colors[15]);
}

// Loading a missing file yields the zero table. Saving leaves no .tmp file beside the target.
TEST(CustomColors, FileRoundTripAndMissingFile) {
    nvtest::TempDir dir;
    const auto file = dir.path() / kCustomColorsFileName;
    EXPECT_EQ(LoadCustomColors(file), TCustomColors{});
    TCustomColors colors{};
    colors[3] = clTeal;
    ASSERT_TRUE(SaveCustomColors(file, colors));
    EXPECT_EQ(LoadCustomColors(file), colors);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "CustomColors.dat.tmp"));
}

// While the user folder has no copy, loading falls back to the shipped file. Saving writes into
// the user folder, which does not exist yet, and leaves the shipped file unchanged.
TEST(CustomColors, TheUsersCopyIsSavedAndReadBeforeTheShippedOne) {
    nvtest::TempDir shipped, user;
    const TFileLocations files{shipped.path(), user.path() / "vorletted"};
    TCustomColors original{};
    original[0] = clTeal;
    ASSERT_TRUE(SaveCustomColors(shipped.path() / kCustomColorsFileName, original));
    EXPECT_EQ(LoadCustomColors(files), original);

    TCustomColors changed = original;
    changed[1] = clTeal;
    ASSERT_TRUE(SaveCustomColors(files, changed));
    EXPECT_EQ(LoadCustomColors(files), changed);
    EXPECT_EQ(LoadCustomColors(shipped.path() / kCustomColorsFileName), original) << "the shipped file is kept";
}

// ReplaceFileContents does not create missing parent folders. It returns false and puts a message
// containing Cannot write into the error string.
TEST(CustomColors, WriteIntoAMissingFolderFailsWithAReason) {
    nvtest::TempDir dir;
    const auto file = dir.path() / "sub" / kCustomColorsFileName;
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(file, "x", &error));
    EXPECT_NE(error.find("Cannot write"), std::string::npos);
}

}  // namespace
