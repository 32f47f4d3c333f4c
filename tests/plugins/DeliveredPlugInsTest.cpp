// The hosts driven against the delivered plug-ins, registered through their
// own DllRegisterServer into the test's registry.
#include <nvplugins/NV2EditorSupport.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::Certify;
using hosttest::RecordingSink;

namespace {

// A delivered plug-in library, registered and listed as an installer would.
struct Delivered {
    // RTLD_NOW resolves every symbol at load time; a library that fails to load leaves handle
    // null, which the tests assert on.
    explicit Delivered(const std::string& module) : path((nvtest::binDir() / (module + ".so")).string()) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Delivered() {
        if (handle) dlclose(handle);
    }
    bool Register(TPlugInKind kind, const std::string& name) {
        if (!handle) return false;
        // Both exports are looked up by name. Register fails if either is missing, if
        // DllRegisterServer does not answer S_OK, or if no class id is given.
        auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
        auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle, "NvGetServerClassId"));
        if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return false;
        // The class id, as text, goes with kind and name to Certify, so the plug-in lists below
        // can find it.
        Certify(kind, guidToString(clsid), name, 400);
        return true;
    }
    std::string path;
    void* handle = nullptr;
    // NvGetServerClassId fills this in during Register.
    GUID clsid{};
};

class DeliveredPlugIns : public ::testing::Test {
protected:
    // A new registry and sink are made for each test.
    nvtest::TempRegistry registry;
    RecordingSink sink;
};

TEST_F(DeliveredPlugIns, CpuInfoParametersAndEditors) {
    Delivered cpu("NV2Gen_CPUinfo");
    ASSERT_TRUE(cpu.handle) << "NV2Gen_CPUinfo must be built beside the tests";
    ASSERT_TRUE(cpu.Register(TPlugInKind::General, "CPU Info"));
    TGenPlugInList list(0, &sink);
    // Exactly the one plug-in registered above must be found.
    list.LoadAll();
    ASSERT_EQ(list.Count(), 1);
    const TGenPlugIn& plugin = list.Items(0);

    TGenExList params(plugin.Plugin());
    ASSERT_GT(params.Count(), 6);
    // Sensor 0: Decimal (default "0") and ProcessorNumber, both default parameters.
    ASSERT_EQ(params.Items(0).Count(), 2);
    EXPECT_EQ(params.Items(0).Get(0).Name, "Decimal");
    EXPECT_EQ(params.Items(0).Get(0).Value, "0");
    EXPECT_EQ(params.Items(0).Get(0).Optional, 0);
    EXPECT_EQ(params.Items(0).Get(1).Name, "ProcessorNumber");
    EXPECT_EQ(params.Items(0).Get(1).Optional, 0);
    // Sensor 6 holds only Decimal; the loop below checks that every other sensor past 0 has none.
    EXPECT_EQ(params.Items(6).Count(), 1);
    EXPECT_EQ(params.Items(6).Get(0).Name, "Decimal");
    for (int s = 1; s < params.Count(); ++s) {
        if (s != 6) {
            EXPECT_EQ(params.Items(s).Count(), 0) << "sensor " << s;
        }
    }

    TEditorSupportGen support;
    support.Load(plugin, 0);
    EXPECT_TRUE(support.Available());
    // Lookup matches without regard to case ("decimal"); ProcessorNumber has editor kind 1 with a
    // list of choices.
    EXPECT_EQ(support.Lookup("ProcessorNumber").EditorKind, 1);
    EXPECT_FALSE(support.Lookup("ProcessorNumber").Choices.empty());
    EXPECT_EQ(support.Lookup("decimal").EditorKind, 0);

    // A poll answers through the host.
    EXPECT_TRUE(list.Items(0).Poll(0, "Decimal=2"));
}

TEST_F(DeliveredPlugIns, GraphParametersEditorsAndSetup) {
    Delivered graph("NV2Vis_Graph");
    ASSERT_TRUE(graph.handle) << "NV2Vis_Graph must be built beside the tests";
    ASSERT_TRUE(graph.Register(TPlugInKind::Visual, "Graph"));
    TVISPlugInList list(&sink);
    list.LoadAll();
    ASSERT_EQ(list.Count(), 1);
    const TVISPlugIn& plugin = list.Items(0);

    TVisExList params(plugin.Interface());
    std::vector<std::string> names;
    // Each name is joined to its Optional flag; only Secondary is optional.
    for (const TExInfo& e : params.List()) names.push_back(e.Name + "/" + std::to_string(e.Optional));
    EXPECT_EQ(names, (std::vector<std::string>{"Length/0", "Max/0", "Background/0", "Border/0", "Color/0", "Avg/0",
                                               "Secondary/1"}));

    TEditorSupportVis support;
    support.Load(plugin);
    EXPECT_TRUE(support.Available());
    std::vector<int> kinds;
    for (int i = 0; i < support.Count(); ++i) kinds.push_back(support.Items(i).EditorKind);
    // The editor kinds come in the same order as the parameters above.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 3, 3, 3, 3, 1}));
    EXPECT_EQ(support.Lookup("secondary").Name, "Secondary");
    EXPECT_EQ(support.Lookup("secondary").Choices, "NONE|AVERAGE|EXTRA");

    list.Items(0).Setup();
    // Setup reports its message through the sink's Informations.
    EXPECT_EQ(sink.Informations, std::vector<std::string>{"Nothing to setup"});
}

}  // namespace
