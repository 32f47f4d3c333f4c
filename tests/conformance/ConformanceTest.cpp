// Every plug-in module in the bin folder, driven as a host drives it:
// server exports and registration, creation by class identifier through the
// COM runtime, refusals that clear their out-pointers, balanced reference
// counts, unloading, unregistering, and through the editor's own hosts a
// name, described parameters with their editors, a poll or a paint.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/NV2NMLXInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplatform/gdi.h>
#include <nvplugins/NV2EditorSupport.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvplugins/VisObject.h>

#include "ManualClock.h"

// Text and Gauge paint with fontconfig, whose per-face cache lives until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#include "ServerModule.h"

namespace {

namespace fs = std::filesystem;

// Put into out-pointers before a call, so finding nullptr afterwards proves the callee cleared the
// pointer rather than leaving it alone.
void* const kSentinel = reinterpret_cast<void*>(0x5EA1);
// An interface no plug-in implements.
constexpr GUID kForeignIid{0x0BADF00D, 0x1234, 0x4321, {0x80, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
// A class identifier that no module serves, for the CLASS_E_CLASSNOTAVAILABLE refusal of
// GetClassObject.
constexpr GUID kForeignClsid{0x0BADF00D, 0x9999, 0x4999, {0x80, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x66}};

// One module to test: general is true for the NV2Gen_ prefix and false for NV2Vis_.
struct Module {
    std::string file;  // "NV2Gen_Memory.so"
    bool general;      // NV2Gen_ or NV2Vis_
};

// CTest names each case by its module, not by the bytes of the parameter.
void PrintTo(const Module& module, std::ostream* out) { *out << module.file; }

// The NV_BIN_DIR environment variable overrides the compiled-in folder.
fs::path ModulesDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    return NV_CONFORMANCE_BIN_DIR;
}

// Lists .so files with either prefix, sorted by name so cases keep their order between runs; a
// missing folder sets ec and yields an empty list instead of throwing.
std::vector<Module> FindModules() {
    std::vector<Module> modules;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ModulesDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".so") continue;
        // Both prefixes are matched at position 0, so a name matches at most one of them.
        if (name.rfind("NV2Gen_", 0) == 0) modules.push_back({name, true});
        if (name.rfind("NV2Vis_", 0) == 0) modules.push_back({name, false});
    }
    std::sort(modules.begin(), modules.end(), [](const Module& a, const Module& b) { return a.file < b.file; });
    return modules;
}

// Cuts the three characters of ".so": "NV2Gen_Memory.so" becomes "NV2Gen_Memory"; FindModules only
// returns names with that extension.
std::string ModuleName(const testing::TestParamInfo<Module>& info) {
    return info.param.file.substr(0, info.param.file.size() - 3);
}

// Every interface of the contract, for identity checks.
const GUID* const kContractInterfaces[] = {
    &nv_uuidof<INV2GenPlug>(),           &nv_uuidof<INV2VisPlug>(),           &nv_uuidof<INV2VisPlug2>(),
    &nv_uuidof<INV2VisPlug3>(),          &nv_uuidof<INV2VisPlug4>(),          &nv_uuidof<INV2NMLXPlug>(),
    &nv_uuidof<INV2NMLXPlug2>(),         &nv_uuidof<INV2GenEditorSupport>(),  &nv_uuidof<INV2GenEditorSupport2>(),
    &nv_uuidof<INV2VisEditorSupport>(),  &nv_uuidof<INV2VisEditorSupport2>(), &nv_uuidof<INV2AutoUpdate>(),
};

// Accepts kinds 0 to 3, 5, 6 and 7; 4 and anything above 7 fail.
bool KnownEditorKind(uint8_t kind) { return kind <= 3 || kind == 5 || kind == 6 || kind == 7; }

// The default parameters as a host first sends them: "A=1|B=2".
std::string DefaultParams(const nv::TExInfoList& list) {
    std::string params;
    for (int i = 0; i < list.Count(); ++i) {
        const nv::TExInfo info = list.Get(i);
        if (info.Optional != 0) continue;
        params += (params.empty() ? "" : "|") + info.Name + "=" + info.Value;
    }
    return params;
}

