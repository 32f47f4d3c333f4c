// TVISPlugIn and TVISPlugInList against the visual test servers of each
// interface version.
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvplugins/PlugInErrors.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::Certify;
using hosttest::MessageOf;
using hosttest::RecordingSink;
using hosttest::TestServer;

namespace {

// Each test in this fixture registers four visual test servers in a temporary registry. It then
// checks how TVISPlugIn describes each server and how TVISPlugInList loads, warns about, finds and
// unloads them. A test steers a server with Set and Reset switches, then reads back that server's
// call log or the EDllError message the host raised. RecordingSink collects the informations and
// warnings the host reports, so tests can compare them as plain strings.
class VisHost : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* s : {&vis1, &vis2, &vis3, &vis4}) s->Register();
    }
    // Declared before the servers, so it is constructed before any of them registers and destroyed
    // after all of them.
    nvtest::TempRegistry registry;
    TestServer vis1{"nvtest_vis1"}, vis2{"nvtest_vis2"}, vis3{"nvtest_vis3"}, vis4{"nvtest_vis4"};
    RecordingSink sink;
};

TEST_F(VisHost, NegotiatesTheNewestInterfaceTheObjectAccepts) {
    const TestServer* servers[] = {&vis1, &vis2, &vis3, &vis4};
    // Server v-1 must answer interface version v; for v = 3 the expected name is TestVis3 and the
    // version 103.
    for (int v = 1; v <= 4; ++v) {
        TVISPlugIn plugin(servers[v - 1]->Clsid());
        EXPECT_EQ(plugin.InterfaceVersion(), v);
        EXPECT_EQ(plugin.Name(), "TestVis" + std::to_string(v));
        EXPECT_EQ(plugin.Version(), 100 + v);
        EXPECT_EQ(plugin.RequiredCoreVersion(), 400);
        ASSERT_EQ(plugin.InfoList().Count(), 1);
        EXPECT_EQ(plugin.InfoList().Get(0).Value, "Tester");
    }
    // The describing object is never started, and dies with Terminate.
    EXPECT_EQ(vis1.Log(), (std::vector<std::string>{"GetName", "GetVersion", "GetRequiredCoreVersion",
                                                    "GetInfoCount", "GetInfo", "GetDefaultParamCount",
                                                    "GetOptionalParamCount", "Terminate"}));
}

TEST_F(VisHost, AnObjectRefusingEveryInterfaceFailsAtGetName) {
    TestServer bare("nvtest_bare");
    bare.Register();
    // A registered server that answers no plug-in interface fails at GetName, the first query of
    // creation.
    EXPECT_EQ(MessageOf<EDllError>([&] { TVISPlugIn plugin(bare.Clsid()); }), "Failed To Return Plugin Name");
    // No server is registered under this GUID, so creation fails with EComError, before any query
    // could raise an EDllError.
    GUID unknown = *guidFromString("{B2000000-0000-4000-8000-000000000001}");
    EXPECT_THROW(TVISPlugIn plugin(unknown), EComError);
}

TEST_F(VisHost, EveryResultButSOkFailsACreationStep) {
    struct Case {
        const char* setting;
        const char* value;
        const char* message;
    };
    // Each case breaks one creation step in call order, and the message tells which step raised;
    // "hr.GetVersion" with 1 shows that a nonzero result other than a failure code still counts as
    // failed.
    for (const Case& c : {Case{"hr.GetName", "0x80004001", "Failed To Return Plugin Name"},
                          Case{"hr.GetVersion", "1", "Failed To Return Version Number"},
                          Case{"fail.GetRequiredCoreVersion", "", "Failed to return RequiredCoreVersion Number"},
                          Case{"fail.GetInfoCount", "", "Failed to return Info count"},
                          Case{"throw.GetInfo", "", "Failed to return Info data"}}) {
        // Reset clears the previous case's switch and call counts, so only one switch is active
        // per construction.
        vis2.Reset();
        vis2.Set(c.setting, c.value);
        EXPECT_EQ(MessageOf<EDllError>([&] { TVISPlugIn plugin(vis2.Clsid()); }), c.message) << c.setting;
    }
}

