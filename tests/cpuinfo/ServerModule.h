// A plug-in library opened from the bin folder the way an installer reaches
// it (its exports, for DllRegisterServer and friends), and a test registry
// with that library registered in it.
#pragma once

#include <string>

#include <nvplatform/com.h>

#include "TempDir.h"

namespace nvtest {

// Class identifiers of the two delivered plug-ins.
inline constexpr GUID kCpuInfoClsid{0xBC0ED0ED, 0x4443, 0x4FD6, {0x8A, 0x7C, 0xBC, 0xA7, 0x2B, 0x8A, 0x58, 0xC9}};
inline constexpr GUID kGraphClsid{0x06F41C22, 0xD432, 0x4328, {0x99, 0x99, 0xE2, 0x24, 0x50, 0x2C, 0x30, 0xA4}};
inline constexpr const char* kCpuInfoFile = "NV2Gen_CPUinfo.so";
inline constexpr const char* kGraphFile = "NV2Vis_Graph.so";

class ServerModule {
public:
    // Opens binDir()/fileName; throws std::runtime_error when it cannot.
    explicit ServerModule(const std::string& fileName);
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    // Full path of the library file, links resolved.
    const std::string& path() const { return path_; }

    HRESULT RegisterServer() const { return register_(); }
    HRESULT UnregisterServer() const { return unregister_(); }
    HRESULT CanUnloadNow() const { return canUnloadNow_(); }
    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object) const {
        return getClassObject_(&clsid, &iid, object);
    }

private:
    void* handle_ = nullptr;
    std::string path_;
    NvDllGetClassObjectFn getClassObject_ = nullptr;
    NvDllCanUnloadNowFn canUnloadNow_ = nullptr;
    NvDllRegisterServerFn register_ = nullptr;
    NvDllUnregisterServerFn unregister_ = nullptr;
};

// A registry of the test's own in which the library is registered.
class RegisteredServer {
public:
    explicit RegisteredServer(const std::string& fileName);
    ~RegisteredServer();
    const ServerModule& module() const { return module_; }

private:
    TempRegistry registry_;
    ServerModule module_;
};

// Default value (or the named value) of HKEY_CLASSES_ROOT\path; empty when absent.
std::string ReadClassesRootText(const std::string& path, const char* valueName = nullptr);
bool ClassesRootKeyExists(const std::string& path);

}  // namespace nvtest
