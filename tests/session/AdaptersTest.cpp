// The document's view of the plug-in lists and the variable manager: no
// dangling plug-in after an unload, items removed from inside their own
// handlers.
#include <nvdoc/Reader.h>

#include "SessionTestSupport.h"

namespace {

using namespace nv;
using sessiontest::Fixture;
using sessiontest::SessionTest;

// Nodes keep raw IGenPlugin pointers taken from the list; this test traces one such pointer
// through UnloadAll and LoadAll.
TEST_F(SessionTest, GeneralPluginsHeldByNodesSurviveAnUnloadOfTheList) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    const IGenPluginList& list = *session->Context().GenPlugins;
    ASSERT_EQ(list.Count(), 1);
    IGenPlugin* held = list.FindByGUID(cpu.clsid);
    ASSERT_NE(held, nullptr);
    // Index 0 and the class-id lookup give the same object, the only plug-in loaded for
    // cpu-graph.nml.
    EXPECT_EQ(held, list.Items(0));
    EXPECT_EQ(held->Name(), "CPU Info");
    EXPECT_EQ(held->SensorName(0), "Percent Usage");
    const int sensors = held->SensorCount();
    EXPECT_GT(sensors, 1);

    // UnloadAll goes through the session's own list, while list is the document's read-only view
    // of it and sees the change.
    session->GenPlugins().UnloadAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FindByGUID(cpu.clsid), nullptr);
    EXPECT_EQ(list.Items(0), nullptr);
    // The node's pointer still answers, without a plug-in behind it.
    EXPECT_EQ(held->Name(), "CPU Info");
    EXPECT_EQ(held->ClassId(), cpu.clsid);
    EXPECT_EQ(held->SensorCount(), 0);
    EXPECT_EQ(held->SensorName(0), "");
    // The sensor's item finds no plug-in: it stops polling, nothing breaks.
    time.Advance(2000);
    EXPECT_FALSE(session->VarMgr().Items(0).Enabled());

    // LoadAll puts the same object back under the class id, not a new one, so held pointers see
    // the sensors again.
    session->GenPlugins().LoadAll();
    EXPECT_EQ(list.FindByGUID(cpu.clsid), held);
    EXPECT_EQ(held->SensorCount(), sensors);
}

TEST_F(SessionTest, VariableItemsReachedByKeyAndRemovedFromTheirOwnHandlers) {
    IVarMgr& mgr = *session->Context().VarMgr;
    IGenPlugin* plugin = session->Context().GenPlugins->FindByGUID(cpu.clsid);
    // The interval text "2" is a number, so the item polls every 2 seconds. "Min30" below is not a
    // number, so it becomes a schedule with interval 0.
    IVarItem* item = mgr.AddItem("k1", "2", "exp", true, "Decimal=1", 0, plugin);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mgr.Find("k1"), item);
    EXPECT_TRUE(item->IsInterval());
    EXPECT_TRUE(item->Dedicated());
    EXPECT_EQ(item->Interval(), 2);
    EXPECT_EQ(item->ExportId(), "exp");
    EXPECT_EQ(item->Params(), "Decimal=1");

    IVarItem* schedule = mgr.AddItem("k2", "Min30", "", false, "", 0, plugin);
    EXPECT_FALSE(schedule->IsInterval());
    EXPECT_EQ(schedule->Schedule(), "Min30");
    EXPECT_EQ(schedule->Interval(), 0);

    // The first handler removes the item; the second still gets a usable item.
    std::vector<std::string> calls;
    // Handlers run in the order added. The first removes its own item in the middle of
    // notification; the second still gets the item, reads its result and calls SetParams on it.
    item->AddResultHandler([&](IVarItem& it) {
        calls.push_back("first " + std::to_string(it.Result().Kind));
        mgr.RemoveItem("k1");
    });
    item->AddResultHandler([&](IVarItem& it) {
        calls.push_back("second " + std::to_string(it.Result().Kind));
        it.SetParams("x");
    });
    EXPECT_EQ(item->ResultHandlers().size(), 2u);
    item->Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "second 0"}));
    EXPECT_EQ(mgr.Find("k1"), nullptr);
    // Only k2 is left.
    EXPECT_EQ(session->VarMgr().Count(), 1);

    // Removing a key that is not there does nothing and throws nothing.
    mgr.RemoveItem("unknown");
    mgr.RemoveItem("k2");
    EXPECT_EQ(session->VarMgr().Count(), 0);
}

TEST_F(SessionTest, NodesUseTheSessionsServices) {
    const TDocumentContext& ctx = session->Context();
    // Colour names are matched both with and without the cl prefix.
    EXPECT_EQ(ctx.TextToColor("clNavy"), clNavy);
    EXPECT_EQ(ctx.TextToColor("BtnFace"), clBtnFace);
    session->Options().Files.NMLIndent = "\t";
    // IndentUnit reads the options when asked, so a change made after the context exists shows at
    // once.
    EXPECT_EQ(ctx.IndentUnit(), "\t");
    GUID found{};
    EXPECT_TRUE(ctx.VisPlugins->FindGUIDByName("graph", found));
    EXPECT_EQ(found, graph.clsid);
    std::string name;
    EXPECT_TRUE(ctx.VisPlugins->NameOfGUID(graph.clsid, name));
    EXPECT_EQ(name, "Graph");
    std::vector<TDefaultParam> defaults;
    EXPECT_TRUE(ctx.GenEditorSupport->FindSensor("CPU Info.Percent Usage", defaults));
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults[0].Name, "Decimal");
    // The backdrop origin moves only Left and Top; the 800 by 600 size is the fixture's desktop.
    session->SetBackdropOrigin(3, 9);
    const TDesktopGeometry g = ctx.Desktop->Geometry();
    EXPECT_EQ(g.Left, 3);
    EXPECT_EQ(g.Top, 9);
    EXPECT_EQ(g.Width, 800);
    EXPECT_EQ(g.Height, 600);
    // Messages of the plug-in hosts reach the same boxes.
    session->VisPlugins().Items(0).Setup();
    EXPECT_EQ(boxes.Log, std::vector<std::string>{"information: Nothing to setup"});
}

}  // namespace
