/*
 * Checks TRecentList, the most-recently-used file list. It covers how Add fills the list and then
 * rotates it up to MaximumLength, matching that ignores case, the numbered menu, and opening an
 * entry through OnOpen. It also covers saving to and loading from numbered string values under the
 * recent-files key. Add changes only the entries. Remove, a successful pick and a shorter maximum
 * also rebuild the menu, and OnMenuChanged observes those rebuilds.
 */
#include <gtest/gtest.h>

#include <nvoptions/RecentList.hpp>
#include <nvplatform/Registry.hpp>

#include "TempDir.h"

namespace {

using nv::RegistryKey;
using nv::TRecentList;

// Entry paths in list order, so that whole lists compare in one assertion.
std::vector<std::string> Paths(const TRecentList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.Entries()) out.push_back(e.Path);
    return out;
}

std::vector<std::string> Captions(const TRecentList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.Menu().Items) out.push_back(item.Caption);
    return out;
}

// The default maximum is 5, here lowered to 3. Until the list is full, new paths are appended.
// Once it is full, a new path goes to the top and the last entry drops, so adding d to a,b,c gives
// d,a,b. Empty paths, and paths already present ignoring case, change nothing, not even the order.
TEST(RecentList, GrowsAtTheEndThenPushesInAtTheTop) {
    TRecentList list;
    EXPECT_EQ(list.MaximumLength(), 5);
    list.SetMaximumLength(3);
    struct Step {
        std::string add;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"a", {"a"}},
        {"b", {"a", "b"}},
        {"", {"a", "b"}},
        {"c", {"a", "b", "c"}},
        {"d", {"d", "a", "b"}},
        {"A", {"d", "a", "b"}},  // already there ignoring case: not moved either
        {"B", {"d", "a", "b"}},
        {"e", {"e", "d", "a"}},
    };
    for (const auto& step : steps) {
        list.Add(step.add);
        EXPECT_EQ(Paths(list), step.expected) << "after adding \"" << step.add << '"';
    }
}

// With a maximum of zero, Add keeps nothing.
TEST(RecentList, LengthZeroKeepsTheListEmpty) {
    TRecentList list;
    list.SetMaximumLength(0);
    list.Add("a");
    EXPECT_EQ(list.Count(), 0);
}

// The third Add differs from the first only in case, so it is ignored. Remove matches ignoring
// case and rebuilds the menu once. Removing an absent path neither changes the list nor rebuilds.
TEST(RecentList, RemoveIgnoresCaseAndRebuildsTheMenu) {
    TRecentList list;
    int rebuilds = 0;
    list.SetOnMenuChanged([&](const nv::TRecentMenu&) { ++rebuilds; });
    for (auto p : {"/x/One.nml", "/x/two.nml", "/x/one.NML"}) list.Add(p);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/x/One.nml", "/x/two.nml"}));
    list.Remove("/X/ONE.nml");
    EXPECT_EQ(Paths(list), std::vector<std::string>{"/x/two.nml"});
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Captions(list), std::vector<std::string>{"1. /x/two.nml"});
    list.Remove("/nothing");
    EXPECT_EQ(rebuilds, 1);
}

// Captions are the one-based position, a dot and the path, while EntryIndex stays zero-based. The
// menu is hidden while it has no items.
TEST(RecentList, MenuIsNumberedAndVisibleOnlyWhenNotEmpty) {
    TRecentList list;
    list.RebuildMenu();
    EXPECT_FALSE(list.Menu().Visible);
    EXPECT_TRUE(list.Menu().Items.empty());
    list.Add("/a.nml");
    list.Add("/b.nml");
    EXPECT_FALSE(list.Menu().Visible) << "Add does not rebuild the menu";
    list.RebuildMenu();
    EXPECT_TRUE(list.Menu().Visible);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"1. /a.nml", "2. /b.nml"}));
    EXPECT_EQ(list.Menu().Items[1].EntryIndex, 1);
}

