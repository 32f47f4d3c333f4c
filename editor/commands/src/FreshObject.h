// A fresh object of a plug-in class, asked for one interface.
#pragma once

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/com.h>

namespace nv::detail {

// The interface on a fresh object of the plug-in class; empty when the object
// cannot be created or does not offer it. Plug-in code may misbehave: any
// failure counts as "not offered".
template <typename I>
ComPtr<I> FreshObject(const GUID& classId) {
    try {
        ComPtr<IUnknown> object;
        if (FAILED(CoCreateInstance(&classId, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<IUnknown>(),
                                    object.putVoid())) ||
            !object)
            return {};
        ComPtr<I> wanted;
        if (FAILED(object->QueryInterface(nv_uuidof<I>(), wanted.putVoid()))) {
            (void)wanted.detach();
            return {};
        }
        return wanted;
    } catch (...) {
        return {};
    }
}

}  // namespace nv::detail
