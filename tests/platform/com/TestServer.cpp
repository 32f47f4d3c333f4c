// A small in-process server built with the plug-in frame: one class with two
// interfaces, used by the COM runtime tests.
#include <stdexcept>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/PlugInFrame.h>

#include "TestServerApi.h"

namespace {

class TTestObject final : public nv::frame::ComObject<ITestPing, INV2AutoUpdate> {
public:
    HRESULT Ping(int32_t* answer, int32_t* liveObjects) override {
        // guard turns the void body into S_OK. liveObjects comes from the frame-wide serverState()
        // count, not from a count kept by this class.
        return nv::frame::guard(FLastError, [&] {
            *answer = 42;
            *liveObjects = static_cast<int32_t>(nv::frame::serverState().objects.load());
        });
    }
    HRESULT ThrowInside(const char* message) override {
        return nv::frame::guard(FLastError, [&]() -> HRESULT { throw std::runtime_error(message); });
    }
    HRESULT GetLastError(const char** message) override {
        *message = FLastError.c_str();
        return S_OK;
    }
    HRESULT GetUpdateURL(const char** url) override {
        *url = "https://example.invalid/test-server.xml";
        return S_OK;
    }

private:
    // Per-object store of the last message that guard recorded; GetLastError hands out its
    // c_str().
    nv::frame::LastError FLastError;
};

}  // namespace

// The exports that the tests call come from this one line: DllGetClassObject, DllRegisterServer,
// DllUnregisterServer and NvGetServerClassId. The registry test expects the ProgID
// "ComTestServer.TestObject", built from the last and third arguments.
NV_PLUGIN_SERVER(TTestObject, TEST_SERVER_CLSID_TEXT, "TestObject", "Test server of the COM runtime",
                 "ComTestServer");