TEST_F(VisHost, ANullTextWithSuccessIsAnEmptyText) {
    // The null switches answer S_OK but leave the text pointers null, and the host must read them
    // as empty texts.
    vis2.Set("null.GetName");
    vis2.Set("null.GetInfo");
    TVISPlugIn plugin(vis2.Clsid());
    EXPECT_EQ(plugin.Name(), "");
    ASSERT_GE(plugin.InfoList().Count(), 1);
    EXPECT_EQ(plugin.InfoList().Get(0).Name, "");
}

TEST_F(VisHost, ADescriptionPastTheBoundIsRefused) {
    // At 65536 the described total goes past the bound named in the message; 60000 stays within it
    // and creation succeeds.
    vis2.Set("count.params", "65536");
    EXPECT_EQ(MessageOf<EDllError>([&] { TVISPlugIn plugin(vis2.Clsid()); }),
              "PlugIn description too large: TestVis2 describes more than 65536 information entries and parameters");
    vis2.Set("count.params", "60000");
    TVISPlugIn plugin(vis2.Clsid());
    EXPECT_EQ(plugin.Name(), "TestVis2");
}

TEST_F(VisHost, SetupAnswers) {
    TVISPlugIn plugin(vis3.Clsid(), &sink);
    plugin.Setup();  // the server has nothing to set up
    EXPECT_EQ(sink.Informations, std::vector<std::string>{"Nothing to setup"});

    vis3.Set("fail.Setup");
    // A failed Setup raises, and GetLastError then returns the text that behave stored for the
    // failing method.
    EXPECT_EQ(MessageOf<EDllError>([&] { plugin.Setup(); }), "Unable to run setup for TestVis3");
    EXPECT_EQ(plugin.GetLastError(), "Setup failed");

    vis3.Reset();
    // An HRESULT of 0 is S_OK, so Setup succeeds silently and adds no second information.
    vis3.Set("hr.Setup", "0");
    plugin.Setup();
    EXPECT_EQ(sink.Informations.size(), 1u);
}

TEST_F(VisHost, ListLoadsTheVisualListAndFindsByName) {
    // Certify puts each server in the visual list with a required core version; TestVis2,
    // certified with 299, is reported as outdated against 850.
    Certify(TPlugInKind::Visual, vis1.ClsidText(), "TestVis1", 400);
    Certify(TPlugInKind::Visual, vis2.ClsidText(), "TestVis2", 299);
    Certify(TPlugInKind::Visual, vis4.ClsidText(), "TestVis4", 400);
    TVISPlugInList list(&sink);
    list.LoadAll();
    // Two entries remain: TestVis1 and TestVis4, while vis3 is not yet certified.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(sink.Warnings,
              std::vector<std::string>{"PlugIn outdated\r\nVisual PlugIn: TestVis2\r\nrequires: 299\r\ncurrent: 850"});

    GUID guid{};
    // The lookup ignores case: "testvis4" finds TestVis4.
    EXPECT_TRUE(list.FindGUIDByName("testvis4", guid));
    EXPECT_EQ(guid, vis4.Clsid());

    // NameOfGUID never loads; FindGUIDByName loads a registered plug-in.
    std::string name;
    EXPECT_FALSE(list.NameOfGUID(vis3.Clsid(), name));
    Certify(TPlugInKind::Visual, vis3.ClsidText(), "TestVis3", 400);
    // Certifying alone is not enough, because NameOfGUID only consults entries already loaded.
    EXPECT_FALSE(list.NameOfGUID(vis3.Clsid(), name));
    // FindGUIDByName loads the newly certified plug-in on demand, which raises the count to 3.
    EXPECT_TRUE(list.FindGUIDByName("TESTVIS3", guid));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.NameOfGUID(vis3.Clsid(), name));
    EXPECT_EQ(name, "TestVis3");
    EXPECT_FALSE(list.FindGUIDByName("Nothing", guid));

    list.UnloadAll();
    EXPECT_EQ(list.Count(), 0);
    // Unloading ends vis1's instance with exactly one Terminate.
    EXPECT_EQ(vis1.CountOf("Terminate"), 1);
}

}  // namespace