// Members are built before SetUp runs, so the server for the module already exists when SetUp
// opens its path.
class Conformance : public testing::TestWithParam<Module> {
protected:
    void SetUp() override {
        // Opens the server's library path a second time to call the exported function directly.
        void* handle = dlopen(server.module().path().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(handle);
        auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle, "NvGetServerClassId"));
        ASSERT_TRUE(id) << "NvGetServerClassId is not exported";
        // A null out-pointer must be refused with E_POINTER before the real query.
        EXPECT_EQ(id(nullptr), E_POINTER);
        ASSERT_EQ(id(&clsid), S_OK);
        dlclose(handle);  // the module stays loaded by the server
        // An all-zero class identifier is rejected.
        ASSERT_NE(clsid, GUID{});
    }
    // The class's key under the classes root, used by the registration and unregistration tests.
    std::string ClassKey() const { return "CLSID\\" + nv::guidToString(clsid); }

    nvtest::ManualClock clock;  // plug-ins with timers run on it
    nvtest::RegisteredServer server{GetParam().file};
    GUID clsid{};
};

// Requires two named modules, so an empty or wrong folder fails here instead of leaving the
// parameterized suite silently without cases.
TEST(ConformanceModules, AreFoundInTheBinFolder) {
    std::vector<std::string> files;
    for (const Module& m : FindModules()) files.push_back(m.file);
    for (const char* delivered : {"NV2Gen_CPUinfo.so", "NV2Vis_Graph.so"})
        EXPECT_NE(std::find(files.begin(), files.end(), delivered), files.end()) << delivered << " in " << ModulesDir();
}

