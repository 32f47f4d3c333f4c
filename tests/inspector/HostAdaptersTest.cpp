// The editor-support lists built from the delivered plug-ins, loaded through
// the plug-in hosts from the test's own registry.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <nvinspector/EditorSupportLists.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvplugins/PlugInRegistry.h>

#include "TempDir.h"

namespace {

using namespace nv;

// A delivered plug-in module, registered and listed as an installer would do.
class Installed {
public:
    Installed(const std::string& module, TPlugInKind kind, const std::string& name) {
        const std::string path = (nvtest::binDir() / (module + ".so")).string();
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return;
        auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
        auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle_, "NvGetServerClassId"));
        GUID clsid{};
        if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return;
        auto key = RegistryKey::create(HKEY_CURRENT_USER, PlugInListKey(kind) + "\\" + guidToString(clsid));
        key.writeString("", name);
        key.writeDword("RequiredCoreVersion", CoreVersion);
        ok_ = true;
    }
    ~Installed() {
        if (handle_) dlclose(handle_);
    }
    bool ok() const { return ok_; }

private:
    void* handle_ = nullptr;
    bool ok_ = false;
};

TEST(HostAdapters, GraphPluginGivesItsParametersAndEditors) {
    nvtest::TempRegistry registry;
    Installed graph("NV2Vis_Graph", TPlugInKind::Visual, "Graph");
    if (!graph.ok()) GTEST_SKIP() << "NV2Vis_Graph is not built";
    TVISPlugInList plugins;
    plugins.LoadAll();
    ASSERT_EQ(plugins.Count(), 1);

    TVisEditorSupportList lists;
    lists.Build(plugins);
    ASSERT_EQ(lists.Count(), 1);
    const TVisPlugEditorSupportList& list = lists.Items(0);
    EXPECT_EQ(list.PluginName, plugins.Items(0).Name());
    EXPECT_EQ(list.InterfaceVersion, plugins.Items(0).InterfaceVersion());
    std::vector<std::string> rows;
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
    if (!cpu.ok()) GTEST_SKIP() << "NV2Gen_CPUinfo is not built";
    TGenPlugInList plugins;
    plugins.LoadAll();
    ASSERT_EQ(plugins.Count(), 1);

    TGenEditorSupportList lists;
    lists.Build(plugins);
    ASSERT_EQ(lists.Count(), 1);
    const TGenPlugEditorsupportList& list = lists.Items(0);
    const TSensorList& sensors = plugins.Items(0).SensorList();
    ASSERT_EQ(list.SensorCount(), sensors.Count());
    for (int i = 0; i < sensors.Count(); ++i) EXPECT_EQ(list.Sensor(i).SensorName, sensors.Get(i).Name);

    const TSensorParamEditorSupportList& first = list.Sensor(0);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Get(0).Name, "Decimal");
    EXPECT_EQ(first.Get(0).DefaultValue, "0");
    EXPECT_EQ(first.Get(0).EditorKind, 0);
    EXPECT_EQ(first.Get(1).EditorKind, 1);
    EXPECT_FALSE(first.Get(1).EditorData.empty());
    EXPECT_EQ(list.Sensor(6).Count(), 1);
    EXPECT_EQ(list.Sensor(1).Count(), 0);

    int p = -1, s = -1;
    EXPECT_TRUE(lists.FindSensor(plugins.Items(0).Name() + "." + sensors.Get(6).Name, p, s));
    EXPECT_EQ(s, 6);
}

}  // namespace
