// A delivered plug-in module or a test server, registered and listed in the current registry
// as an installer would do. Header-only: tests that use it link the plug-in
// hosts. Create it after the test's temporary registry.
#pragma once

#include <filesystem>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include <nvplatform/Registry.hpp>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/com.h>
#include <nvplugins/PlugInRegistry.h>

#include "TempDir.h"

namespace nvtest {

class InstalledPlugIn {
public:
    InstalledPlugIn(const std::string& module, nv::TPlugInKind kind, const std::string& name) {
        // Delivered plug-ins lie beside the program, test servers with the tests.
        std::filesystem::path file = binDir() / (module + ".so");
        if (!std::filesystem::exists(file)) file = testModulesDir() / (module + ".so");
        const std::string path = file.string();
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return;
        auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
        auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle_, "NvGetServerClassId"));
        GUID clsid{};
        if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return;
        auto key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(kind) + "\\" + nv::guidToString(clsid));
        key.writeString("", name);
        key.writeDword("RequiredCoreVersion", nv::CoreVersion);
        ok_ = true;
    }
    ~InstalledPlugIn() {
        if (handle_) dlclose(handle_);
    }
    InstalledPlugIn(const InstalledPlugIn&) = delete;
    InstalledPlugIn& operator=(const InstalledPlugIn&) = delete;
    bool ok() const { return ok_; }
    // The loaded module, for a test server's own exports.
    void* handle() const { return handle_; }

private:
    void* handle_ = nullptr;
    bool ok_ = false;
};

// Every plug-in module that ships (NV2Gen_*.so and NV2Vis_*.so in the bin
// folder) but the ones named in `except`, installed under the name of its
// file after the prefix; check ok() of each.
inline std::vector<std::unique_ptr<InstalledPlugIn>> InstallShippedPlugIns(const std::vector<std::string>& except) {
    std::vector<std::unique_ptr<InstalledPlugIn>> modules;
    for (const auto& entry : std::filesystem::directory_iterator(binDir())) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".so") continue;
        bool skip = false;
        for (const std::string& name : except) skip = skip || name == stem;
        if (skip) continue;
        if (stem.rfind("NV2Gen_", 0) == 0)
            modules.push_back(std::make_unique<InstalledPlugIn>(stem, nv::TPlugInKind::General, stem.substr(7)));
        else if (stem.rfind("NV2Vis_", 0) == 0)
            modules.push_back(std::make_unique<InstalledPlugIn>(stem, nv::TPlugInKind::Visual, stem.substr(7)));
    }
    return modules;
}

}  // namespace nvtest
