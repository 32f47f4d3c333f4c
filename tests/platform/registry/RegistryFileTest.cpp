// The hive files: their text, when they are written, reading hand-made files,
// and what happens to a damaged one.
#include <gtest/gtest.h>

#include <nvplatform/Registry.hpp>
#include <nvplatform/registry.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RegistryTestUtil.h"
#include "TempDir.h"

using namespace regtest;
namespace fs = std::filesystem;

namespace {

// Nothing reaches the disk while the key is open; closing it writes the whole hive.
TEST(RegistryFile, WrittenOnCloseInRegeditForm) {
    nvtest::TempRegistry reg;
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\App", &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "Path", "C:\\dir \"x\""), ERROR_SUCCESS);
    ASSERT_EQ(setDword(k, "Count", 300), ERROR_SUCCESS);
    const BYTE blob[] = {1, 2, 0xff};
    ASSERT_EQ(RegSetValueExA(k, "Blob", REG_BINARY, blob, 3), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "", "def"), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(userHive(reg.dir()))) << "nothing is written before the key is closed";
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // Each level gets its own section even without values, and each section follows a blank line.
    // Quotes and backslashes inside strings are escaped, 300 is written as dword:0000012c, binary
    // data as comma-separated hex, and the default value as @.
    EXPECT_EQ(readFile(userHive(reg.dir())),
              "REGEDIT4\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Maker]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Maker\\App]\n"
              "\"Path\"=\"C:\\\\dir \\\"x\\\"\"\n"
              "\"Count\"=dword:0000012c\n"
              "\"Blob\"=hex:01,02,ff\n"
              "@=\"def\"\n");
    // Only the hive that was changed gets a file.
    EXPECT_FALSE(fs::exists(reg.dir() / "HKEY_CLASSES_ROOT.reg"));
    // No temporary files stay behind.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(reg.dir()))
        files += e.path().filename().string().rfind(".HKEY", 0) == 0;
    EXPECT_EQ(files, 0u);
}

TEST(RegistryFile, FlushAndRootWritesReachTheDisk) {
    nvtest::TempRegistry reg;
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{1}", &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "", "server"), ERROR_SUCCESS);
    // A flush writes the hive at once, without closing the key.
    ASSERT_EQ(RegFlushKey(k), ERROR_SUCCESS);
    EXPECT_NE(readFile(reg.dir() / "HKEY_CLASSES_ROOT.reg").find("@=\"server\""), std::string::npos);
    // Nobody closes the predefined roots, so changes through them go out at once.
    ASSERT_EQ(setString(HKEY_CLASSES_ROOT, "RootValue", "r"), ERROR_SUCCESS);
    EXPECT_NE(readFile(reg.dir() / "HKEY_CLASSES_ROOT.reg").find("[HKEY_CLASSES_ROOT]\n\"RootValue\"=\"r\""),
              std::string::npos);
    // A delete through the root is written at once as well, and the whole CLSID section disappears
    // from the file.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
    EXPECT_EQ(readFile(reg.dir() / "HKEY_CLASSES_ROOT.reg").find("CLSID"), std::string::npos);
    // k still has to be closed even though its key was deleted.
    RegCloseKey(k);
}

TEST(RegistryFile, FolderIsCreatedWhenWriting) {
    nvtest::TempRegistry reg;  // restores the setting afterwards
    const fs::path dir = reg.dir() / "a" / "b";
    // NV_REGISTRY_DIR is read again after the reset, so the new folder takes effect.
    setenv("NV_REGISTRY_DIR", dir.c_str(), 1);
    NvRegistryReset();
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir)) << "reading creates nothing";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(userHive(dir)));
}

TEST(RegistryFile, FailedWriteIsReportedAndChangesStayPending) {
    nvtest::TempRegistry reg;  // restores the setting afterwards
    // Because this path is a plain file, no folder can be made beneath it, so every write fails.
    const fs::path blocker = reg.dir() / "plain-file";
    writeFile(blocker, "x");
    setenv("NV_REGISTRY_DIR", (blocker / "registry").c_str(), 1);
    NvRegistryReset();
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "v", "kept"), ERROR_SUCCESS);
    ::testing::internal::CaptureStderr();
    // A flush and a close both report ERROR_CANTWRITE, and standard error carries a message about
    // it.
    EXPECT_EQ(RegFlushKey(k), ERROR_CANTWRITE);
    EXPECT_EQ(RegCloseKey(k), ERROR_CANTWRITE);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
    // Still readable here, and written once the folder can be made.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", &k), ERROR_SUCCESS);
    EXPECT_EQ(getString(k, "v"), "kept");
    // With the plain file gone, the folder can be made, and closing the reopened handle writes the
    // pending value.
    fs::remove(blocker);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_NE(readFile(blocker / "registry" / "HKEY_CURRENT_USER.reg").find("\"v\"=\"kept\""), std::string::npos);
}

