// Self-registration of an in-process server under HKEY_CLASSES_ROOT, shared
// by every library built with the plug-in frame. Written against the C
// registry API only, so a plug-in depends on nothing but libnvplatform's C ABI.
#pragma once

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cstring>
#include <string>

#include <nvplatform/com.h>
#include <nvplatform/registry.h>

#pragma GCC visibility push(hidden)

namespace nv::frame {

// What a library declares once about its one class.
struct ServerIdentity {
    CLSID clsid;
    const char* className;    // "Graph": the ProgID is <libraryName>.<className>
    const char* description;  // default value of CLSID\{clsid}
    const char* libraryName;  // "NV2Vis_Graph"
};

namespace detail {

inline bool setString(HKEY key, const char* name, const std::string& value) {
    return RegSetValueExA(key, name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// Creates HKCR\path and writes its values; false on any failure.
inline bool writeKey(const std::string& path, const std::string& defaultValue,
                     const char* extraName = nullptr, const std::string& extraValue = {}) {
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), &key, nullptr) != ERROR_SUCCESS) return false;
    bool ok = setString(key, nullptr, defaultValue);
    if (ok && extraName) ok = setString(key, extraName, extraValue);
    return RegCloseKey(key) == ERROR_SUCCESS && ok;
}

inline std::string readDefault(HKEY parent, const std::string& path) {
    HKEY key = 0;
    if (RegOpenKeyExA(parent, path.c_str(), &key) != ERROR_SUCCESS) return {};
    std::string text;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
        text.resize(size);
        if (RegQueryValueExA(key, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
            text.clear();
        else
            text.resize(strnlen(text.c_str(), text.size()));
    }
    RegCloseKey(key);
    return text;
}

inline bool deleteTree(const std::string& path) {
    LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

inline bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace detail

// Full path of the library file that holds `address`; empty when unknown.
inline std::string libraryPathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved)) return resolved;
    return info.dli_fname;
}

inline std::string progIdOf(const ServerIdentity& id) {
    return std::string(id.libraryName) + "." + id.className;
}

inline std::string clsidText(const CLSID& clsid) {
    char text[NV_GUID_STRING_LENGTH] = {};
    StringFromGUID2(&clsid, text, sizeof text);
    return text;
}

// Writes CLSID\{clsid} (description), its InprocServer32 (libraryPath,
// ThreadingModel=Apartment) and ProgID, and the ProgID key with its CLSID.
inline HRESULT registerServer(const ServerIdentity& id, const std::string& libraryPath) noexcept {
    try {
        if (libraryPath.empty()) return SELFREG_E_CLASS;
        const std::string clsid = clsidText(id.clsid);
        const std::string progId = progIdOf(id);
        const std::string base = "CLSID\\" + clsid;
        bool ok = detail::writeKey(base, id.description) &&
                  detail::writeKey(base + "\\InprocServer32", libraryPath, "ThreadingModel", "Apartment") &&
                  detail::writeKey(base + "\\ProgID", progId) &&
                  detail::writeKey(progId, id.description) &&
                  detail::writeKey(progId + "\\CLSID", clsid);
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

// Removes what registerServer wrote. The ProgID key goes only while it still
// names this class, so another server that took the name over keeps it.
// Entries already gone are not an error.
inline HRESULT unregisterServer(const ServerIdentity& id) noexcept {
    try {
        const std::string clsid = clsidText(id.clsid);
        const std::string progId = progIdOf(id);
        bool ok = detail::deleteTree("CLSID\\" + clsid);
        HKEY probe = 0;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, progId.c_str(), &probe) == ERROR_SUCCESS) {
            RegCloseKey(probe);
            std::string owner = detail::readDefault(HKEY_CLASSES_ROOT, progId + "\\CLSID");
            if (owner.empty() || detail::sameTextIgnoringCase(owner, clsid)) ok = detail::deleteTree(progId) && ok;
        }
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace nv::frame

#pragma GCC visibility pop
