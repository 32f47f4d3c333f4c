// A hostile server library for the tool tests: its exports are written by
// hand, without the frame's guards, and throw a C++ exception where the
// environment variable NVTEST_THROW says: "register" (after writing its class
// registration), "unregister" as well, or "factory" (DllGetClassObject).
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <nv2/frame/GuidLiteral.h>
#include <nv2/frame/ServerRegistration.h>

namespace {

const nv::frame::ServerIdentity kIdentity{nv::frame::guidLiteral("{9A4C2E61-3B5D-4F70-8192-A3B4C5D6E7F8}"),
                                          "Thrower", "Tool test throwing server", "ToolThrowingPlugin"};

bool throwsIn(const char* place) {
    const char* where = std::getenv("NVTEST_THROW");
    return where && std::strstr(where, place) != nullptr;
}

}  // namespace

extern "C" NV_API HRESULT DllRegisterServer(void) {
    HRESULT hr = nv::frame::registerServer(kIdentity, nv::frame::libraryPathOf(reinterpret_cast<const void*>(&kIdentity)));
    if (throwsIn("register")) throw std::runtime_error("registration broke down");
    return hr;
}

extern "C" NV_API HRESULT DllUnregisterServer(void) {
    if (throwsIn("unregister")) throw std::runtime_error("unregistration broke down");
    return nv::frame::unregisterServer(kIdentity);
}

extern "C" NV_API HRESULT DllGetClassObject(const CLSID*, const IID*, void** object) {
    if (object) *object = nullptr;
    if (throwsIn("factory")) throw std::runtime_error("the class factory broke down");
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" NV_API HRESULT DllCanUnloadNow(void) { return S_OK; }

extern "C" NV_API HRESULT NvGetServerClassId(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = kIdentity.clsid;
    return S_OK;
}
