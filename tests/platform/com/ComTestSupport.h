// Helpers of the COM runtime tests: the test server's exports called
// directly, and registry entries written by hand.
#pragma once

#include <dlfcn.h>

#include <string>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/registry.h>

namespace comtest {

inline const std::string kServerPath = COM_TEST_SERVER_PATH;
inline const std::string kNoExportPath = COM_NO_EXPORT_SERVER_PATH;

// Loads path for the duration of one call of its export `name` (no arguments).
inline HRESULT callExport(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return CO_E_DLLNOTFOUND;
    auto fn = reinterpret_cast<HRESULT (*)()>(dlsym(handle, name));
    HRESULT hr = fn ? fn() : CO_E_ERRORINDLL;
    dlclose(handle);
    return hr;
}

// Whether the process has path loaded right now.
inline bool isLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// DllCanUnloadNow of an already loaded server.
inline HRESULT canUnloadNow(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return E_UNEXPECTED;
    auto fn = reinterpret_cast<NvDllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    HRESULT hr = fn ? fn() : E_UNEXPECTED;
    dlclose(handle);
    return hr;
}

// Writes HKCR\CLSID\{clsid}\InprocServer32 = path by hand.
inline void setServerPath(const CLSID& clsid, const std::string& path) {
    HKEY key = 0;
    std::string keyPath = "CLSID\\" + nv::guidToString(clsid) + "\\InprocServer32";
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), &key, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(key, nullptr, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
}

// Default value (or the named value) of HKCR\path; "<missing>" when absent.
inline std::string readClassesRoot(const std::string& path, const char* name = nullptr) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return "<missing>";
    char buffer[4096] = {};
    DWORD size = sizeof buffer, type = 0;
    LONG r = RegQueryValueExA(key, name, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "<missing>";
}

inline bool classesRootKeyExists(const std::string& path) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A pointer value no real call answers, to see that out pointers are cleared.
inline void* sentinel() { return reinterpret_cast<void*>(0x5EB7); }

}  // namespace comtest
