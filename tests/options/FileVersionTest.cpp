/*
 * Checks TFileVersion, which reads the version record of the file named through SetFilename,
 * against a module built beside the tests and against paths without a record.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nvoptions/FileVersion.hpp>

#include "TempDir.h"

namespace {

TEST(FileVersion, ReadsTheRecordOfABuiltModule) {
    const auto module = nvtest::binDir() / "NV2Gen_CPUinfo.so";
    ASSERT_TRUE(std::filesystem::exists(module)) << "NV2Gen_CPUinfo must be built beside the tests: " << module;
    nv::TFileVersion version;
    version.SetFilename(module.string());
    EXPECT_EQ(version.FileVersion(), "0.2.2.4");
    EXPECT_EQ(version.Filename(), module.string());
}

// Empty or missing paths change nothing and throw nothing, whereas an existing file with no record
// makes SetFilename throw EFileVersionError.
TEST(FileVersion, EmptyOrMissingPathsKeepTheVersionAndOtherFilesHaveNone) {
    nvtest::TempDir dir;
    nv::TFileVersion version;
    version.SetFilename("");
    version.SetFilename((dir.path() / "gone.so").string());
    EXPECT_EQ(version.FileVersion(), "");

    const auto text = dir.path() / "notes.txt";
    std::ofstream(text) << "no version here";
    try {
        version.SetFilename(text.string());
        FAIL() << "no error";
    } catch (const nv::EFileVersionError& e) {
        EXPECT_STREQ(e.what(), "No Version Info Available.");
    }
}

}  // namespace