// Picking item 1 calls OnOpen with /b.nml. The callback itself appends /current.nml, since the
// list of 5 is not full. Only after OnOpen returns true is /b.nml removed, leaving /a.nml,
// /current.nml, and the menu reflects that. An index beyond the menu calls nothing.
TEST(RecentList, PickingAnEntryOpensItThenRemovesIt) {
    TRecentList list;
    std::vector<std::string> opened;
    list.SetOnOpen([&](const std::string& path) {
        opened.push_back(path);
        // The main window puts the file it leaves into the list while opening.
        list.Add("/current.nml");
        return true;
    });
    for (auto p : {"/a.nml", "/b.nml"}) list.Add(p);
    list.RebuildMenu();
    list.PickMenuItem(1);
    EXPECT_EQ(opened, std::vector<std::string>{"/b.nml"});
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a.nml", "/current.nml"}));
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"1. /a.nml", "2. /current.nml"}));
    list.PickMenuItem(7);  // no such item
    EXPECT_EQ(opened.size(), 1u);
}

// When OnOpen returns false, the picked entry stays and the menu keeps its items.
TEST(RecentList, AnOpenThatDidNotHappenKeepsTheEntry) {
    TRecentList list;
    int asked = 0;
    list.SetOnOpen([&](const std::string&) {
        ++asked;
        return false;  // cancelled at the save question
    });
    for (auto p : {"/a.nml", "/b.nml"}) list.Add(p);
    list.RebuildMenu();
    list.PickMenuItem(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a.nml", "/b.nml"}));
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"1. /a.nml", "2. /b.nml"}));
}

// Save writes one value per entry, named by its zero-based index. A list constructed with true
// loads at once and builds its menu. After Clear and one Add, saving leaves only value 0, so the
// earlier values 1 and 2 are gone.
TEST(RecentList, SaveWritesNumberedValuesAndLoadKeepsTheStoredOrder) {
    nvtest::TempRegistry registry;
    TRecentList list;
    for (auto p : {"/c.nml", "/a.nml", "/b.nml"}) list.Add(p);
    ASSERT_TRUE(list.Save());

    TRecentList loaded(true);
    EXPECT_EQ(Paths(loaded), (std::vector<std::string>{"/c.nml", "/a.nml", "/b.nml"}));
    EXPECT_TRUE(loaded.Menu().Visible);
    EXPECT_EQ(Captions(loaded).front(), "1. /c.nml");

    list.Clear();
    list.Add("/only.nml");
    ASSERT_TRUE(list.Save());
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, nv::kRecentKey);
    EXPECT_EQ(key.valueNames(), std::vector<std::string>{"0"});
    EXPECT_EQ(key.readString("0"), "/only.nml");
}

TEST(RecentList, LoadTakesNumbersBelowTheValueCountOnly) {
    nvtest::TempRegistry registry;
    {
        RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, nv::kRecentKey);
        key.writeString("0", "/zero.nml");
        key.writeString("1", "/one.nml");
        key.writeString("7", "/seven.nml");
    }
    TRecentList list(true);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/zero.nml", "/one.nml"}));

    {
        RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, nv::kRecentKey);
        key.writeString("2", "/ZERO.nml");  // duplicate ignoring case
        key.writeDword("3", 5);             // not a text
    }
    list.Load();
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/zero.nml", "/one.nml"}));
}

// Loaded entries go in as Add would put them. With a maximum of 2, /f0 and /f1 fill the list. Then
// /f2 gives f2,f0 and /f3 gives f3,f2.
TEST(RecentList, LoadStopsAtTheMaximumLength) {
    nvtest::TempRegistry registry;
    {
        RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, nv::kRecentKey);
        for (int i = 0; i < 4; ++i) key.writeString(std::to_string(i), "/f" + std::to_string(i));
    }
    TRecentList list;
    list.SetMaximumLength(2);
    list.Load();
    // A full list pushes later entries in at the top.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/f3", "/f2"}));
}

// Lowering the maximum keeps the first entries, saves at once so the key holds only values 0 and
// 1, and rebuilds the menu. Raising it changes nothing and rebuilds nothing.
TEST(RecentList, ShorterMaximumCutsSavesAndRebuilds) {
    nvtest::TempRegistry registry;
    TRecentList list;
    for (auto p : {"/1", "/2", "/3", "/4"}) list.Add(p);
    ASSERT_TRUE(list.Save());
    int rebuilds = 0;
    list.SetOnMenuChanged([&](const nv::TRecentMenu&) { ++rebuilds; });

    list.SetMaximumLength(2);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/1", "/2"}));
    EXPECT_EQ(rebuilds, 1);
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, nv::kRecentKey);
    EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"0", "1"}));
    key.close();

    list.SetMaximumLength(8);  // longer: nothing else happens
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(rebuilds, 1);
}

}  // namespace