TEST(RegistryFile, StringsAndNamesOfAnyBytesRoundTrip) {
    nvtest::TempRegistry reg;
    const std::string cases[] = {
        "",
        "plain",
        "quotes \" and \\ backslashes \\\\ \\\"",
        "line1\nline2\r\nline3\r",
        "\ttab and control \x01\x02\x1b\x1f\x7f",
        "UTF-8 \xC3\x84\xC3\xB6 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "not UTF-8 \xff\xfe \xC3 \xE2\x82 \xED\xA0\x80",
        "[HKEY_CURRENT_USER\\Fake]",
        "\"=\"",
        "@=x",
        "ends with backslash \\",
        "; not a comment",
        "\\x41 and \\n stay literal",
    };
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bytes", &k, nullptr), ERROR_SUCCESS);
    int i = 0;
    for (const auto& text : cases) {
        // Each text is stored as the data of v<i> and, unless it is empty, also as a value name.
        ASSERT_EQ(setString(k, ("v" + std::to_string(i++)).c_str(), text), ERROR_SUCCESS);
        if (!text.empty()) {
            ASSERT_EQ(setString(k, text.c_str(), "named"), ERROR_SUCCESS);
        }
    }
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // Every line of the file is one section or one value.
    const std::string file = readFile(userHive(reg.dir()));
    // The reset makes the values below come from the file just written.
    NvRegistryReset();
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Bytes", &k), ERROR_SUCCESS);
    i = 0;
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(getString(k, ("v" + std::to_string(i++)).c_str()), text);
        if (!text.empty()) {
            EXPECT_EQ(getString(k, text.c_str()), "named");
        }
    }
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // 13 texts give 13 v<i> values plus 12 named ones, because the empty text adds no name: 2 * 13
    // - 1 = 25.
    EXPECT_EQ(values, 2 * std::size(cases) - 1);
    RegCloseKey(k);
    // The file has no carriage return, so the ones in the line1 case are stored in some escaped
    // form.
    EXPECT_EQ(file.find('\r'), std::string::npos);
}

