/*
 * Keeps a process-wide map from a server library's path to its dlopen handle and entry points,
 * with a busy count that acquire raises and release lowers. freeUnused drops only entries whose
 * count is zero and whose DllCanUnloadNow answers S_OK. The mutex guards the map alone: dlopen and
 * the dlclose calls run outside it. A failed load leaves its reason in a per-thread string that
 * lastLoadError reads.
 */
#include "ServerLibraries.h"

#include "../resources/ResourceBlock.h"

#include <dlfcn.h>

#include <utility>
#include <vector>

namespace nv::com {

namespace {
// Kept per thread, so a failure on one thread never replaces the reason another thread is about to
// read.
thread_local std::string tLastLoadError;
}

void setLastLoadError(std::string text) { tLastLoadError = std::move(text); }
const char* lastLoadError() { return tLastLoadError.c_str(); }

ServerLibraries& ServerLibraries::instance() {
    // Never destroyed: servers may still be in use while static objects of
    // the process are torn down.
    static ServerLibraries* libraries = new ServerLibraries;
    return *libraries;
}

HRESULT ServerLibraries::acquire(const std::string& path, NvDllGetClassObjectFn& getClassObject) {
    // Cleared first so every failing return leaves the caller with no entry point.
    getClassObject = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = loaded_.find(path);
        if (it != loaded_.end()) {
            ++it->second.busy;
            getClassObject = it->second.getClassObject;
            return S_OK;
        }
    }

    // A cut-short library would fault inside the loader (SIGBUS) instead of
    // failing to load: it is refused before it is mapped.
    if (auto problem = nvplatform::resources::elfLoadProblem(path)) {
        setLastLoadError(path + ": " + *problem);
        return CO_E_DLLNOTFOUND;
    }
    // Clears any earlier error so the dlerror call after a failed dlopen reports this load only.
    dlerror();
    // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than at the
    // first call into the server. RTLD_LOCAL keeps the server's symbols away from later loads.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        setLastLoadError(why ? why : "cannot load " + path);
        return CO_E_DLLNOTFOUND;
    }
    auto entry = reinterpret_cast<NvDllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!entry) {
        dlclose(handle);
        setLastLoadError(path + ": the library has no export DllGetClassObject");
        return CO_E_ERRORINDLL;
    }
    // Optional export: a library without it stays loaded, because freeUnused only unloads when
    // this function exists and answers S_OK.
    auto canUnload = reinterpret_cast<NvDllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));

    // Two threads can both miss the lookup above and both load the path. The second to reach this
    // block finds the entry already there and closes its own handle, keeping one reference for the
    // table.
    void* duplicate = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto [it, inserted] = loaded_.try_emplace(path);
        if (inserted) {
            it->second.handle = handle;
            it->second.getClassObject = entry;
            it->second.canUnloadNow = canUnload;
        } else {
            duplicate = handle;  // another thread loaded it meanwhile; keep one reference
        }
        ++it->second.busy;
        getClassObject = it->second.getClassObject;
    }
    if (duplicate) dlclose(duplicate);
    return S_OK;
}

void ServerLibraries::release(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(path);
    // Releasing an unknown path, or one whose count is already zero, does nothing, so the count
    // never goes negative.
    if (it != loaded_.end() && it->second.busy > 0) --it->second.busy;
}

void ServerLibraries::freeUnused() {
    std::vector<void*> unload;
    {
        std::lock_guard lock(mutex_);
        for (auto it = loaded_.begin(); it != loaded_.end();) {
            const ServerLibrary& lib = it->second;
            // The busy test comes first, so DllCanUnloadNow is only asked about libraries no call
            // is using right now.
            if (lib.busy == 0 && lib.canUnloadNow && lib.canUnloadNow() == S_OK) {
                unload.push_back(lib.handle);
                it = loaded_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Handles are closed after the lock is released, so a library's teardown code may call back
    // into COM without blocking on the table.
    for (void* handle : unload) dlclose(handle);
}

}  // namespace nv::com
