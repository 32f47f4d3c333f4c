// The library frame both plug-in libraries share, driven as a host drives
// it: registration, creation by class identifier through the COM runtime,
// refusals, object identity and unloading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplatform/resources.h>

#include "ServerModule.h"

namespace {

using nvtest::ClassesRootKeyExists;
using nvtest::ReadClassesRootText;

// A non-null marker put into out-pointers, so a check can tell whether the call wrote them; a
// refusal must reset them to nullptr.
void* const kSentinel = reinterpret_cast<void*>(0x5EA1);

// One row per plug-in library; every ServerFrame test runs once for each row.
struct LibraryCase {
    const char* file;
    GUID clsid;
    // The class of the other library, which this library must refuse to create.
    GUID otherClsid;
    const char* description;
    const char* progId;
    std::vector<GUID> interfaces;  // in the order the class lists them
    GUID foreignInterface;         // one the class must refuse
    bool typeLibrary;  // and a version record with an icon
};

// Gives each instantiation the part of its file name before the first '.'; with no dot, find
// returns npos and the whole name is kept.
std::string PrintName(const testing::TestParamInfo<LibraryCase>& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
}

// Each library's foreign interface is the other library's main plug interface, so each must refuse
// what the other offers.
const LibraryCase kLibraries[] = {
    {nvtest::kCpuInfoFile, nvtest::kCpuInfoClsid, nvtest::kGraphClsid, "NV2 General Plugin - CPU Info",
     "NV2Gen_CPUinfo.NV2GEN_CPUinfo",
     {nv_uuidof<INV2AutoUpdate>(), nv_uuidof<INV2GenEditorSupport>(), nv_uuidof<INV2GenPlug>()},
     nv_uuidof<INV2VisPlug>(), true},
    {nvtest::kGraphFile, nvtest::kGraphClsid, nvtest::kCpuInfoClsid, "Graph Plugin For NV2", "NV2Vis_Graph.Graph",
     {nv_uuidof<INV2VisEditorSupport>(), nv_uuidof<INV2AutoUpdate>(), nv_uuidof<INV2VisPlug>()},
     nv_uuidof<INV2GenPlug>(), false},
};

constexpr const char* kTypeLibKey = "TypeLib\\{BB31BA5C-9773-4337-B530-4BC6F3F0E714}";

class ServerFrame : public testing::TestWithParam<LibraryCase> {
protected:
    // The library's class key under the classes root, "CLSID\" followed by the class identifier as
    // text.
    std::string classKey() const { return "CLSID\\" + nv::guidToString(GetParam().clsid); }
    nv::ComPtr<IUnknown> create(HRESULT* hr = nullptr) const {
        return nv::createInstance<IUnknown>(GetParam().clsid, hr);
    }

