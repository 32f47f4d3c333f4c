// The per-user plug-in lists, the core-version gate and TGenPlugInList.
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/PlugInErrors.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::Certify;
using hosttest::MessageOf;
using hosttest::RecordingSink;
using hosttest::TestServer;

namespace {

// Class identifiers of plug-ins that are listed but never created.
const char* const kFuture = "{A2000000-0000-4000-8000-000000000001}";
// Listed with 299, below the gate, so its class is never needed.
const char* const kAncient = "{A2000000-0000-4000-8000-000000000002}";

// The bounds 300 and 850 are both accepted; a lower requirement, 0 included, is "PlugIn outdated",
// a higher one "Core outdated", and the text always gives the current version, 850.
TEST(VersionGate, AcceptsThreeHundredToEightHundredFifty) {
    struct Case {
        uint16_t required;
        const char* refusal;
    };
    for (const Case& c : {Case{850, nullptr}, Case{300, nullptr}, Case{500, nullptr},
                          Case{851, "Core outdated\r\nVisual PlugIn: Graph\r\nrequires: 851\r\ncurrent: 850"},
                          Case{299, "PlugIn outdated\r\nVisual PlugIn: Graph\r\nrequires: 299\r\ncurrent: 850"},
                          Case{0, "PlugIn outdated\r\nVisual PlugIn: Graph\r\nrequires: 0\r\ncurrent: 850"}}) {
        // An empty optional means accepted; otherwise it holds the refusal text.
        auto refusal = VersionRefusal(TPlugInKind::Visual, "Graph", c.required);
        if (c.refusal)
            EXPECT_EQ(refusal.value_or("<accepted>"), c.refusal);
        else
            EXPECT_FALSE(refusal) << c.required;
    }
    // The list key for each kind ends in that kind's name.
    EXPECT_EQ(PlugInListKey(TPlugInKind::NMLX), "\\software\\The Norvane Project\\CertifiedPlugins\\NMLX");
}

class GenList : public ::testing::Test {
protected:
    void SetUp() override {
        gen.Register();
        gen2.Register();
    }
    nvtest::TempRegistry registry;
    TestServer gen{"nvtest_gen"};
    TestServer gen2{"nvtest_gen2"};
    RecordingSink sink;
};

// 850 and 300 pass the gate while 851 and 299 are refused; refusals go to the sink as warnings and
// raise nothing.
TEST_F(GenList, LoadAllAppliesTheGateToTheStoredVersion) {
    Certify(TPlugInKind::General, gen.ClsidText(), "TestGen", 850);
    // Only the low 16 bits count: 0x00FF012C is 300.
    Certify(TPlugInKind::General, gen2.ClsidText(), "TestGen2", 0x00FF012C);
    Certify(TPlugInKind::General, kFuture, "Future", 851);
    Certify(TPlugInKind::General, kAncient, "Ancient", 299);

    // Five is the parent handle given to each plug-in the list creates, logged as "parent=5".
    TGenPlugInList list(5, &sink);
    std::vector<std::string> progress;
    // OnProgress is called twice for each of the 4 listed entries, refused ones too: before with
    // index i and after with i + 1, so Future gives 2/4 then 3/4.
    list.OnProgress = [&](const std::string& name, int index, int count) {
        progress.push_back(name + ":" + std::to_string(index) + "/" + std::to_string(count));
    };
    list.LoadAll();

    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), "TestGen");
    EXPECT_EQ(list.Items(1).Name(), "TestGen2");
    EXPECT_EQ(gen.CountOf("parent=5"), 1);
    EXPECT_EQ(sink.Warnings, (std::vector<std::string>{
                                 "Core outdated\r\nGeneral PlugIn: Future\r\nrequires: 851\r\ncurrent: 850",
                                 "PlugIn outdated\r\nGeneral PlugIn: Ancient\r\nrequires: 299\r\ncurrent: 850"}));
    // Registry order: the class identifiers sorted ignoring case.
    EXPECT_EQ(progress, (std::vector<std::string>{"TestGen:0/4", "TestGen:1/4", "TestGen2:1/4", "TestGen2:2/4",
                                                  "Future:2/4", "Future:3/4", "Ancient:3/4", "Ancient:4/4"}));

    // Loading again starts from an empty list.
    list.LoadAll();
    EXPECT_EQ(list.Count(), 2);
    // The first load's TestGen was terminated when the second load emptied the list.
    EXPECT_EQ(gen.CountOf("Terminate"), 1);
}

