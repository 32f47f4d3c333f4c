/*
 * Exercises the in-process COM runtime against a test server library, whose DllRegisterServer
 * export SetUp calls directly before every test and whose unused copy TearDown frees afterwards.
 * The tests create objects by class identifier and check object identity, interface queries and
 * the shared reference count. They map each lookup or loading failure to its HRESULT and to the
 * text of NvComLastLoadError, and refuse truncated library files before loading them. They turn
 * bad arguments into error codes and follow when the library may unload through DllCanUnloadNow
 * and CoFreeUnusedLibraries. A last test races creations on three threads against a thread that
 * keeps unloading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/resources.h>

#include "ComTestSupport.h"
#include "TempDir.h"
#include "TestServerApi.h"

using namespace comtest;

namespace {

class ComRuntime : public ::testing::Test {
protected:
    // ASSERT here stops the test when registration fails; callExport keeps the library loaded only
    // for the length of that one call.
    void SetUp() override { ASSERT_EQ(callExport(kServerPath, "DllRegisterServer"), S_OK); }
    void TearDown() override { CoFreeUnusedLibraries(); }

    nvtest::TempRegistry registry_;
};

TEST_F(ComRuntime, CreatesByClassIdAfterRegistering) {
    HRESULT hr = E_FAIL;
    // hr starts at E_FAIL, so S_OK can only come from createInstance writing it.
    auto first = nv::createInstance<ITestPing>(CLSID_TestServer, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(first);
    int32_t answer = 0, live = 0;
    ASSERT_EQ(first->Ping(&answer, &live), S_OK);
    EXPECT_EQ(answer, 42);
    // live counts the server's objects now alive: 1 here, and 2 once the second object exists
    // below.
    EXPECT_EQ(live, 1);

    // Every creation is a new object; each interface leads back to one identity.
    auto second = nv::createInstance<ITestPing>(CLSID_TestServer);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    ASSERT_EQ(second->Ping(&answer, &live), S_OK);
    EXPECT_EQ(live, 2);

    // as<> queries another interface of the same object; comparing the IUnknown pointers tests
    // identity, equal within one object and different between the two.
    auto update = first.as<INV2AutoUpdate>();
    ASSERT_TRUE(update);
    const char* url = nullptr;
    ASSERT_EQ(update->GetUpdateURL(&url), S_OK);
    EXPECT_STREQ(url, "https://example.invalid/test-server.xml");
    EXPECT_EQ(update.as<IUnknown>().get(), first.as<IUnknown>().get());
    EXPECT_NE(second.as<IUnknown>().get(), first.as<IUnknown>().get());
}

TEST_F(ComRuntime, RefusedInterfaceClearsTheOutPointerAndFreesTheObject) {
    // The sentinel is non-null, so finding null afterwards proves the call cleared the out
    // pointer.
    void* out = sentinel();
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<INV2GenPlug>(), &out),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // S_OK from DllCanUnloadNow means no object or lock of the server remains, so the refused
    // object was released.
    EXPECT_EQ(canUnloadNow(kServerPath), S_OK) << "the refused object must not stay alive";

    auto ping = nv::createInstance<ITestPing>(CLSID_TestServer);
    ASSERT_TRUE(ping);
    out = sentinel();
    EXPECT_EQ(ping->QueryInterface(nv_uuidof<INV2GenPlug>(), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null out pointer is answered with E_POINTER rather than written through.
    EXPECT_EQ(ping->QueryInterface(nv_uuidof<ITestPing>(), nullptr), E_POINTER);
}

TEST_F(ComRuntime, LookupAndLoadFailuresAnswerTheirOwnCodes) {
    nvtest::TempDir dir;
    // A text file with a library's extension: it exists but cannot be loaded.
    const std::string textFile = (dir.path() / "not-a-library.so").string();
    std::ofstream(textFile) << "this is text, not a shared library\n";
    const std::string missingFile = (dir.path() / "missing.so").string();

    // The six identifiers differ only in their last byte; unregistered never gets a path written.
    const CLSID unregistered{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};
    const CLSID emptyPath{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 6}};
    const CLSID missing{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 7}};
    const CLSID notLibrary{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 8}};
    const CLSID noExport{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 9}};
    const CLSID otherClass{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 10}};
    // A registered but empty path must answer the same code as no registration at all.
    setServerPath(emptyPath, "");
    setServerPath(missing, missingFile);
    setServerPath(notLibrary, textFile);
    setServerPath(noExport, kNoExportPath);
    // The registered library loads, but its class factory lookup refuses this identifier, giving
    // CLASS_E_CLASSNOTAVAILABLE.
    setServerPath(otherClass, kServerPath);  // a real server that serves another class

    struct Case {
        const char* what;
        CLSID clsid;
        HRESULT expected;
        // Text the load error must contain; empty means the load error must itself be empty, since
        // no library was opened or the opening succeeded.
        std::string loadErrorMentions;
    };
    const Case cases[] = {
        {"class not registered", unregistered, REGDB_E_CLASSNOTREG, ""},
        {"empty library path", emptyPath, REGDB_E_CLASSNOTREG, ""},
        {"library file missing", missing, CO_E_DLLNOTFOUND, missingFile},
        {"file is not a library", notLibrary, CO_E_DLLNOTFOUND, textFile},
        {"library without DllGetClassObject", noExport, CO_E_ERRORINDLL, "DllGetClassObject"},
        {"server refuses the class", otherClass, CLASS_E_CLASSNOTAVAILABLE, ""},
    };
    for (const Case& c : cases) {
        void* out = sentinel();
        EXPECT_EQ(CoCreateInstance(&c.clsid, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out), c.expected)
            << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        // Read after every call, so each call must set or clear the text; a stale message from the
        // previous case would fail the empty check.
        const std::string why = NvComLastLoadError();
        if (!c.loadErrorMentions.empty())
            EXPECT_NE(why.find(c.loadErrorMentions), std::string::npos) << c.what << ": " << why;
        else
            EXPECT_EQ(why, "") << c.what;

        // CoGetClassObject must fail with exactly the same code as CoCreateInstance and also clear
        // its out pointer.
        out = sentinel();
        EXPECT_EQ(CoGetClassObject(&c.clsid, CLSCTX_INPROC_SERVER, &nv_uuidof<IClassFactory>(), &out), c.expected)
            << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(ComRuntime, ACutShortLibraryIsRefusedBeforeItIsMapped) {
    nvtest::TempDir dir;
    std::ifstream in(kServerPath, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The server must exceed 16 KiB so that every cut size below is shorter than the whole file.
    ASSERT_GT(whole.size(), 16u * 1024u);
    const CLSID clsid{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 6, 1}};
    // Cuts at 2 KiB, 4 KiB, 16 KiB and one byte short of the full size; the last shows that even a
    // single missing byte is caught.
    for (size_t size : {size_t(2048), size_t(4096), size_t(16384), whole.size() - 1}) {
        const std::string path = (dir.path() / ("cut-" + std::to_string(size) + ".so")).string();
        std::ofstream(path, std::ios::binary).write(whole.data(), std::streamsize(size));
        setServerPath(clsid, path);
        void* out = sentinel();
        EXPECT_EQ(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out),
                  CO_E_DLLNOTFOUND)
            << size;
        EXPECT_EQ(out, nullptr);
        const std::string why = NvComLastLoadError();
        // rfind with position 0 is a prefix test: the message must start with the path and the
        // cut-short reason.
        EXPECT_EQ(why.rfind(path + ": the file is cut short", 0), 0u) << why;
        char reason[200] = {};
        // The runtime's message is the path, ": " and exactly the reason NvCheckElfFile writes for
        // the same file.
        EXPECT_FALSE(NvCheckElfFile(path.c_str(), reason, sizeof reason));
        EXPECT_EQ(why, path + ": " + reason);
    }
    // The buffer starts with 'x', so a passing check is seen to write an empty reason; 8 bytes
    // suffice for that.
    char reason[8] = {'x'};
    EXPECT_TRUE(NvCheckElfFile(kServerPath.c_str(), reason, sizeof reason));
    EXPECT_STREQ(reason, "");
}

TEST_F(ComRuntime, BadArgumentsAreErrorsNotCrashes) {
    void* out = sentinel();
    EXPECT_EQ(CoCreateInstance(nullptr, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    out = sentinel();
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, CLSCTX_INPROC_SERVER, nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), nullptr),
              E_POINTER);
    out = sentinel();
    // 0x4 leaves out the in-process context, so the in-process registration does not count and the
    // class reads as not registered.
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, 0x4 /* local server only */, &nv_uuidof<IUnknown>(), &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CoGetClassObject(&CLSID_TestServer, CLSCTX_INPROC_SERVER, &nv_uuidof<IClassFactory>(), nullptr),
              E_POINTER);

    // Aggregation is refused by the frame's factory and passed through.
    auto outer = nv::createInstance<IUnknown>(CLSID_TestServer);
    ASSERT_TRUE(outer);
    out = sentinel();
    // A live object is passed as the aggregating outer unknown; the server's factory refusal
    // reaches the caller unchanged.
    EXPECT_EQ(CoCreateInstance(&CLSID_TestServer, outer.get(), CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ComRuntime, ReferenceCountsBalanceAndUnusedLibrariesUnload) {
    ITestPing* raw = nullptr;
    ASSERT_EQ(CoCreateInstance(&CLSID_TestServer, nullptr, CLSCTX_ALL, &nv_uuidof<ITestPing>(),
                               reinterpret_cast<void**>(&raw)),
              S_OK);
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(isLoaded(kServerPath));
    // AddRef and Release return the new count; the object starts at 1, so 2 then 1.
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);

    INV2AutoUpdate* update = nullptr;
    ASSERT_EQ(raw->QueryInterface(nv_uuidof<INV2AutoUpdate>(), reinterpret_cast<void**>(&update)), S_OK);
    // The query added a reference through update, so an AddRef through raw reaches 3.
    EXPECT_EQ(raw->AddRef(), 3u) << "the count is shared by all interfaces of the object";
    EXPECT_EQ(raw->Release(), 2u);

    // S_FALSE while any object lives, and CoFreeUnusedLibraries then leaves the library mapped.
    EXPECT_EQ(canUnloadNow(kServerPath), S_FALSE);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(kServerPath)) << "a library with a live object stays loaded";

    EXPECT_EQ(update->Release(), 1u);
    EXPECT_EQ(canUnloadNow(kServerPath), S_FALSE);
    // Both references gone, the object is destroyed and the server reports it may unload.
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(canUnloadNow(kServerPath), S_OK);

    // A lock on the factory keeps the library even without objects.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(&CLSID_TestServer, CLSCTX_INPROC_SERVER, &nv_uuidof<IClassFactory>(),
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // The lock outlives the factory's release, so the library must stay.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(kServerPath), S_FALSE);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(kServerPath));
    ASSERT_EQ(CoGetClassObject(&CLSID_TestServer, CLSCTX_INPROC_SERVER, &nv_uuidof<IClassFactory>(),
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // One unlock balances the earlier lock; the second has no lock left to undo and must still
    // succeed.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK) << "an unbalanced unlock is harmless";
    EXPECT_EQ(canUnloadNow(kServerPath), S_FALSE) << "a held factory keeps the library";
    factory->Release();
    EXPECT_EQ(canUnloadNow(kServerPath), S_OK);

    // Nothing holds the server now, so this call unmaps it.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(kServerPath));

    // A later creation loads it again.
    auto again = nv::createInstance<ITestPing>(CLSID_TestServer);
    ASSERT_TRUE(again);
    EXPECT_TRUE(isLoaded(kServerPath));
}

// Creations on several threads while another thread keeps freeing unused
// libraries: a library must never be unloaded under a creation in progress.
TEST_F(ComRuntime, CreationRacesWithUnloadingSafely) {
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread unloader([&] {
        while (!done.load()) CoFreeUnusedLibraries();
    });
    std::vector<std::thread> creators;
    // Three threads make 40 creations each; every Ping must succeed and answer 42, counted in an
    // atomic.
    for (int t = 0; t < 3; ++t)
        creators.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                auto ping = nv::createInstance<ITestPing>(CLSID_TestServer);
                int32_t answer = 0, live = 0;
                if (!ping || FAILED(ping->Ping(&answer, &live)) || answer != 42) ++failures;
            }
        });
    for (auto& c : creators) c.join();
    // done is set only after all creators joined, so unloading runs through every creation.
    done = true;
    unloader.join();
    EXPECT_EQ(failures.load(), 0);
    // Every created object was released at the end of its loop pass, so this call leaves the
    // library unmapped.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(kServerPath));
}

}  // namespace
