// The in-process server libraries this process has loaded, one per path.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include <nvplatform/com.h>

namespace nv::com {

// A loaded server and how many calls are using it right now.
struct ServerLibrary {
    void* handle = nullptr;
    NvDllGetClassObjectFn getClassObject = nullptr;
    NvDllCanUnloadNowFn canUnloadNow = nullptr;
    int busy = 0;
};

// Process-wide table of loaded servers. Loading and unloading run outside
// the table's lock, so a server's static constructors may call back into COM.
class ServerLibraries {
public:
    static ServerLibraries& instance();

    // Loads path (once) and answers its DllGetClassObject, marked busy until
    // release(path). CO_E_DLLNOTFOUND / CO_E_ERRORINDLL with the reason in
    // lastLoadError() on failure.
    HRESULT acquire(const std::string& path, NvDllGetClassObjectFn& getClassObject);
    void release(const std::string& path);

    // Unloads every idle library whose DllCanUnloadNow answers S_OK.
    void freeUnused();

private:
    std::mutex mutex_;
    std::map<std::string, ServerLibrary> loaded_;
};

// Reason of this thread's last failed load; "" when none.
void setLastLoadError(std::string text);
const char* lastLoadError();

}  // namespace nv::com
