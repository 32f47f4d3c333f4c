// The C++ convenience over the registry.
#include <gtest/gtest.h>

#include <nvplatform/Registry.hpp>

#include "TempDir.h"

namespace {

TEST(RegistryKey, ReadsWritesAndTypesAreChecked) {
    // The inner braces end every key before the reset below, so nothing is still open when the
    // values are read back.
    nvtest::TempRegistry reg;
    {
        nv::RegistryKey k = nv::RegistryKey::create(HKEY_CURRENT_USER, "Software\\Wrap");
        ASSERT_TRUE(k);
        EXPECT_TRUE(k.writeString("Name", "text"));
        EXPECT_TRUE(k.writeDword("Count", 0xDEADBEEF));
        EXPECT_TRUE(k.writeBinary("Blob", {1, 2, 3}));
        EXPECT_TRUE(k.writeBinary("NoBytes", {}));
        // An empty name addresses the key's default value; it is read back and listed as ""
        // further down.
        EXPECT_TRUE(k.writeString("", "default"));
        // The child is created through the parent's raw handle, and it is checked later through
        // subKeyNames and removed with deleteTree.
        nv::RegistryKey child = nv::RegistryKey::create(k.handle(), "Child");
        EXPECT_TRUE(child);
    }  // closing writes the hive
    // Dropping the in-process cache makes the reads below come from what was written out, not from
    // memory.
    NvRegistryReset();
    // The path is given in other letter case than at creation: key names match without regard to
    // case, as value names do below ("name", "BLOB").
    nv::RegistryKey k = nv::RegistryKey::open(HKEY_CURRENT_USER, "software\\wrap");
    ASSERT_TRUE(k);
    EXPECT_EQ(k.readString("name"), "text");
    EXPECT_EQ(k.readDword("Count"), 0xDEADBEEFu);
    EXPECT_EQ(k.readBinary("Blob"), (std::vector<uint8_t>{1, 2, 3}));
    // An empty binary value still exists, so it reads as an empty vector rather than as nullopt.
    EXPECT_EQ(k.readBinary("NoBytes"), std::vector<uint8_t>{});
    EXPECT_EQ(k.readString(""), "default");
    // Another type or a missing value reads as nothing.
    EXPECT_EQ(k.readDword("Name"), std::nullopt);
    EXPECT_EQ(k.readString("Count"), std::nullopt);
    EXPECT_EQ(k.readBinary("Missing"), std::nullopt);
    EXPECT_TRUE(k.hasValue("BLOB"));
    EXPECT_FALSE(k.hasValue("Missing"));
    // Names come back in the order they were written and with their original case, with the
    // default value as "".
    EXPECT_EQ(k.valueNames(), (std::vector<std::string>{"Name", "Count", "Blob", "NoBytes", ""}));
    EXPECT_EQ(k.valueCount(), 5u);
    EXPECT_EQ(k.subKeyNames(), std::vector<std::string>{"Child"});
    EXPECT_TRUE(k.deleteValue("Name"));
    // A second delete of the same value answers false, because the value is already gone.
    EXPECT_FALSE(k.deleteValue("Name"));
    EXPECT_TRUE(k.deleteTree("Child"));
    EXPECT_TRUE(k.subKeyNames().empty());
}

TEST(RegistryKey, MissingKeyAndMovesAreHarmless) {
    nvtest::TempRegistry reg;
    nv::RegistryKey missing = nv::RegistryKey::open(HKEY_CURRENT_USER, "Not\\There");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.readString("x"), std::nullopt);
    EXPECT_FALSE(missing.writeString("x", "y"));
    EXPECT_TRUE(missing.subKeyNames().empty());

    nv::RegistryKey a = nv::RegistryKey::create(HKEY_CURRENT_USER, "Moves");
    const HKEY h = a.handle();
    nv::RegistryKey b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.handle(), h);
    nv::RegistryKey c;
    c = std::move(b);
    EXPECT_TRUE(c.writeString("v", "1"));
    c.close();
    EXPECT_FALSE(c);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE) << "closed exactly once";
}

}  // namespace
