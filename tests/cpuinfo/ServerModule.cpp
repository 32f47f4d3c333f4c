/*
 * Loads a plug-in shared library from the bin folder with dlopen, resolves its four COM-style
 * entry points and closes the library when the ServerModule is destroyed. RegisteredServer pairs
 * such a module with the test's own registry and registers the library as it is built. The two
 * helpers at the end open keys under HKEY_CLASSES_ROOT and report an absent key as empty text or
 * false.
 */
#include "ServerModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include <nvplatform/Registry.hpp>

namespace nvtest {

namespace {
// Any export that cannot be found makes the constructor throw std::runtime_error, so a constructed
// ServerModule holds four non-null entry points.
template <typename Fn>
Fn exportOf(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (!symbol) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Fn>(symbol);
}
}  // namespace

ServerModule::ServerModule(const std::string& fileName) {
    // std::filesystem::canonical throws when the file does not exist, so a missing library fails
    // here, before dlopen is tried.
    path_ = std::filesystem::canonical(binDir() / fileName).string();
    // RTLD_NOW binds every symbol at load time, so an unresolved dependency fails here rather than
    // at the first call; RTLD_LOCAL keeps the library's symbols out of lookups for libraries
    // loaded later.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + path_ + ": " + dlerror());
    getClassObject_ = exportOf<NvDllGetClassObjectFn>(handle_, "DllGetClassObject");
    canUnloadNow_ = exportOf<NvDllCanUnloadNowFn>(handle_, "DllCanUnloadNow");
    register_ = exportOf<NvDllRegisterServerFn>(handle_, "DllRegisterServer");
    unregister_ = exportOf<NvDllUnregisterServerFn>(handle_, "DllUnregisterServer");
}

ServerModule::~ServerModule() {
    if (handle_) dlclose(handle_);
}

// Members are built in declaration order, so registry_ exists before module_ loads the library and
// DllRegisterServer writes into it.
RegisteredServer::RegisteredServer(const std::string& fileName) : module_(fileName) {
    if (module_.RegisterServer() != S_OK) throw std::runtime_error("DllRegisterServer failed for " + fileName);
}

RegisteredServer::~RegisteredServer() {
    // Unloads the server through the runtime too, so the next test starts clean.
    CoFreeUnusedLibraries();
}

std::string ReadClassesRootText(const std::string& path, const char* valueName) {
    auto key = nv::RegistryKey::open(HKEY_CLASSES_ROOT, path);
    // An absent key gives empty text, and so does an absent value, through value_or.
    if (!key) return {};
    // A null valueName becomes the empty name, which reads the key's default value.
    return key.readString(valueName ? valueName : "").value_or("");
}

bool ClassesRootKeyExists(const std::string& path) {
    return nv::RegistryKey::open(HKEY_CLASSES_ROOT, path).valid();
}

}  // namespace nvtest
