// The registry C API inside one process: values, keys, names, handles.
#include <gtest/gtest.h>

#include <nvplatform/registry.h>

#include <cstring>
#include <string>
#include <vector>

#include "RegistryTestUtil.h"
#include "TempDir.h"

using namespace regtest;

namespace {

// Each test gets a fresh reg_: gtest builds the fixture before every test body and destroys it
// after, so no test sees another test's keys, values or handles.
class RegistryApi : public ::testing::Test {
protected:
    // The failure is reported as a non-fatal expectation naming the path, so the test goes on; the
    // returned handle is whatever the call left in k (which starts at 0), and the caller must
    // close it.
    HKEY create(const char* path, HKEY parent = HKEY_CURRENT_USER) {
        HKEY k = 0;
        EXPECT_EQ(RegCreateKeyExA(parent, path, &k, nullptr), ERROR_SUCCESS) << path;
        return k;
    }
    // Walks indexes from 0 until any non-success answer, whether ERROR_NO_MORE_ITEMS or an error.
    // size must be reset on every pass because the call overwrites it with the name's length
    // without its zero (see EnumerationSizeProtocol). A name too long for the 300-byte buffer
    // would end the list early with ERROR_MORE_DATA; key names are capped at 255 characters, so
    // they fit.
    std::vector<std::string> subKeys(HKEY k) {
        std::vector<std::string> names;
        char buf[300];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof buf;
            if (RegEnumKeyExA(k, i, buf, &size) != ERROR_SUCCESS)
                break;
            // Built from (buf, size) rather than from a terminator, so the string holds exactly
            // the reported length.
            names.emplace_back(buf, size);
        }
        return names;
    }
    // Same protocol as subKeys; type and data pointers are null, so only names are fetched. The
    // default value shows up as an empty string.
    std::vector<std::string> valueNames(HKEY k) {
        std::vector<std::string> names;
        char buf[300];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof buf;
            if (RegEnumValueA(k, i, buf, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(buf, size);
        }
        return names;
    }
    nvtest::TempRegistry reg_;
};

TEST_F(RegistryApi, CreateMakesParentsAndTellsDisposition) {
    HKEY k = 0;
    DWORD disp = 0;
    // A key that does not exist yet must not be created by opening it, and the out handle is
    // cleared to 0.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\App", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, 0u);
    // The leading backslash is accepted and the path is still taken relative to the root; the call
    // at 60 reaches the same key without it. Software and Maker are created on the way.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "\\Software\\Maker\\App", &k, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    EXPECT_NE(k, 0u);
    EXPECT_LT(k, 0x80000000u);
    HKEY again = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\App", &again, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
    // Each open gives its own handle to the same key, and each must be closed separately, as the
    // loop at the end does.
    EXPECT_NE(again, k);
    HKEY parent = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker", &parent), ERROR_SUCCESS);
    // Only App is listed, so creating the deep path made each missing level once and added nothing
    // else.
    EXPECT_EQ(subKeys(parent), std::vector<std::string>{"App"});
    // The hives are separate.
    HKEY other = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Software", &other), ERROR_FILE_NOT_FOUND);
    for (HKEY h : {k, again, parent})
        EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

// Key and value names match regardless of case; the spelling kept is the one used when the name
// first appeared, and later writes in another case change only the data.
TEST_F(RegistryApi, NamesIgnoreCaseAndKeepFirstSpelling) {
    HKEY k = create("Software\\MyApp");
    HKEY same = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\myapp", &same), ERROR_SUCCESS);
    // A differently cased path reaches the existing MyApp, so Sub is added under it rather than
    // under a second key.
    HKEY recreated = create("software\\MYAPP\\Sub");
    ASSERT_EQ(setString(k, "WindowTitle", "first"), ERROR_SUCCESS);
    ASSERT_EQ(setString(same, "WINDOWTITLE", "second"), ERROR_SUCCESS);
    // k and same refer to one key, so the write through same replaced the value written through k.
    EXPECT_EQ(getString(k, "windowtitle"), "second");
    EXPECT_EQ(valueNames(k), std::vector<std::string>{"WindowTitle"});
    HKEY sw = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", &sw), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(sw), std::vector<std::string>{"MyApp"});
    EXPECT_EQ(subKeys(k), std::vector<std::string>{"Sub"});
    for (HKEY h : {k, same, recreated, sw})
        RegCloseKey(h);
    // The spelling survives the file too.
    NvRegistryReset();
    // A reset forgets every handle (see BadHandlesAnswerInvalidHandle), so a new one is opened
    // after it.
    HKEY back = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", &back), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(back), std::vector<std::string>{"MyApp"});
    RegCloseKey(back);
}

TEST_F(RegistryApi, SubKeysSortIgnoringCaseValuesKeepCreationOrder) {
    HKEY k = create("Order");
    for (const char* name : {"beta", "Alpha", "_under", "Beta2", "gamma", "ALPHA1", "1digit"}) {
        HKEY c = create(name, k);
        RegCloseKey(c);
    }
    // Upper-case forms decide: digits < letters < '_'.
    EXPECT_EQ(subKeys(k), (std::vector<std::string>{"1digit", "Alpha", "ALPHA1", "beta", "Beta2", "gamma", "_under"}));
    // The empty string is a valid value name and takes its place in creation order like any other.
    for (const char* name : {"zeta", "alpha", "Mid", ""})
        ASSERT_EQ(setString(k, name, name), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "ALPHA", "replaced"), ERROR_SUCCESS);  // keeps its place
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"zeta", "alpha", "Mid", ""}));
    RegCloseKey(k);
    // After the reset, the order and the replaced data must come back from the hive file; create
    // simply reopens Order.
    NvRegistryReset();
    k = create("Order");
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"zeta", "alpha", "Mid", ""}));
    EXPECT_EQ(subKeys(k).size(), 7u);
    EXPECT_EQ(getString(k, "alpha"), "replaced");
    RegCloseKey(k);
}

