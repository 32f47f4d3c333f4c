// Creation of in-process server objects by class identifier.
#include <nvplatform/com.h>
#include <nvplatform/registry.h>

#include <new>
#include <string>

#include "ServerLibraries.h"

namespace {

using nv::com::ServerLibraries;

// Default value of HKCR\CLSID\{clsid}\InprocServer32; empty when missing,
// empty, or not text.
std::string serverPathOf(const CLSID& clsid) {
    char text[NV_GUID_STRING_LENGTH];
    StringFromGUID2(&clsid, text, sizeof text);
    std::string keyPath = std::string("CLSID\\") + text + "\\InprocServer32";
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), &key) != ERROR_SUCCESS) return {};
    std::string path;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 1) {
        path.resize(size);
        if (RegQueryValueExA(key, nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
        } else {
            path.clear();
        }
    }
    RegCloseKey(key);
    return path;
}

// Runs with the library marked busy so CoFreeUnusedLibraries leaves it alone.
template <typename Use>
HRESULT withClassObject(const CLSID& clsid, Use&& use) {
    const std::string path = serverPathOf(clsid);
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    NvDllGetClassObjectFn getClassObject = nullptr;
    ServerLibraries& libraries = ServerLibraries::instance();
    HRESULT hr = libraries.acquire(path, getClassObject);
    if (FAILED(hr)) return hr;
    try {
        hr = use(getClassObject);
    } catch (...) {
        hr = E_UNEXPECTED;  // a server let an exception out of its export
    }
    libraries.release(path);
    return hr;
}

// An out pointer answered by a server: cleared unless the call succeeded with
// something in it.
HRESULT checkAnswer(HRESULT hr, void** object) {
    if (FAILED(hr)) {
        *object = nullptr;
        return hr;
    }
    if (!*object) return E_UNEXPECTED;
    return hr;
}

HRESULT getClassObject(const CLSID& clsid, DWORD context, const IID& riid, void** object) {
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    return withClassObject(clsid, [&](NvDllGetClassObjectFn entry) {
        return checkAnswer(entry(&clsid, &riid, object), object);
    });
}

}  // namespace

extern "C" NV_API HRESULT CoGetClassObject(const CLSID* clsid, DWORD context, const IID* riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!clsid || !riid) return E_INVALIDARG;
    try {
        nv::com::setLastLoadError({});
        return getClassObject(*clsid, context, *riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" NV_API HRESULT CoCreateInstance(const CLSID* clsid, IUnknown* outer, DWORD context, const IID* riid,
                                           void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!clsid || !riid) return E_INVALIDARG;
    try {
        nv::com::setLastLoadError({});
        if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
        return withClassObject(*clsid, [&](NvDllGetClassObjectFn entry) {
            IClassFactory* factory = nullptr;
            HRESULT hr = checkAnswer(entry(clsid, &nv_uuidof<IClassFactory>(), reinterpret_cast<void**>(&factory)),
                                     reinterpret_cast<void**>(&factory));
            if (FAILED(hr)) return hr;
            hr = checkAnswer(factory->CreateInstance(outer, *riid, object), object);
            factory->Release();
            return hr;
        });
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" NV_API void CoFreeUnusedLibraries(void) {
    try {
        ServerLibraries::instance().freeUnused();
    } catch (...) {
        // Nothing to report through a void function; the libraries stay loaded.
    }
}

extern "C" NV_API const char* NvComLastLoadError(void) { return nv::com::lastLoadError(); }

extern "C" NV_API HRESULT CoInitialize(void*) { return S_OK; }
extern "C" NV_API void CoUninitialize(void) {}
