// The frame seen from outside, through the exports of a library built with it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include <nv2/frame/Guard.h>
#include <nv2/frame/GuidLiteral.h>

#include "ComTestSupport.h"
#include "TempDir.h"
#include "TestServerApi.h"

using namespace comtest;

namespace {

// The test server held open for direct calls of its exports.
class ServerLibrary {
public:
    // RTLD_NOW resolves every symbol at load time, so a library with unresolvable references fails
    // here and handle_ stays null; RTLD_LOCAL keeps its symbols out of the global namespace.
    ServerLibrary() : handle_(dlopen(kServerPath.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~ServerLibrary() {
        if (handle_) dlclose(handle_);
    }
    template <typename Fn>
    Fn get(const char* name) const {
        // Returns nullptr both when the library failed to load and when the name is not exported,
        // so callers assert on the result before calling through it.
        return handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

// Falls back to the path as given when realpath fails; the registered InprocServer32 value is
// compared against this resolved form.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

TEST(PlugInFrame, RegistersAndUnregistersItsClass) {
    nvtest::TempRegistry registry;
    const std::string clsid = TEST_SERVER_CLSID_TEXT;
    ASSERT_EQ(callExport(kServerPath, "DllRegisterServer"), S_OK);

    EXPECT_EQ(readClassesRoot("CLSID\\" + clsid), "Test server of the COM runtime");
    EXPECT_EQ(readClassesRoot("CLSID\\" + clsid + "\\InprocServer32"), realPath(kServerPath));
    EXPECT_EQ(readClassesRoot("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(readClassesRoot("CLSID\\" + clsid + "\\ProgID"), "ComTestServer.TestObject");
    EXPECT_EQ(readClassesRoot("ComTestServer.TestObject"), "Test server of the COM runtime");
    EXPECT_EQ(readClassesRoot("ComTestServer.TestObject\\CLSID"), clsid);
    // The editor looks the path up with another spelling of the key name.
    EXPECT_EQ(readClassesRoot("\\clsid\\" + clsid + "\\InProcServer32"), realPath(kServerPath));

    // A second registration over the keys already present must still answer S_OK.
    ASSERT_EQ(callExport(kServerPath, "DllRegisterServer"), S_OK) << "registering twice is harmless";
    ASSERT_EQ(callExport(kServerPath, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(classesRootKeyExists("CLSID\\" + clsid));
    EXPECT_FALSE(classesRootKeyExists("ComTestServer.TestObject"));
    EXPECT_EQ(callExport(kServerPath, "DllUnregisterServer"), S_OK) << "nothing left to remove is not an error";

    // out starts from sentinel() so that the null check after the call shows CoCreateInstance
    // wrote the out pointer on failure.
    void* out = sentinel();
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    // Asks the runtime to release any in-process server it loaded whose DllCanUnloadNow answers
    // S_OK.
    CoFreeUnusedLibraries();
}

TEST(PlugInFrame, UnregisteringKeepsAProgIdTakenOverByAnotherClass) {
    nvtest::TempRegistry registry;
    ASSERT_EQ(callExport(kServerPath, "DllRegisterServer"), S_OK);
    HKEY key = 0;
    // Points the ProgID's CLSID value at another class, so unregistering must remove this server's
    // CLSID key but keep the ProgID that now names someone else.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "ComTestServer.TestObject\\CLSID", &key, nullptr), ERROR_SUCCESS);
    const char other[] = "{00000000-0000-0000-0000-000000000001}";
    // sizeof other counts the terminating zero, which is stored with the REG_SZ data.
    RegSetValueExA(key, nullptr, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);
    RegCloseKey(key);

    ASSERT_EQ(callExport(kServerPath, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(classesRootKeyExists(std::string("CLSID\\") + TEST_SERVER_CLSID_TEXT));
    EXPECT_EQ(readClassesRoot("ComTestServer.TestObject\\CLSID"), other);
}

TEST(PlugInFrame, ClassObjectOnlyForItsOwnClass) {
    ServerLibrary lib;
    // The exports are resolved straight from the library, bypassing the runtime's class lookup, so
    // this test needs no registry entries.
    auto getClassObject = lib.get<NvDllGetClassObjectFn>("DllGetClassObject");
    auto getServerClassId = lib.get<NvGetServerClassIdFn>("NvGetServerClassId");
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(getServerClassId, nullptr);

    CLSID served{};
    ASSERT_EQ(getServerClassId(&served), S_OK);
    EXPECT_TRUE(served == CLSID_TestServer);
    EXPECT_EQ(getServerClassId(nullptr), E_POINTER);

    // The CPU plug-in's class, which this library does not serve.
    const CLSID other = nv::frame::guidLiteral("{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}");
    void* out = sentinel();
    // A CLSID the library does not serve gets CLASS_E_CLASSNOTAVAILABLE, and the out pointer is
    // still reset to null.
    EXPECT_EQ(getClassObject(&other, &nv_uuidof<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    out = sentinel();
    EXPECT_EQ(getClassObject(&CLSID_TestServer, &nv_uuidof<ITestPing>(), &out), E_NOINTERFACE)
        << "the class object is a factory, not an instance";
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(getClassObject(&CLSID_TestServer, &nv_uuidof<IClassFactory>(), nullptr), E_POINTER);

    nv::ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(&CLSID_TestServer, &nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    nv::ComPtr<IClassFactory> again;
    ASSERT_EQ(getClassObject(&CLSID_TestServer, &nv_uuidof<IUnknown>(), again.putVoid()), S_OK);
    // Asking once for IClassFactory and once for IUnknown gives the same pointer, so the class
    // object is one shared factory rather than one per call.
    EXPECT_EQ(factory.get(), again.get()) << "one class factory per library";
}

TEST(PlugInFrame, ExceptionsInMethodsBecomeEFailWithTheirMessage) {
    ServerLibrary lib;
    auto getClassObject = lib.get<NvDllGetClassObjectFn>("DllGetClassObject");
    ASSERT_NE(getClassObject, nullptr);
    nv::ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(&CLSID_TestServer, &nv_uuidof<IClassFactory>(), factory.putVoid()), S_OK);
    nv::ComPtr<ITestPing> ping;
    // CreateInstance is called with no outer object; each instance keeps its own last-error
    // message, which is read through GetLastError.
    ASSERT_EQ(factory->CreateInstance(nullptr, nv_uuidof<ITestPing>(), ping.putVoid()), S_OK);

    const char* message = nullptr;
    ASSERT_EQ(ping->GetLastError(&message), S_OK);
    // The stored message starts as "No error" before anything fails.
    EXPECT_STREQ(message, "No error");
    // The guard catches the std::runtime_error thrown inside, turns it into E_FAIL, and stores its
    // what() text as the object's last error.
    EXPECT_EQ(ping->ThrowInside("sensor went away"), E_FAIL);
    ASSERT_EQ(ping->GetLastError(&message), S_OK);
    EXPECT_STREQ(message, "sensor went away");
}

TEST(PlugInFrame, GuardAnswersForEveryKindOfBody) {
    // guard accepts three kinds of body: a void body gives S_OK, an HRESULT body is passed
    // through, and a throwing body gives E_FAIL. The overload taking a LastError also records "Out
    // of memory" for std::bad_alloc and "Unknown error" for a thrown int.
    EXPECT_EQ(nv::frame::guard([] {}), S_OK);
    EXPECT_EQ(nv::frame::guard([] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(nv::frame::guard([]() -> HRESULT { throw 7; }), E_FAIL);
    nv::frame::LastError last;
    EXPECT_EQ(nv::frame::guard(last, []() -> HRESULT { throw std::bad_alloc(); }), E_FAIL)
        << "the host counts only E_FAIL as failure";
    EXPECT_STREQ(last.c_str(), "Out of memory");
    EXPECT_EQ(nv::frame::guard(last, []() -> HRESULT { throw 7; }), E_FAIL);
    EXPECT_STREQ(last.c_str(), "Unknown error");
}

}  // namespace
