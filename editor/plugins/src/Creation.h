// Creating plug-in objects by class identifier and casting them.
#pragma once

#include <nvplatform/ComPtr.hpp>

#include "PlugInCall.h"
#include "nvplugins/PlugInErrors.h"

namespace nv::detail {

// A new object of class clsid. EComError when the platform cannot create it;
// "Plugin is not created" when the server answers success without an object.
inline ComPtr<IUnknown> CreatePlugInObject(const GUID& clsid) {
    ComPtr<IUnknown> object;
    HRESULT hr = Guarded([&] {
        return CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(), object.putVoid());
    });
    if (FAILED(hr)) {
        object.reset();
        RaiseComError(hr, clsid);
    }
    if (!object) throw Exception("Plugin is not created");
    return object;
}

// The object as interface T, or empty when the object refuses the cast.
template <typename T>
ComPtr<T> CastPlugIn(const ComPtr<IUnknown>& object) {
    ComPtr<T> out;
    HRESULT hr = Guarded([&] { return object->QueryInterface(nv_uuidof<T>(), out.putVoid()); });
    if (FAILED(hr)) {
        // A failed query must leave nothing, whatever the plug-in wrote.
        (void)out.detach();
        return {};
    }
    return out;
}

// The object as T; EComError "Interface not supported" when refused.
template <typename T>
ComPtr<T> CastPlugInOrRaise(const ComPtr<IUnknown>& object, const GUID& clsid) {
    ComPtr<T> out = CastPlugIn<T>(object);
    if (!out) RaiseComError(E_NOINTERFACE, clsid);
    return out;
}

}  // namespace nv::detail