TEST(RegistryFile, ReadsHandWrittenFiles) {
    nvtest::TempRegistry reg;
    // The file has a byte-order mark, CRLF endings, a comment, spaces around "=", a continued hex
    // line, a lower-case root, and a section that is removed again by "[-...]".
    writeFile(userHive(reg.dir()),
              "\xEF\xBB\xBFREGEDIT4\r\n"
              "\r\n"
              "; a comment\r\n"
              "[HKEY_CURRENT_USER\\Software\\Norvane]\r\n"
              "@=\"C:\\\\Program Files\\\\x.exe\"\r\n"
              "  \"Spaced\" = dword:A\r\n"
              "\"Long\"=hex:00,01,02,\\\r\n"
              "  03,04\r\n"
              "\"Expand\"=hex(2):25,00\r\n"
              "\r\n"
              "[hkey_current_user\\Software\\Norvane\\Sub]\r\n"
              "[HKEY_CURRENT_USER\\Software\\Gone]\r\n"
              "\"x\"=\"1\"\r\n"
              "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n");
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Norvane", &k), ERROR_SUCCESS);
    EXPECT_EQ(getString(k, ""), "C:\\Program Files\\x.exe");
    // dword:A is read as hex, so it gives 10; the lookup ignores the name's case.
    EXPECT_EQ(getDword(k, "spaced"), 10);
    BYTE data[8];
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(k, "Long", &type, data, &size), ERROR_SUCCESS);
    // The backslash continuation joins both lines into 5 bytes.
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(data[4], 4);
    size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(k, "Expand", &type, data, &size), ERROR_SUCCESS);
    // hex(2) keeps type 2 with its 2 raw bytes.
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(size, 2u);
    HKEY sub = 0;
    EXPECT_EQ(RegOpenKeyExA(k, "SUB", &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    // The "[-...]" line removes Gone along with the value it had just received.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Gone", &sub), ERROR_FILE_NOT_FOUND);
    // Writing keeps the unusual type as it was.
    ASSERT_EQ(setDword(k, "New", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // The rewritten file uses plain "\n" endings.
    EXPECT_NE(readFile(userHive(reg.dir())).find("\"Expand\"=hex(2):25,00\n"), std::string::npos);
}

TEST(RegistryFile, EmptyOrCommentOnlyFileIsAnEmptyHive) {
    // None of these is damage: each gives an empty hive, prints nothing and sets no file aside.
    for (const char* text : {"", "\n\n", "; nothing here\n", "REGEDIT4\n"}) {
        SCOPED_TRACE(text);
        nvtest::TempRegistry reg;
        writeFile(userHive(reg.dir()), text);
        ::testing::internal::CaptureStderr();
        DWORD subs = 9;
        EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, &subs, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(subs, 0u);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(fs::exists(reg.dir() / "HKEY_CURRENT_USER.reg.corrupt"));
    }
}

TEST(RegistryFile, DamagedFileIsMovedAsideReportedOnceAndHiveStartsEmpty) {
    const std::string damaged[] = {
        "Not a registry file\n",
        "REGEDIT5\n[HKEY_CURRENT_USER\\A]\n",
        "REGEDIT4\n\"value\"=\"outside a key\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\ngarbage line\n",
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\A]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A\\\\B]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"bad \\q escape\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:xyz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,zz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(:01\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\" trailing\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=something\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"\n",
        std::string("REGEDIT4\n[HKEY_CURRENT_USER\\A\0B]\n", 33),
        [] {
            // A section 513 levels deep.
            std::string deep = "REGEDIT4\n[HKEY_CURRENT_USER";
            for (int i = 0; i < 513; ++i)
                deep += "\\k";
            return deep + "]\n";
        }(),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        nvtest::TempRegistry reg;
        writeFile(userHive(reg.dir()), text);
        ::testing::internal::CaptureStderr();
        DWORD subs = 9;
        // The first access loads the file; it still succeeds, with an empty hive.
        EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, &subs, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(subs, 0u);
        HKEY k = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", &k), ERROR_FILE_NOT_FOUND);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("HKEY_CURRENT_USER.reg\" is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find("moved to"), std::string::npos) << err;
        // Searches for a second "damaged" after the first one; finding it would mean the file was
        // reported twice.
        EXPECT_EQ(err.find("damaged", err.find("damaged") + 1), std::string::npos) << "reported once: " << err;
        // The damaged file is set aside byte for byte.
        EXPECT_EQ(readFile(reg.dir() / "HKEY_CURRENT_USER.reg.corrupt"), text);
        EXPECT_FALSE(fs::exists(userHive(reg.dir())));
        // The hive works and writes a good file again.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Fresh", &k, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
        // The new file holds only the Fresh section.
        EXPECT_EQ(readFile(userHive(reg.dir())), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Fresh]\n");
    }
}

// What was set aside, and where, waits for the program to tell its user:
// each notice is given out once, and a small buffer loses nothing.
TEST(RegistryFile, NoticesOfADamagedFileAreTakenOnce) {
    nvtest::TempRegistry reg;
    DWORD size = 0;
    // With nothing pending, the answer is ERROR_NO_MORE_ITEMS even without a buffer, while a null
    // size pointer is refused.
    EXPECT_EQ(NvRegistryTakeNotice(nullptr, &size), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(NvRegistryTakeNotice(nullptr, nullptr), ERROR_INVALID_PARAMETER);
    writeFile(userHive(reg.dir()), "Not a registry file\n");
    ::testing::internal::CaptureStderr();
    // This first access finds the damage, prints the notice and queues it.
    RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();

    char small[8] = {};
    size = sizeof small;
    // Eight bytes are too few; size reports the notice's length plus its zero, which matches the
    // length of the standard-error text with its line feed.
    ASSERT_EQ(NvRegistryTakeNotice(small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, err.size()) << "the notice and its zero, as standard error had it with its line feed";
    // The notice is still there after the failed C call, so a too-small buffer does not consume
    // it.
    const std::vector<std::string> notices = nv::TakeRegistryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front() + "\n", err);
    EXPECT_NE(notices.front().find((reg.dir() / "HKEY_CURRENT_USER.reg\" is damaged").string()), std::string::npos);
    EXPECT_NE(notices.front().find("moved to \"" + (reg.dir() / "HKEY_CURRENT_USER.reg.corrupt").string() + "\""),
              std::string::npos);
    EXPECT_TRUE(nv::TakeRegistryNotices().empty()) << "given out once";

    // A notice not taken is about files a reset forgets.
    writeFile(userHive(reg.dir()), "damaged again\n");
    ::testing::internal::CaptureStderr();
    RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr);
    ::testing::internal::GetCapturedStderr();
    // The reset drops the notice that was never taken.
    NvRegistryReset();
    EXPECT_TRUE(nv::TakeRegistryNotices().empty());
}

TEST(RegistryFile, SecondDamagedFileDoesNotOverwriteTheFirstCopy) {
    nvtest::TempRegistry reg;
    writeFile(userHive(reg.dir()), "first damage\n");
    ::testing::internal::CaptureStderr();
    RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The second damaged file is set aside as ".corrupt.2" rather than overwriting the first copy.
    writeFile(userHive(reg.dir()), "second damage\n");
    RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(reg.dir() / "HKEY_CURRENT_USER.reg.corrupt"), "first damage\n");
    EXPECT_EQ(readFile(reg.dir() / "HKEY_CURRENT_USER.reg.corrupt.2"), "second damage\n");
}

}  // namespace
