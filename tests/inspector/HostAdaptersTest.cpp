// The editor-support lists built from the delivered plug-ins, loaded through
// the plug-in hosts from the test's own registry.
#include <gtest/gtest.h>

#include <nvinspector/EditorSupportLists.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvplugins/PlugInRegistry.h>

#include "InstalledPlugIn.h"
#include "TempDir.h"

namespace {

using namespace nv;

using Installed = nvtest::InstalledPlugIn;

TEST(HostAdapters, GraphPluginGivesItsParametersAndEditors) {
    // The temporary registry is declared first, so it outlives the installed plug-in, the plug-in
    // list and the lists built from them.
    nvtest::TempRegistry registry;
    Installed graph("NV2Vis_Graph", TPlugInKind::Visual, "Graph");
    ASSERT_TRUE(graph.ok()) << "NV2Vis_Graph must be built beside the tests";
    TVISPlugInList plugins;
    // LoadAll finds only what the temporary registry lists, so exactly one plug-in is expected.
    plugins.LoadAll();
    ASSERT_EQ(plugins.Count(), 1);

    TVisEditorSupportList lists;
    // Here Build reads the loaded host list instead of a hand-made description, so the name and
    // interface version must match what the host reports.
    lists.Build(plugins);
    ASSERT_EQ(lists.Count(), 1);
    const TVisPlugEditorSupportList& list = lists.Items(0);
    EXPECT_EQ(list.PluginName, plugins.Items(0).Name());
    EXPECT_EQ(list.InterfaceVersion, plugins.Items(0).InterfaceVersion());
    std::vector<std::string> rows;
    // Each row is flattened to name, kind and required flag, so the whole list and its order are
    // checked in one comparison.
    for (const auto& e : list.Items())
        rows.push_back(e.Name + ":" + std::to_string(e.EditorKind) + (e.Required ? ":required" : ":optional"));
    EXPECT_EQ(rows, (std::vector<std::string>{"Length:0:required", "Max:0:required", "Background:3:required",
                                              "Border:3:required", "Color:3:required", "Avg:3:required",
                                              "Secondary:1:optional"}));
    EXPECT_EQ(list.Find("Secondary").EditorData, "NONE|AVERAGE|EXTRA");
}

TEST(HostAdapters, CpuPluginGivesItsSensors) {
    nvtest::TempRegistry registry;
    Installed cpu("NV2Gen_CPUinfo", TPlugInKind::General, "CPU Info");
    ASSERT_TRUE(cpu.ok()) << "NV2Gen_CPUinfo must be built beside the tests";
    TGenPlugInList plugins;
    plugins.LoadAll();
    ASSERT_EQ(plugins.Count(), 1);

    TGenEditorSupportList lists;
    lists.Build(plugins);
    ASSERT_EQ(lists.Count(), 1);
    const TGenPlugEditorsupportList& list = lists.Items(0);
    const TSensorList& sensors = plugins.Items(0).SensorList();
    // The sensor lists follow the host's sensor list one for one, by index and by name.
    ASSERT_EQ(list.SensorCount(), sensors.Count());
    for (int i = 0; i < sensors.Count(); ++i) EXPECT_EQ(list.Sensor(i).SensorName, sensors.Get(i).Name);

    const TSensorParamEditorSupportList& first = list.Sensor(0);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Get(0).Name, "Decimal");
    EXPECT_EQ(first.Get(0).DefaultValue, "0");
    EXPECT_EQ(first.Get(0).EditorKind, 0);
    EXPECT_EQ(first.Get(1).EditorKind, 1);
    EXPECT_FALSE(first.Get(1).EditorData.empty());
    // Sensor 6 has one parameter and sensor 1 has none. An empty list must still exist at its
    // index.
    EXPECT_EQ(list.Sensor(6).Count(), 1);
    EXPECT_EQ(list.Sensor(1).Count(), 0);

    int p = -1, s = -1;
    // The full name is the plug-in name, a dot, then the sensor name, the form FindSensor splits.
    // The sensor index comes back as 6.
    EXPECT_TRUE(lists.FindSensor(plugins.Items(0).Name() + "." + sensors.Get(6).Name, p, s));
    EXPECT_EQ(s, 6);
}

}  // namespace
