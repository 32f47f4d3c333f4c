// Parameter descriptions and editor-support readers against the test servers.
#include <nvplugins/NV2EditorSupport.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::TestServer;

namespace {

std::string Describe(const TExInfoList& list) {
    std::string out;
    // Each entry is written as "Name=Value/Optional;", so an empty list gives "".
    for (const TExInfo& e : list) out += e.Name + "=" + e.Value + "/" + std::to_string(e.Optional) + ";";
    return out;
}

class EditorSupport : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry member is declared first, so it exists before the servers; each server is
        // registered before each test runs.
        for (auto* s : {&gen, &gen2, &vis1, &vis2, &vis4}) s->Register();
    }
    nvtest::TempRegistry registry;
    TestServer gen{"nvtest_gen"}, gen2{"nvtest_gen2"};
    TestServer vis1{"nvtest_vis1"}, vis2{"nvtest_vis2"}, vis4{"nvtest_vis4"};
};

TEST_F(EditorSupport, GenExListReadsEverySensorDefaultsFirst) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    TGenExList list(plugin.Plugin());
    // The list holds three sensors, with each sensor's default parameters before its optional
    // ones.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Describe(list.Items(0)), "Decimal=0/0;ProcessorNumber=0/1;");
    EXPECT_EQ(list.Items(0).Get(0).Description, "Digits after the point");
    EXPECT_EQ(Describe(list.Items(1)), "Format=%s/0;");
    EXPECT_EQ(Describe(list.Items(2)), "");
    EXPECT_EQ(list.Plugin(), plugin.Plugin());
}

TEST_F(EditorSupport, GenExListStopsQuietlyAtAFailedCount) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("fail.GetOptionalParamCount", "1");
    // The optional-count failure set above cuts the list short: it keeps the sensors read before
    // the failure and Plugin() answers null.
    TGenExList list(plugin.Plugin());
    ASSERT_EQ(list.Count(), 2);  // sensor 2 was never reached
    EXPECT_EQ(Describe(list.Items(0)), "Decimal=0/0;ProcessorNumber=0/1;");
    EXPECT_EQ(Describe(list.Items(1)), "Format=%s/0;");
    EXPECT_EQ(list.Plugin(), nullptr);
    // An index at or past Count throws EOutOfBounds.
    EXPECT_THROW(list.Items(2), EOutOfBounds);

    gen.Reset();
    gen.Set("fail.GetSensorCount");
    // A failed sensor count gives an empty list.
    EXPECT_EQ(TGenExList(plugin.Plugin()).Count(), 0);
}

TEST_F(EditorSupport, GenSupportReadsValueEditorsThroughFreshObjects) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Reset();
    // An editor kind the reader does not know is read as 0, free text.
    gen.Set("editorkind.Decimal", "9");  // no such editor kind
    TEditorSupportGen support;
    support.Load(plugin, 0);
    EXPECT_TRUE(support.Available());
    EXPECT_EQ(support.SupportVersion(), 2);
    ASSERT_EQ(support.Count(), 2);
    EXPECT_EQ(support.Items(0).Name, "Decimal");
    EXPECT_EQ(support.Items(0).EditorKind, 0);
    EXPECT_EQ(support.Items(1).EditorKind, 1);
    EXPECT_EQ(support.Items(1).Choices, "All|0|1");

    TESGen found = support.Lookup("processornumber");
    EXPECT_EQ(found.Name, "ProcessorNumber");
    EXPECT_EQ(found.EditorKind, 1);
    TESGen missing = support.Lookup("Nothing");
    EXPECT_EQ(missing.EditorKind, 0);
    EXPECT_EQ(missing.Choices, "");

    // GetSensorFlag(0) is called exactly once for the Load above.
    EXPECT_EQ(gen.CountOf("GetSensorFlag(0)"), 1);
    // The editor-support object is separate and never started.
    EXPECT_EQ(gen.CountOf("Init"), 0);

    // A sensor the plug-in does not have gives no entries.
    support.Load(plugin, 7);
    EXPECT_TRUE(support.Available());
    EXPECT_EQ(support.Count(), 0);
}

TEST_F(EditorSupport, FailedValueEditorAnswersKeepFreeText) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("fail.GetValueEditor");
    TEditorSupportGen support;
    support.Load(plugin, 0);
    ASSERT_EQ(support.Count(), 2);
    // A failed GetValueEditor leaves kind 0 and no choices for that parameter, while the entry
    // itself is kept.
    EXPECT_EQ(support.Items(1).EditorKind, 0);
    EXPECT_EQ(support.Items(1).Choices, "");
}

TEST_F(EditorSupport, PlugInsWithoutEditorSupport) {
    TGenPlugIn plugin(gen2.Clsid(), 0);
    TEditorSupportGen genSupport;
    genSupport.Load(plugin, 0);
    EXPECT_FALSE(genSupport.Available());
    EXPECT_EQ(genSupport.Count(), 0);
    // Without editor support, Lookup still answers an entry with kind 0.
    EXPECT_EQ(genSupport.Lookup("Decimal").EditorKind, 0);

    TVISPlugIn visual(vis1.Clsid());
    TEditorSupportVis visSupport;
    visSupport.Load(visual);
    EXPECT_FALSE(visSupport.Available());
    EXPECT_EQ(visSupport.Count(), 0);
    EXPECT_EQ(visSupport.Menu(), nullptr);
}

TEST_F(EditorSupport, VisExListUsesThePositionsOfEachVersion) {
    // vis1 and vis4 hold their parameters at different positions, yet both must read to the same
    // list.
    for (const TestServer* server : {&vis1, &vis4}) {
        TVISPlugIn plugin(server->Clsid());
        TVisExList list(plugin.Interface());
        EXPECT_EQ(Describe(list.List()), "Length=100/0;Color=clred/0;Secondary=NONE/1;");
    }
}

TEST_F(EditorSupport, VisSupportVersionOneHasNoMenu) {
    TVISPlugIn plugin(vis2.Clsid());
    TEditorSupportVis support;
    support.Load(plugin);
    EXPECT_TRUE(support.Available());
    EXPECT_EQ(support.SupportVersion(), 1);
    ASSERT_EQ(support.Count(), 3);
    EXPECT_EQ(support.Items(0).EditorKind, 0);
    EXPECT_EQ(support.Items(1).EditorKind, 3);
    EXPECT_EQ(support.Lookup("SECONDARY").Choices, "NONE|AVERAGE|EXTRA");
    EXPECT_EQ(support.Menu(), nullptr);
}

TEST_F(EditorSupport, VisSupportVersionTwoCollectsTheMenu) {
    TVISPlugIn plugin(vis4.Clsid());
    TEditorSupportVis support;
    support.Load(plugin);
    EXPECT_EQ(support.SupportVersion(), 2);
    EXPECT_EQ(support.Lookup("color").EditorKind, 3);
    ASSERT_NE(support.Menu(), nullptr);
    // The menu names the support object as its owner.
    EXPECT_EQ(support.Menu()->Owner(), &support);
    // The item whose GetMenuItem failed is left out.
    ASSERT_EQ(support.Menu()->Count(), 2);
    EXPECT_EQ(support.Menu()->Items(0).Caption, "Item 0");
    EXPECT_EQ(support.Menu()->Items(1).Caption, "Item 2");
    EXPECT_EQ(support.Menu()->Items(1).Hint, "Hint 2");

    vis4.Set("fail.GetMenuCount");
    // Loading again after GetMenuCount fails replaces the earlier menu with none.
    support.Load(plugin);
    EXPECT_EQ(support.Menu(), nullptr);
}

}  // namespace
