// TNMLXPlugIn and TNMLXPlugInList: creation, the reserved element names and Delete.
#include <nvplugins/NV2NMLXPlugTypes.h>
#include <nvplugins/PlugInErrors.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::Certify;
using hosttest::MessageOf;
using hosttest::RecordingSink;
using hosttest::TestServer;

namespace {

// Fixture with three registered test servers: "nvtest_nmlx1" negotiates interface version 1, and
// the two "nvtest_nmlx2" servers version 2.
class NMLXHost : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* s : {&nmlx1, &nmlx2a, &nmlx2b}) s->Register();
    }
    nvtest::TempRegistry registry;
    TestServer nmlx1{"nvtest_nmlx1"}, nmlx2a{"nvtest_nmlx2a"}, nmlx2b{"nvtest_nmlx2b"};
    // Receives the lists' warnings, errors and information, so the tests can read them.
    RecordingSink sink;
};

TEST_F(NMLXHost, CreationNegotiatesAndFollowsTheCallingOrder) {
    {
        // Nine is the parent handle, logged as "parent=9".
        TNMLXPlugIn v2(nmlx2a.Clsid(), 9);
        EXPECT_EQ(v2.InterfaceVersion(), 2);
        EXPECT_EQ(v2.TagName(), "meter");
        EXPECT_EQ(v2.Name(), "TestNMLX2a");
        EXPECT_EQ(v2.Version(), 12);
        EXPECT_EQ(v2.RequiredCoreVersion(), 500);
        EXPECT_EQ(v2.InfoList().Count(), 1);
        TNMLXPlugIn v1(nmlx1.Clsid(), 9);
        EXPECT_EQ(v1.InterfaceVersion(), 1);
        EXPECT_EQ(v1.TagName(), "gauge");
    }
    // GetTagName comes after the three descriptive queries and before SetParentHandle, and an NMLX
    // plug-in makes no sensor or parameter calls.
    EXPECT_EQ(nmlx2a.Log(), (std::vector<std::string>{"GetName", "GetVersion", "GetRequiredCoreVersion", "GetTagName",
                                                      "SetParentHandle", "parent=9", "Init", "GetInfoCount",
                                                      "GetInfo", "Terminate"}));
}

TEST_F(NMLXHost, FailuresCarryTheLastError) {
    struct Case {
        const char* method;
        const char* message;
    };
    for (const Case& c : {Case{"GetName", "Failed to return plugin name"},
                          Case{"GetTagName", "Failed to return Tag Name"},
                          Case{"SetParentHandle", "Failed to set Parent Handle"},
                          Case{"Init", "Failed to run init procedure properly"},
                          Case{"GetInfo", "Failed to return Info data"}}) {
        // Reset clears the previous case's setting so that only this method fails.
        nmlx1.Reset();
        nmlx1.Set(std::string("fail.") + c.method);
        EXPECT_EQ(MessageOf<EDllError>([&] { TNMLXPlugIn p(nmlx1.Clsid(), 0); }),
                  std::string(c.message) + " [" + c.method + " failed]");
    }
    // The bare server fails at the very first step, GetName, and its last error cannot be read, so
    // the bracket holds the fixed text.
    TestServer bare("nvtest_bare");
    bare.Register();
    EXPECT_EQ(MessageOf<EDllError>([&] { TNMLXPlugIn p(bare.Clsid(), 0); }),
              "Failed to return plugin name [Could not retrieve last error message]");

    nmlx1.Reset();
    TNMLXPlugIn p(nmlx1.Clsid(), 0);
    nmlx1.Set("fail.Terminate");
    EXPECT_EQ(MessageOf<EDllError>([&] { p.Terminate(); }),
              "Failed to run terminate procedure properly [Terminate failed]");
}

// Matching ignores case ("NML", "Display") but needs the whole name: "sensors", "text2" and the
// empty name are not reserved.
TEST_F(NMLXHost, ReservedNamesIgnoreCase) {
    for (const char* tag : {"sensor", "NML", "Display", "eventhandler", "#text", "Action", "execute"})
        EXPECT_TRUE(IsReservedNMLXTag(tag)) << tag;
    for (const char* tag : {"gauge", "sensors", "", "text2"}) EXPECT_FALSE(IsReservedNMLXTag(tag)) << tag;
}

// LoadAll loads every other entry and then raises one EPlugInLoadError that gives the refused
// plug-in's name, class identifier and tag, with lines split by "\r\n".
TEST_F(NMLXHost, AReservedTagIsRefusedByNameAndTheOthersLoad) {
    // Registry order: nmlx1, nmlx2a, nmlx2b.
    Certify(TPlugInKind::NMLX, nmlx1.ClsidText(), "TestNMLX1", 500);
    Certify(TPlugInKind::NMLX, nmlx2a.ClsidText(), "TestNMLX2a", 500);
    Certify(TPlugInKind::NMLX, nmlx2b.ClsidText(), "TestNMLX2b", 500);
    nmlx2a.Set("tag", "sensor");

    TNMLXPlugInList list(0, &sink);
    EXPECT_EQ(MessageOf<EPlugInLoadError>([&] { list.LoadAll(); }),
              "NMLX PlugIn: TestNMLX2a (" + nmlx2a.ClsidText() +
                  ") was not loaded\r\nNMLx Plugin violates reserved word list.\r\nPlugin: TestNMLX2a\r\nNML Node Name: "
                  "sensor");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), "TestNMLX1");
    EXPECT_EQ(list.Items(1).Name(), "TestNMLX2b");
    // The refused plug-in had already been created, so it is terminated when dropped.
    EXPECT_EQ(nmlx2a.CountOf("Terminate"), 1);  // the refused plug-in was released

    nmlx2a.Set("tag", "needle");
    // The count is 3, not 5, so LoadAll starts again from an empty list.
    list.LoadAll();
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(NMLXHost, ANullTagWithSuccessIsAnEmptyTag) {
    nmlx1.Set("null.GetTagName");
    TNMLXPlugIn plugin(nmlx1.Clsid(), 0);
    EXPECT_EQ(plugin.TagName(), "");
    EXPECT_EQ(plugin.Name(), "TestNMLX1");
}

// Delete with an index outside 0..Count-1 does nothing; otherwise it terminates the entry and
// moves the last entry into its slot, so deleting 0 of (1, 2a, 2b) leaves (2b, 2a).
TEST_F(NMLXHost, DeleteMovesTheLastEntryIntoTheGap) {
    TNMLXPlugInList list(0, &sink);
    list.Add(nmlx1.Clsid());
    list.Add(nmlx2a.Clsid());
    list.Add(nmlx2b.Clsid());
    list.Delete(5);
    list.Delete(-1);
    EXPECT_EQ(list.Count(), 3);
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), "TestNMLX2b");
    EXPECT_EQ(list.Items(1).Name(), "TestNMLX2a");
    EXPECT_EQ(nmlx1.CountOf("Terminate"), 1);
    list.Delete(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_THROW(list.Items(1), EOutOfBounds);

    // UnloadAll still empties the list when a Terminate fails and raises the failure afterwards.
    nmlx2b.Set("fail.Terminate");
    EXPECT_THROW(list.UnloadAll(), EDllError);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