TEST_F(RegistryApi, ValueTypesAndSizeProtocol) {
    HKEY k = create("Types");
    ASSERT_EQ(setString(k, "Text", "hello"), ERROR_SUCCESS);
    ASSERT_EQ(setDword(k, "Number", 300), ERROR_SUCCESS);
    const BYTE blob[] = {0x00, 0x01, 0xfe, 0xff};
    ASSERT_EQ(RegSetValueExA(k, "Blob", REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, nullptr, "default"), ERROR_SUCCESS);

    // type is preset to 99 to prove the query writes it. A null data pointer with a size pointer
    // asks only for the needed size.
    DWORD type = 99, size = 0;
    ASSERT_EQ(RegQueryValueExA(k, "Text", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);  // with the terminating zero
    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    // Too small a buffer gives ERROR_MORE_DATA, and size is set to the 6 bytes needed.
    EXPECT_EQ(RegQueryValueExA(k, "Text", &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    char text[6];
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(k, "Text", &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "hello");

    EXPECT_EQ(getDword(k, "Number"), 300);
    BYTE got[8] = {};
    size = sizeof got;
    ASSERT_EQ(RegQueryValueExA(k, "Blob", &type, got, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(got, blob, 4), 0);
    // size is preset to 99 to prove a zero-length binary value reports 0.
    size = 99;
    ASSERT_EQ(RegQueryValueExA(k, "Empty", &type, got, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(getString(k, ""), "default");
    // The empty name and a null name both address the default value set at 124.
    EXPECT_EQ(getString(k, nullptr), "default");
    // All outputs may be null, which makes the call a pure existence check.
    EXPECT_EQ(RegQueryValueExA(k, "Missing", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    // A dword is exactly four bytes; data without a buffer is refused.
    EXPECT_EQ(RegSetValueExA(k, "Short", REG_DWORD, blob, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(k, "NoData", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // A data buffer without a size pointer is refused.
    EXPECT_EQ(RegQueryValueExA(k, "Text", nullptr, got, nullptr), ERROR_INVALID_PARAMETER);
    // Text stops at its first zero; without a terminator dataSize ends it.
    ASSERT_EQ(RegSetValueExA(k, "Cut", REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6), ERROR_SUCCESS);
    EXPECT_EQ(getString(k, "Cut"), "ab");
    ASSERT_EQ(RegSetValueExA(k, "Unterminated", REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3), ERROR_SUCCESS);
    EXPECT_EQ(getString(k, "Unterminated"), "abc");
    // A value changes type when set again.
    ASSERT_EQ(setDword(k, "Text", 7), ERROR_SUCCESS);
    // getString is expected to give "<type 4>" here, because the value is now REG_DWORD.
    EXPECT_EQ(getString(k, "Text"), "<type 4>");

    // Every output is preset to a non-zero value or overwritten, to prove the call writes them.
    DWORD subs = 9, maxSub = 9, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(k, &subs, &maxSub, &values, &maxName, &maxData), ERROR_SUCCESS);
    EXPECT_EQ(subs, 0u);
    EXPECT_EQ(maxSub, 0u);
    // Text, Number, Blob, Empty, the default value, Cut and Unterminated; Short and NoData were
    // refused, so they do not count.
    EXPECT_EQ(values, 7u);
    // The length of the longest value name, counted without its zero.
    EXPECT_EQ(maxName, std::strlen("Unterminated"));
    EXPECT_EQ(maxData, 8u);  // "default" + zero
    RegCloseKey(k);
}

TEST_F(RegistryApi, EnumerationSizeProtocol) {
    HKEY k = create("Enum");
    HKEY c = create("LongerName", k);
    RegCloseKey(c);
    ASSERT_EQ(setString(k, "ValueName", "data"), ERROR_SUCCESS);
    char buf[64];
    DWORD size = 5;
    // Five bytes cannot hold "LongerName"; the answer's size is the name's length, 10, without its
    // zero.
    EXPECT_EQ(RegEnumKeyExA(k, 0, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    // 11 bytes are needed: the 10 characters plus the terminating zero.
    size = 11;
    ASSERT_EQ(RegEnumKeyExA(k, 0, buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "LongerName");
    size = sizeof buf;
    EXPECT_EQ(RegEnumKeyExA(k, 1, buf, &size), ERROR_NO_MORE_ITEMS);

    DWORD type = 0;
    BYTE data[16];
    DWORD dataSize = sizeof data;
    size = sizeof buf;
    ASSERT_EQ(RegEnumValueA(k, 0, buf, &size, &type, data, &dataSize), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "ValueName");
    // On success the name size excludes the zero, while dataSize (5 for "data") includes it.
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(dataSize, 5u);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "data");
    // Two bytes are too few for the data; the answer reports the 5 bytes needed.
    dataSize = 2;
    size = sizeof buf;
    EXPECT_EQ(RegEnumValueA(k, 0, buf, &size, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 5u);
    size = sizeof buf;
    EXPECT_EQ(RegEnumValueA(k, 1, buf, &size, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // A null name buffer is refused even when a size is given.
    EXPECT_EQ(RegEnumKeyExA(k, 0, nullptr, &size), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(RegistryApi, DeleteValueAndTree) {
    HKEY k = create("Del");
    HKEY child = create("Child\\Grandchild", k);
    ASSERT_EQ(setString(child, "v", "x"), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "keep", "1"), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "drop", "2"), ERROR_SUCCESS);

    // Deletion ignores case too; the second attempt finds nothing.
    EXPECT_EQ(RegDeleteValueA(k, "DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "drop"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(valueNames(k), std::vector<std::string>{"keep"});

    EXPECT_EQ(RegDeleteTreeA(k, "nothing"), ERROR_FILE_NOT_FOUND);
    // "child" removes Child together with Grandchild and the value under it.
    ASSERT_EQ(RegDeleteTreeA(k, "child"), ERROR_SUCCESS);
    EXPECT_TRUE(subKeys(k).empty());
    // The handle of a deleted key fails cleanly, and can still be closed.
    EXPECT_EQ(getString(child, "v"), "<missing>");
    EXPECT_EQ(setString(child, "v", "y"), ERROR_KEY_DELETED);
    HKEY sub = 0;
    EXPECT_EQ(RegCreateKeyExA(child, "x", &sub, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    // A new key of the same name is a new key: nothing of the old one comes back.
    HKEY fresh = create("Child\\Grandchild", k);
    EXPECT_EQ(getString(fresh, "v"), "<missing>");
    RegCloseKey(fresh);

    // An empty sub-key clears the key itself but keeps it.
    ASSERT_EQ(RegDeleteTreeA(k, nullptr), ERROR_SUCCESS);
    DWORD subs = 1, values = 1;
    ASSERT_EQ(RegQueryInfoKeyA(k, &subs, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subs, 0u);
    EXPECT_EQ(values, 0u);
    RegCloseKey(k);

    // The cleared key is stored as an empty key, so it is still there after a reset.
    NvRegistryReset();
    HKEY back = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Del", &back), ERROR_SUCCESS);
    EXPECT_TRUE(subKeys(back).empty());
    EXPECT_TRUE(valueNames(back).empty());
    RegCloseKey(back);
}

TEST_F(RegistryApi, BadHandlesAnswerInvalidHandle) {
    HKEY k = create("Handles");
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // stale is a live handle until the reset on the next line.
    HKEY stale = create("Handles");
    NvRegistryReset();  // forgets every handle
    char name[16];
    DWORD size = sizeof name;
    BYTE b = 0;
    // Zero, a handle already closed, one forgotten by the reset, one never issued, and two high
    // values that are not accepted as roots here.
    for (HKEY bad : {HKEY(0), k, stale, HKEY(12345), HKEY(0x80000002u), HKEY(0xFFFFFFFFu)}) {
        SCOPED_TRACE(bad);
        // out starts at 77 so that the check after the failing open proves the call cleared it.
        HKEY out = 77;
        EXPECT_EQ(RegOpenKeyExA(bad, "x", &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(out, 0u);
        EXPECT_EQ(RegCreateKeyExA(bad, "x", &out, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegFlushKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExA(bad, "x", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueExA(bad, "x", REG_BINARY, &b, 1), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueA(bad, "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteTreeA(bad, "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyExA(bad, 0, name, &size), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumValueA(bad, 0, name, &size, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryInfoKeyA(bad, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    }
    // The predefined roots stay valid, even after a reset.
    EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // Closing a predefined root succeeds and leaves it usable.
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    // A null out pointer is refused before any lookup is done.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApi, InvalidKeyNamesAreRefused) {
    HKEY k = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bad\nName", &k, nullptr), ERROR_INVALID_PARAMETER);
    // A 256-character name component is refused, while 255 characters, on the next line, are
    // accepted.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), &k, nullptr), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, std::string(255, 'k').c_str(), &k, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
    std::string deep;
    for (int i = 0; i < 513; ++i)
        deep += "d\\";
    // A path 513 levels deep is refused.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, deep.c_str(), &k, nullptr), ERROR_INVALID_PARAMETER);
    // Doubled and trailing backslashes are ignored.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A\\\\B\\", &k, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A\\B", &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

}  // namespace
