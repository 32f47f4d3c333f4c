/*
 * Checks the editor options: their defaults, loading from and saving to the options registry key,
 * and how loading treats values with the wrong case, type or range. Loading is done on a TOptions
 * first reset by SetDefaultOptions, so any value that is absent or rejected keeps its default.
 * Each test runs under TempRegistry, and the helpers below create the options key or produce a
 * freshly loaded copy. The last test covers the optional second argument of LoadOptions, which
 * receives a path from a separate plug-in management key.
 */
#include <gtest/gtest.h>

#include <nvoptions/Options.hpp>
#include <nvplatform/Registry.hpp>

#include "TempDir.h"

namespace {

using nv::RegistryKey;
using nv::TOptions;

// The value names in the order they are written: the 33 of old, then the
// autosave interval.
const std::vector<std::string> kSavedOrder = {
    "Files.ShowFullPathInCaption", "Files.LoadLastOnStartup", "Files.NMLIndent", "Files.RecentLength",
    "Files.DefaultFolder", "Visual.ShowGrid", "Visual.GridSpacingX", "Visual.GridSpacingY", "Visual.GridColor",
    "Visual.SnapToGrid", "Visual.ShowDot", "Visual.FormPanelOptions.ShowGrid",
    "Visual.FormPanelOptions.GridSpacingX", "Visual.FormPanelOptions.GridSpacingY",
    "Visual.FormPanelOptions.GridColor", "Visual.FormPanelOptions.SnapToGrid", "Visual.FormPanelOptions.ShowDot",
    "OI.RequiredFontColor", "OI.RequiredBackgroundColor", "OI.FontColor", "OI.BackgroundColor", "OI.NonFontColor",
    "OI.NonBackgroundColor", "ToolWindows.AutoRollUp", "ToolWindows.ARUExcept.SnipWin", "ToolWindows.ARUExcept.OI",
    "ToolWindows.ARUExcept.Palette", "ToolWindows.ARUExcept.VarWin", "ToolWindows.Snapping.Main",
    "ToolWindows.Snapping.SnipWin", "ToolWindows.Snapping.OI", "ToolWindows.Snapping.Palette",
    "ToolWindows.Snapping.VarWin", "Files.AutosaveMinutes",
};

// Creates the key when it is missing, so tests can write raw values before loading.
RegistryKey OptionsKey() { return RegistryKey::create(HKEY_CURRENT_USER, nv::kOptionsKey); }

// Defaults come first, so fields without an accepted stored value come out at their default.
TOptions Loaded() {
    TOptions o;
    nv::SetDefaultOptions(o);
    nv::LoadOptions(o);
    return o;
}

// Two fields are set away from their defaults first, to show that SetDefaultOptions overwrites
// them. The two grids differ only in spacing: 20 for the main grid and 10 for form panels.
TEST(Options, DefaultsAreTheDocumentedTable) {
    TOptions o;
    o.Files.NMLIndent = "xx";
    o.Visual.GridSpacingX = 3;
    nv::SetDefaultOptions(o);
    EXPECT_FALSE(o.Files.ShowFullPathInCaption);
    EXPECT_FALSE(o.Files.LoadLastOnStartup);
    EXPECT_EQ(o.Files.NMLIndent, "  ");
    EXPECT_EQ(o.Files.RecentLength, 1);
    EXPECT_EQ(o.Files.DefaultFolder, "");
    EXPECT_EQ(o.Files.AutosaveMinutes, 1u);
    EXPECT_EQ(o.OI.NonFontColor, 0xFF0000);
    EXPECT_EQ(o.OI.NonBackgroundColor, 0xFFFFFF);
    EXPECT_EQ(o.OI.RequiredFontColor, 0x0000FF);
    EXPECT_EQ(o.OI.RequiredBackgroundColor, 0xFFFFFF);
    EXPECT_EQ(o.OI.FontColor, 0x008000);
    EXPECT_EQ(o.OI.BackgroundColor, 0xFFFFFF);
    EXPECT_FALSE(o.ToolWindows.AutoRollUp);
    EXPECT_FALSE(o.ToolWindows.ARUExcept.SnipWin || o.ToolWindows.ARUExcept.OI || o.ToolWindows.ARUExcept.Palette ||
                 o.ToolWindows.ARUExcept.VarWin);
    EXPECT_TRUE(o.ToolWindows.Snapping.Main && o.ToolWindows.Snapping.SnipWin && o.ToolWindows.Snapping.OI &&
                o.ToolWindows.Snapping.Palette && o.ToolWindows.Snapping.VarWin);
    EXPECT_TRUE(o.Visual.ShowGrid);
    EXPECT_EQ(o.Visual.GridSpacingX, 20);
    EXPECT_EQ(o.Visual.GridSpacingY, 20);
    EXPECT_EQ(o.Visual.GridColor, 255);
    EXPECT_TRUE(o.Visual.SnapToGrid);
    EXPECT_TRUE(o.Visual.ShowDot);
    EXPECT_TRUE(o.Visual.FormPanelOptions.ShowGrid);
    EXPECT_EQ(o.Visual.FormPanelOptions.GridSpacingX, 10);
    EXPECT_EQ(o.Visual.FormPanelOptions.GridSpacingY, 10);
    EXPECT_EQ(o.Visual.FormPanelOptions.GridColor, 255);
    EXPECT_TRUE(o.Visual.FormPanelOptions.SnapToGrid);
    EXPECT_TRUE(o.Visual.FormPanelOptions.ShowDot);
}

// With no key present, loading must equal TOptions{}, so the type's initial values match the
// defaults, and loading must leave the key uncreated. Saving then writes every name in kSavedOrder
// in that order, storing text as strings and a true flag as DWORD 1.
TEST(Options, MissingKeyGivesDefaultsAndSavingWritesAll33InOrder) {
    nvtest::TempRegistry registry;
    EXPECT_EQ(Loaded(), TOptions{});
    EXPECT_FALSE(RegistryKey::open(HKEY_CURRENT_USER, nv::kOptionsKey).valid()) << "loading must not create the key";

    ASSERT_TRUE(nv::SaveOptions(TOptions{}));
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, nv::kOptionsKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.valueNames(), kSavedOrder);
    EXPECT_EQ(key.readString("Files.NMLIndent"), "  ");
    EXPECT_EQ(key.readDword("Visual.ShowDot"), 1u);
    EXPECT_EQ(key.readDword("OI.NonFontColor"), 0xFF0000u);
}