    // Constructed from the row's file, so every test starts with that library registered.
    nvtest::RegisteredServer server{GetParam().file};
};

TEST_P(ServerFrame, RegistrationNamesTheLibraryFileAndTheClass) {
    const LibraryCase& lib = GetParam();
    EXPECT_EQ(ReadClassesRootText(classKey()), lib.description);
    // The in-process server entry must name the very file the module was loaded from.
    EXPECT_EQ(ReadClassesRootText(classKey() + "\\InprocServer32"), server.module().path());
    EXPECT_EQ(ReadClassesRootText(classKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
    // The ProgID must lead back to the same class identifier.
    EXPECT_EQ(ReadClassesRootText(std::string(lib.progId) + "\\CLSID"), nv::guidToString(lib.clsid));
    // Only the CPU library carries a type library.
    EXPECT_EQ(ClassesRootKeyExists(kTypeLibKey), lib.typeLibrary);
    if (lib.typeLibrary) {
        EXPECT_EQ(ReadClassesRootText(std::string(kTypeLibKey) + "\\1.0"), "NV2Gen_CPUinfo Library");
        EXPECT_EQ(ReadClassesRootText(std::string(kTypeLibKey) + "\\1.0\\409\\win32"), server.module().path());
        EXPECT_EQ(ReadClassesRootText(classKey() + "\\TypeLib"), "{BB31BA5C-9773-4337-B530-4BC6F3F0E714}");
    }
    // The per-user plug-in list is the installer's business, not the library's.
    EXPECT_FALSE(nv::RegistryKey::open(HKEY_CURRENT_USER, "software\\The Norvane Project\\CertifiedPlugins").valid());
}

TEST_P(ServerFrame, CreatesByClassIdentifierWithEachOfItsInterfaces) {
    HRESULT hr = E_FAIL;
    nv::ComPtr<IUnknown> object = create(&hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(object);
    for (const GUID& iid : GetParam().interfaces) {
        SCOPED_TRACE(nv::guidToString(iid));
        void* asked = kSentinel;
        ASSERT_EQ(object->QueryInterface(iid, &asked), S_OK);
        ASSERT_NE(asked, nullptr);
        // Every interface leads back to the same object.
        auto* facet = static_cast<IUnknown*>(asked);
        void* identity = kSentinel;
        ASSERT_EQ(facet->QueryInterface(nv_uuidof<IUnknown>(), &identity), S_OK);
        // COM identity: asking any interface for IUnknown must return the same pointer as the
        // object's own IUnknown.
        EXPECT_EQ(identity, object.get());
        // Both QueryInterface calls added a reference, and each is released here so that the later
        // unload check sees none left.
        static_cast<IUnknown*>(identity)->Release();
        facet->Release();

        // Creation can ask for the interface directly, too.
        void* direct = kSentinel;
        // CoCreateInstance asks for iid at creation time, without going through IUnknown first.
        EXPECT_EQ(CoCreateInstance(&GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, &iid, &direct), S_OK);
        ASSERT_NE(direct, nullptr);
        static_cast<IUnknown*>(direct)->Release();
    }
    void* refused = kSentinel;
    EXPECT_EQ(object->QueryInterface(GetParam().foreignInterface, &refused), E_NOINTERFACE);
    EXPECT_EQ(refused, nullptr);
    // The object is not its own class factory: as<IClassFactory> gives null and stores
    // E_NOINTERFACE in hr.
    EXPECT_EQ(nv::createInstance<IUnknown>(GetParam().clsid).as<IClassFactory>(&hr).get(), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
}

TEST_P(ServerFrame, RefusesTheOtherLibrarysClass) {
    void* factory = kSentinel;
    // Asked directly, the module's GetClassObject refuses the other class and nulls the factory
    // pointer.
    EXPECT_EQ(server.module().GetClassObject(GetParam().otherClsid, nv_uuidof<IClassFactory>(), &factory),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);

    // A registry entry that sends the other class to this library gets the same answer through the runtime.
    {
        // The key sits in its own scope so that it is written and closed before the runtime looks
        // up the class.
        auto key = nv::RegistryKey::create(HKEY_CLASSES_ROOT,
                                           "CLSID\\" + nv::guidToString(GetParam().otherClsid) + "\\InprocServer32");
        ASSERT_TRUE(key.writeString("", server.module().path()));
    }
    HRESULT hr = S_OK;
    // The runtime loads this library for the other class, and the library's refusal reaches the
    // caller unchanged.
    EXPECT_FALSE(nv::createInstance<IUnknown>(GetParam().otherClsid, &hr));
    EXPECT_EQ(hr, CLASS_E_CLASSNOTAVAILABLE);
}

TEST_P(ServerFrame, EveryCreationIsANewObject) {
    nv::ComPtr<IUnknown> first = create();
    nv::ComPtr<IUnknown> second = create();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
}

TEST_P(ServerFrame, CanUnloadOnlyWhileNothingIsHeld) {
    const nvtest::ServerModule& module = server.module();
    // Unloading is allowed only with no objects, no factories and no locks outstanding.
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
    {
        nv::ComPtr<IUnknown> object = create();
        ASSERT_TRUE(object);
        EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
        object->AddRef();
        // Release returns the count left, 1, which is the ComPtr's own reference.
        EXPECT_EQ(object->Release(), 1u);
        EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(module.CanUnloadNow(), S_OK);

    nv::ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.GetClassObject(GetParam().clsid, nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    // An outstanding class factory alone keeps the module loaded.
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.reset();
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);  // the lock alone keeps it
    ASSERT_EQ(module.GetClassObject(GetParam().clsid, nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    // The lock is undone through a second factory object, so locks are counted by the module and
    // not by each factory.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.reset();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

TEST_P(ServerFrame, UnregisteringRemovesTheClassAndCreationFails) {
    // Creation works first, so the failure after unregistering comes from the removal itself.
    ASSERT_TRUE(create());
    EXPECT_EQ(server.module().UnregisterServer(), S_OK);
    EXPECT_FALSE(ClassesRootKeyExists(classKey()));
    EXPECT_FALSE(ClassesRootKeyExists(GetParam().progId));
    // The type library key must be gone for both libraries; the graph library never had one.
    EXPECT_FALSE(ClassesRootKeyExists(kTypeLibKey));
    HRESULT hr = S_OK;
    EXPECT_FALSE(create(&hr));
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    // Unregistering what is not there is not an error; registering again works.
    EXPECT_EQ(server.module().UnregisterServer(), S_OK);
    // Registering again leaves the library registered, as the fixture expects, and creation works
    // once more.
    EXPECT_EQ(server.module().RegisterServer(), S_OK);
    EXPECT_TRUE(create());
}

// The file itself says which version it is and shows its icon; the graph's carries neither.
TEST_P(ServerFrame, CarriesItsVersionAndIconInsideTheFile) {
    const std::string& path = server.module().path();
    NvFileVersion version{};
    DWORD iconSize = 0;
    if (!GetParam().typeLibrary) {
        EXPECT_FALSE(NvGetFileVersionInfo(path.c_str(), &version));
        EXPECT_FALSE(NvGetFileIcon(path.c_str(), nullptr, &iconSize));
        return;
    }
    ASSERT_TRUE(NvGetFileVersionInfo(path.c_str(), &version));
    const WORD expected[4] = {0, 2, 2, 4};  // plug-in version 224
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(version.fileVersion[i], expected[i]);
        EXPECT_EQ(version.productVersion[i], expected[i]);
    }
    EXPECT_STREQ(version.productVersionText, "1.0.0.0");

    ASSERT_TRUE(NvGetFileIcon(path.c_str(), nullptr, &iconSize));
    // The first call, with a null buffer, only reports the size; the second fills a buffer of that
    // size.
    std::vector<BYTE> icon(iconSize);
    ASSERT_TRUE(NvGetFileIcon(path.c_str(), icon.data(), &iconSize));
    // 24 bytes are needed to read the width at offset 16 and the height at offset 20.
    ASSERT_GE(icon.size(), 24u);
    // Bytes 1 to 3 of the PNG signature spell "PNG"; the width and height of the header chunk
    // follow at 16 and 20.
    EXPECT_EQ(std::string(icon.begin() + 1, icon.begin() + 4), "PNG");
    // Joins four bytes, most significant first, into one number, as PNG stores it.
    auto bigEndian = [&](size_t at) { return icon[at] << 24 | icon[at + 1] << 16 | icon[at + 2] << 8 | icon[at + 3]; };
    EXPECT_EQ(bigEndian(16), 32);  // a 32 x 32 picture
    EXPECT_EQ(bigEndian(20), 32);
}

// One instantiation per entry of kLibraries, each named by PrintName.
INSTANTIATE_TEST_SUITE_P(Libraries, ServerFrame, testing::ValuesIn(kLibraries), PrintName);

}  // namespace