TEST_P(Conformance, RegistersItsClassWithTheLibraryPath) {
    EXPECT_FALSE(nvtest::ReadClassesRootText(ClassKey()).empty()) << "a description";
    EXPECT_EQ(nvtest::ReadClassesRootText(ClassKey() + "\\InprocServer32"), server.module().path());
    EXPECT_EQ(nvtest::ReadClassesRootText(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
    const std::string progId = nvtest::ReadClassesRootText(ClassKey() + "\\ProgID");
    ASSERT_FALSE(progId.empty());
    // The ProgID must point back to this same class identifier.
    EXPECT_EQ(nvtest::ReadClassesRootText(progId + "\\CLSID"), nv::guidToString(clsid));
}

TEST_P(Conformance, IsCreatedByClassIdentifierAndRefusesWhatItIsNot) {
    // Starting at E_FAIL, a creation that never writes hr still fails the assertion.
    HRESULT hr = E_FAIL;
    nv::ComPtr<IUnknown> object = nv::createInstance<IUnknown>(clsid, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(object);

    // Its kind's main interface: INV2GenPlug, or one of the visual versions.
    int answered = 0;
    const GUID* kinds[] = {&nv_uuidof<INV2GenPlug>()};
    const GUID* visuals[] = {&nv_uuidof<INV2VisPlug4>(), &nv_uuidof<INV2VisPlug3>(), &nv_uuidof<INV2VisPlug2>(),
                             &nv_uuidof<INV2VisPlug>()};
    // A general module is asked one interface, a visual module the four visual versions from
    // newest to oldest; at least one must answer.
    auto asks = GetParam().general ? std::vector<const GUID*>(std::begin(kinds), std::end(kinds))
                                   : std::vector<const GUID*>(std::begin(visuals), std::end(visuals));
    for (const GUID* iid : asks) {
        nv::ComPtr<IUnknown> facet;
        answered += object->QueryInterface(*iid, facet.putVoid()) == S_OK;
    }
    EXPECT_GT(answered, 0) << "the main interface of its kind";

    // Every interface it answers leads back to the same object.
    for (const GUID* iid : kContractInterfaces) {
        void* facet = kSentinel;
        const HRESULT answer = object->QueryInterface(*iid, &facet);
        if (answer != S_OK) {
            EXPECT_EQ(answer, E_NOINTERFACE);
            EXPECT_EQ(facet, nullptr) << nv::guidToString(*iid);
            continue;
        }
        void* identity = kSentinel;
        ASSERT_EQ(static_cast<IUnknown*>(facet)->QueryInterface(nv_uuidof<IUnknown>(), &identity), S_OK);
        EXPECT_EQ(identity, object.get()) << nv::guidToString(*iid);
        static_cast<IUnknown*>(identity)->Release();
        static_cast<IUnknown*>(facet)->Release();
    }

    // Refusals answer their code and clear the out-pointer.
    void* out = kSentinel;
    EXPECT_EQ(object->QueryInterface(kForeignIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = kSentinel;
    EXPECT_EQ(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &kForeignIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = kSentinel;
    // An unknown class is refused with CLASS_E_CLASSNOTAVAILABLE, a known class with an unknown
    // interface with E_NOINTERFACE.
    EXPECT_EQ(server.module().GetClassObject(kForeignClsid, nv_uuidof<IClassFactory>(), &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = kSentinel;
    EXPECT_EQ(server.module().GetClassObject(clsid, kForeignIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    nv::ComPtr<IClassFactory> factory;
    ASSERT_EQ(server.module().GetClassObject(clsid, nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    out = kSentinel;
    // A non-null outer object asks for aggregation, which must be refused with
    // CLASS_E_NOAGGREGATION.
    EXPECT_EQ(factory->CreateInstance(object.get(), nv_uuidof<IUnknown>(), &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    out = kSentinel;
    EXPECT_EQ(factory->CreateInstance(nullptr, kForeignIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    // Each creation is an object of its own.
    nv::ComPtr<IUnknown> second = nv::createInstance<IUnknown>(clsid);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), object.get());
}

TEST_P(Conformance, ReferenceCountsBalanceAndTheLibraryUnloadsOnlyWhenNothingIsHeld) {
    const nvtest::ServerModule& module = server.module();
    // Nothing is held yet, so unloading is allowed.
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
    {
        nv::ComPtr<IUnknown> object = nv::createInstance<IUnknown>(clsid);
        ASSERT_TRUE(object);
        EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
        // createInstance holds one reference, so the counts read 2, 3, then back to 2 and 1.
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->AddRef(), 3u);
        EXPECT_EQ(object->Release(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        void* facet = nullptr;
        ASSERT_EQ(object->QueryInterface(nv_uuidof<IUnknown>(), &facet), S_OK);
        // The query added one reference; releasing it brings the count back to 1.
        EXPECT_EQ(static_cast<IUnknown*>(facet)->Release(), 1u);
        EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    }
    // Leaving the block releases the last reference, so unloading is allowed again.
    EXPECT_EQ(module.CanUnloadNow(), S_OK);

    nv::ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.GetClassObject(clsid, nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    // A held class factory keeps the library loaded.
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    // The lock keeps the library loaded even after the factory is released.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.reset();
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    ASSERT_EQ(module.GetClassObject(clsid, nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    // Unlocked through a second factory; once that is released nothing is held.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.reset();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

TEST_P(Conformance, UnregisteringRemovesTheClass) {
    // The temporary instance shows the class works, and is released at the end of the statement.
    ASSERT_TRUE(nv::createInstance<IUnknown>(clsid));
    EXPECT_EQ(server.module().UnregisterServer(), S_OK);
    EXPECT_FALSE(nvtest::ClassesRootKeyExists(ClassKey()));
    void* out = kSentinel;
    EXPECT_EQ(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    // A second unregister of a class already gone still answers S_OK.
    EXPECT_EQ(server.module().UnregisterServer(), S_OK);  // already gone is no error
}

// Through the editor's own host: name, sensors, parameters with descriptions
// and editors, and a poll of every sensor with its default parameters.
void CheckGeneral(const GUID& clsid) {
    nv::TGenPlugInList list;
    nv::TGenPlugIn& plugin = list.Add(clsid);
    EXPECT_FALSE(plugin.Name().empty());
    const int sensors = plugin.SensorList().Count();
    ASSERT_GT(sensors, 0);
    nv::TGenExList params(plugin.Plugin());
    // The parameter lists must have one entry per sensor, since each is indexed by sensor below.
    ASSERT_EQ(params.Count(), sensors) << "every sensor's parameters are described";
    for (int s = 0; s < sensors; ++s) {
        const nv::TSensor sensor = plugin.SensorList().Get(s);
        SCOPED_TRACE("sensor " + sensor.Name);
        EXPECT_FALSE(sensor.Name.empty());
        nv::TEditorSupportGen support;
        support.Load(plugin, s);
        EXPECT_TRUE(support.Available()) << "an editor-support interface";
        const nv::TExInfoList& list = params.Items(s);
        for (int i = 0; i < list.Count(); ++i) {
            const nv::TExInfo info = list.Get(i);
            EXPECT_FALSE(info.Name.empty());
            EXPECT_FALSE(info.Description.empty()) << info.Name;
            const nv::TESGen editor = support.Lookup(info.Name);
            EXPECT_TRUE(KnownEditorKind(editor.EditorKind)) << info.Name << ": " << int(editor.EditorKind);
            if (editor.EditorKind == nv::vekPickList) {
                EXPECT_FALSE(editor.Choices.empty()) << info.Name;
            }
        }
        const std::string defaults = DefaultParams(list);
        // A poll with the default parameters must succeed without throwing.
        EXPECT_NO_THROW(EXPECT_TRUE(plugin.Poll(s, defaults))) << defaults;
        const nv::TResult& result = plugin.LastResult();
        // A text result of "n/a" is accepted in place of the declared kind.
        const bool notAvailable = result.Kind == nv::rkText && result.StrValue == "n/a";
        EXPECT_TRUE(result.Kind == sensor.Kind || notAvailable)
            << "declared kind " << int(sensor.Kind) << ", answered " << int(result.Kind);
    }
    EXPECT_NO_THROW(plugin.Terminate());
}

struct HostWindow {
    // A 120 by 60 buffer of 32-bit pixels, 480 bytes per row; pixels is declared first, so it
    // exists before the window is made over it and outlives it.
    HostWindow() : pixels(120 * 60, 0xFF102030u) { handle = NvCreateWindow(pixels.data(), 120, 60, 120 * 4); }
    ~HostWindow() { NvDestroyWindow(handle); }
    std::vector<uint32_t> pixels;
    HWND handle = 0;
};

// Through the editor's own host: name, parameters with descriptions and
// editors, and an instance that takes its defaults, a result and paints.
void CheckVisual(const GUID& clsid) {
    nv::TVISPlugInList list;
    nv::TVISPlugIn& plugin = list.Add(clsid);
    EXPECT_FALSE(plugin.Name().empty());
    nv::TVisExList params(plugin.Interface());
    nv::TEditorSupportVis support;
    support.Load(plugin);
    EXPECT_TRUE(support.Available()) << "an editor-support interface";
    for (int i = 0; i < params.Count(); ++i) {
        const nv::TExInfo info = params.List().Get(i);
        EXPECT_FALSE(info.Name.empty());
        EXPECT_FALSE(info.Description.empty()) << info.Name;
        const nv::TESVis editor = support.Lookup(info.Name);
        EXPECT_TRUE(KnownEditorKind(editor.EditorKind)) << info.Name << ": " << int(editor.EditorKind);
        if (editor.EditorKind == nv::vekPickList) {
            EXPECT_FALSE(editor.Choices.empty()) << info.Name;
        }
    }

    HostWindow window;
    // The instance draws into the host window; width and height below match the window.
    nv::TVISObject instance(clsid, nullptr, window.handle);
    instance.SetWidth(120);
    instance.SetHeight(60);
    instance.SetConfigString(DefaultParams(params.List()));
    nv::TResult result;
    // 42 is set as both number and text, so a visual reading either field has a value.
    result.NumValue = 42;
    result.StrValue = "42";
    EXPECT_NO_THROW(instance.SetResult(result));
    EXPECT_NO_THROW(instance.Paint());
    // The instance must still be active after taking its defaults, a result and a paint.
    EXPECT_TRUE(instance.Active());
}

TEST_P(Conformance, DescribesItselfAndAnswersThroughTheHost) {
    if (GetParam().general)
        CheckGeneral(clsid);
    else
        CheckVisual(clsid);
}

// One case per module that FindModules finds, named by ModuleName.
INSTANTIATE_TEST_SUITE_P(Modules, Conformance, testing::ValuesIn(FindModules()), ModuleName);
// An empty bin folder gives no instances; this keeps that from being reported as an error, and
// AreFoundInTheBinFolder reports it instead.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Conformance);

}  // namespace