// A missing list key and an empty one both load nothing and warn of nothing.
TEST_F(GenList, MissingOrEmptyListLoadsNothingQuietly) {
    TGenPlugInList list(0, &sink);
    list.LoadAll();
    EXPECT_EQ(list.Count(), 0);
    RegistryKey::create(HKEY_CURRENT_USER, PlugInListKey(TPlugInKind::General));
    list.LoadAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(sink.Warnings.empty());
}

TEST_F(GenList, AFailingPlugInIsReportedByNameAndTheOthersLoad) {
    // Registry order: TestGen, TestGen2, Later.
    Certify(TPlugInKind::General, gen.ClsidText(), "TestGen", 400);
    Certify(TPlugInKind::General, gen2.ClsidText(), "TestGen2", 400);
    // This class was never registered, so its creation fails with the platform error while the
    // entries before it still load.
    Certify(TPlugInKind::General, "{A3000000-0000-4000-8000-000000000001}", "Later", 400);  // not registered
    gen.Set("fail.Init");

    TGenPlugInList list(0, &sink);
    // All failures are gathered into one EPlugInLoadError, raised once every entry has been tried;
    // each entry's text is separated from the next by a blank line.
    const std::string message = MessageOf<EPlugInLoadError>([&] { list.LoadAll(); });
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name(), "TestGen2");
    // Only the start is compared, since the platform text goes on after "Class not registered".
    EXPECT_EQ(message.rfind("General PlugIn: TestGen (" + gen.ClsidText() +
                                ") was not loaded\r\nFailed to run init procedure properly [Init failed]\r\n\r\n"
                                "General PlugIn: Later ({A3000000-0000-4000-8000-000000000001}) was not loaded\r\n"
                                "Class not registered",
                            0),
              0u)
        << message;
}

TEST_F(GenList, BadEntriesAreReportedWithThePlatformErrors) {
    // A refused entry's key is never converted; an accepted one must be a class identifier.
    Certify(TPlugInKind::General, "not a guid", "Old", 299);
    // Old is refused by the gate before its key is read, so it gives one warning and no exception.
    TGenPlugInList list(0, &sink);
    EXPECT_NO_THROW(list.LoadAll());
    EXPECT_EQ(sink.Warnings.size(), 1u);

    Certify(TPlugInKind::General, "not a guid either", "Fine", 400);
    // An accepted key that is not a class identifier fails with the platform text and code,
    // followed by the key itself.
    EXPECT_EQ(MessageOf<EPlugInLoadError>([&] { list.LoadAll(); }),
              "General PlugIn: Fine (not a guid either) was not loaded\r\nInvalid class string (0x800401F3): not a guid either");

    // After `fresh` the earlier entries no longer appear: only TestGen and the broken entry are
    // listed.
    nvtest::TempRegistry fresh;
    gen.Register();
    Certify(TPlugInKind::General, gen.ClsidText(), "TestGen", 400);
    const std::string broken = "{FFFFFFFF-0000-4000-8000-000000000001}";
    // The entry has its name but no RequiredCoreVersion value.
    RegistryKey::create(HKEY_CURRENT_USER, PlugInListKey(TPlugInKind::General) + "\\" + broken)
        .writeString("", "No version");
    EXPECT_EQ(MessageOf<EPlugInLoadError>([&] { list.LoadAll(); }),
              "General PlugIn: No version (" + broken + ") was not loaded\r\nFailed to get data for 'RequiredCoreVersion'");
    EXPECT_EQ(list.Count(), 1);

    // A string where the list needs a number is refused with its own message, and TestGen still
    // loads.
    RegistryKey::create(HKEY_CURRENT_USER, PlugInListKey(TPlugInKind::General) + "\\" + broken)
        .writeString("RequiredCoreVersion", "400");
    EXPECT_EQ(MessageOf<EPlugInLoadError>([&] { list.LoadAll(); }),
              "General PlugIn: No version (" + broken + ") was not loaded\r\nInvalid data type for 'RequiredCoreVersion'");
    EXPECT_EQ(list.Count(), 1);
}