// Every field is set away from its default, including a system colour (clBtnFace), so a save
// followed by a load must give an equal struct.
TEST(Options, EveryFieldRoundTripsThroughTheRegistry) {
    nvtest::TempRegistry registry;
    TOptions o;
    o.Files = {true, true, "    ", 7, "/home/u/layouts", 0};
    o.OI = {1, 2, 3, 4, 5, nv::clBtnFace};
    o.ToolWindows.AutoRollUp = true;
    o.ToolWindows.ARUExcept = {true, false, true, false};
    o.ToolWindows.Snapping = {false, true, false, true, false};
    o.Visual = {false, 33, 44, nv::clLime, false, false, {false, 5, 6, nv::clNavy, false, false}};
    ASSERT_TRUE(nv::SaveOptions(o));
    EXPECT_EQ(Loaded(), o);
}

// Value names are matched without regard to case. The ShowDot flags of the main grid and of form
// panels are read separately, so clearing one leaves the other at its default true.
TEST(Options, ValueNamesMatchIgnoringCaseAndShowDotsAreIndependent) {
    nvtest::TempRegistry registry;
    {
        RegistryKey key = OptionsKey();
        key.writeDword("VISUAL.SHOWDOT", 0);
        key.writeDword("visual.formpaneloptions.griDspacingx", 25);
    }
    TOptions o = Loaded();
    EXPECT_FALSE(o.Visual.ShowDot);
    EXPECT_TRUE(o.Visual.FormPanelOptions.ShowDot);
    EXPECT_TRUE(o.Visual.SnapToGrid);
    EXPECT_TRUE(o.Visual.FormPanelOptions.SnapToGrid);
    EXPECT_EQ(o.Visual.FormPanelOptions.GridSpacingX, 25);
    {
        RegistryKey key = OptionsKey();
        key.writeDword("Visual.ShowDot", 1);
        key.writeDword("Visual.FormPanelOptions.ShowDot", 0);
    }
    o = Loaded();
    EXPECT_TRUE(o.Visual.ShowDot);
    EXPECT_FALSE(o.Visual.FormPanelOptions.ShowDot);
}

// Values of the wrong registry type are ignored rather than converted. Out-of-range numbers are
// dropped: RecentLength 300, and AutosaveMinutes 100000, which exceeds the 1440 minutes in a day.
// A bad value does not stop the good ones around it from loading.
TEST(Options, BadValuesKeepTheirDefaults) {
    nvtest::TempRegistry registry;
    {
        RegistryKey key = OptionsKey();
        key.writeString("Visual.GridSpacingX", "30");    // a number stored as text
        key.writeDword("Files.NMLIndent", 4);             // a text stored as a number
        key.writeString("Visual.ShowGrid", "0");
        key.writeDword("Files.RecentLength", 300);        // beyond the list's ten entries
        key.writeString("Files.DefaultFolder", "/data");  // a good one among them
        key.writeDword("Visual.SnapToGrid", 42);          // any non-zero is true
        key.writeDword("ToolWindows.Snapping.OI", 0);
        key.writeDword("Files.AutosaveMinutes", 100000);  // beyond a day
    }
    TOptions o = Loaded();
    EXPECT_EQ(o.Visual.GridSpacingX, 20);
    EXPECT_EQ(o.Files.NMLIndent, "  ");
    EXPECT_TRUE(o.Visual.ShowGrid);
    EXPECT_EQ(o.Files.RecentLength, 1);
    EXPECT_EQ(o.Files.DefaultFolder, "/data");
    EXPECT_TRUE(o.Visual.SnapToGrid);
    EXPECT_FALSE(o.ToolWindows.Snapping.OI);
    EXPECT_EQ(o.Files.AutosaveMinutes, 1u);
}

// Each bad indent overwrites the previous one and is refused: empty, a tab, letters and nine
// spaces. Eight spaces is the longest indent accepted.
TEST(Options, IndentMustBeOneToEightSpaces) {
    nvtest::TempRegistry registry;
    for (const std::string bad : {"", "\t", "ab", "         "}) {
        OptionsKey().writeString("Files.NMLIndent", bad);
        EXPECT_EQ(Loaded().Files.NMLIndent, "  ") << '"' << bad << '"';
    }
    OptionsKey().writeString("Files.NMLIndent", "        ");
    EXPECT_EQ(Loaded().Files.NMLIndent, "        ");
}

// Without the plug-in management key the output string is left untouched. Once that key's unnamed
// default value is set, LoadOptions copies it out.
TEST(Options, PlugInManagerPathComesFromItsKeysDefaultValue) {
    nvtest::TempRegistry registry;
    std::string path = "untouched";
    TOptions o;
    nv::LoadOptions(o, &path);
    EXPECT_EQ(path, "untouched");

    RegistryKey::create(HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\PlugIn Management")
        .writeString("", "/opt/norvane/PluginManager");
    nv::LoadOptions(o, &path);
    EXPECT_EQ(path, "/opt/norvane/PluginManager");
}

}  // namespace