// The registry name is matched ignoring case, and every entry with that name is loaded; false
// means none matched.
TEST_F(GenList, LoadByNameAddsEveryPlugInOfThatName) {
    Certify(TPlugInKind::General, gen.ClsidText(), "Twin", 400);
    Certify(TPlugInKind::General, gen2.ClsidText(), "Twin", 400);
    TGenPlugInList list(0, &sink);
    EXPECT_TRUE(list.LoadByName("TWIN"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.LoadByName("Nobody"));
}

// A refused entry loads nothing: LoadByName returns false and the sink gets the gate's warning.
TEST_F(GenList, LoadByNameAppliesTheGate) {
    Certify(TPlugInKind::General, gen.ClsidText(), "TestGen", 900);
    TGenPlugInList list(0, &sink);
    EXPECT_FALSE(list.LoadByName("testgen"));
    EXPECT_EQ(sink.Warnings, std::vector<std::string>{
                                 "Core outdated\r\nGeneral PlugIn: TestGen\r\nrequires: 900\r\ncurrent: 850"});
}

// IndexOfName finds a loaded plug-in ignoring case; a name that is only in the list is loaded then
// and appended, and a name found in neither gives -1 without any warning.
TEST_F(GenList, IndexOfNameLoadsARegisteredPlugInOnDemand) {
    Certify(TPlugInKind::General, gen.ClsidText(), "TestGen", 400);
    Certify(TPlugInKind::General, gen2.ClsidText(), "TestGen2", 400);
    TGenPlugInList list(0, &sink);
    list.Add(gen.Clsid());
    EXPECT_EQ(list.IndexOfName("testgen"), 0);
    EXPECT_EQ(list.IndexOfName("TESTGEN2"), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfName("Unregistered"), -1);
    EXPECT_TRUE(sink.Warnings.empty());

    // FindByGUID returns the address of the entry in the list, or nullptr; Entry returns nullptr
    // for an index outside 0..Count-1, whereas Items throws.
    EXPECT_EQ(list.FindByGUID(gen2.Clsid()), &list.Items(1));
    EXPECT_EQ(list.FindByGUID(GUID{}), nullptr);
    EXPECT_EQ(list.Entry(2), nullptr);
    EXPECT_EQ(list.Entry(-1), nullptr);
    EXPECT_THROW(list.Items(2), EOutOfBounds);
}

// The plug-in calls itself TestGen while the list names it "Listed As"; each later lookup by the
// listed name finds the loaded entry instead of creating it again, so Init runs once.
TEST_F(GenList, ARegistryNameThatDiffersFromThePlugInsOwnLoadsItOnce) {
    Certify(TPlugInKind::General, gen.ClsidText(), "Listed As", 400);
    TGenPlugInList list(0, &sink);
    EXPECT_EQ(list.IndexOfName("listed as"), 0);
    EXPECT_EQ(list.IndexOfName("Listed As"), 0);
    EXPECT_TRUE(list.LoadByName("Listed As"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name(), "TestGen");
    EXPECT_EQ(gen.CountOf("Init"), 1);
}

// Creation fails inside Add before anything is stored, so the list stays empty.
TEST_F(GenList, AddThatFailsAddsNothing) {
    TGenPlugInList list(0, &sink);
    gen.Set("fail.GetName");
    EXPECT_THROW(list.Add(gen.Clsid()), EDllError);
    EXPECT_EQ(list.Count(), 0);
}

// UnloadAll terminates every entry even after the first Terminate fails, then raises that failure,
// leaves the list empty and changes Generation.
TEST_F(GenList, UnloadAllReleasesEveryEntryWhenATerminateFails) {
    TGenPlugInList list(0, &sink);
    list.Add(gen.Clsid());
    list.Add(gen2.Clsid());
    uint64_t generation = list.Generation();
    gen.Set("fail.Terminate");
    EXPECT_EQ(MessageOf<EDllError>([&] { list.UnloadAll(); }),
              "Failed to run terminate procedure properly [Terminate failed]");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_NE(list.Generation(), generation);
    EXPECT_EQ(gen.CountOf("Terminate"), 1);
    EXPECT_EQ(gen2.CountOf("Terminate"), 1);
}

}  // namespace
