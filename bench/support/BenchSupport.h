// What the editor's benchmarks share: the delivered plug-ins registered as
// an installer would, message boxes that answer without a person, and the
// median of repeated measurements.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nvdoc/Services.h>
#include <nvplatform/Registry.hpp>
#include <nvplugins/PlugInRegistry.h>

namespace nvbench {

// Registers a plug-in module and lists it for the current user; false when
// the module cannot be loaded or registered. The module stays loaded.
inline bool InstallPlugIn(const std::filesystem::path& module, nv::TPlugInKind kind, const std::string& name) {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
    auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle, "NvGetServerClassId"));
    GUID clsid{};
    if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return false;
    auto key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(kind) + "\\" + nv::guidToString(clsid));
    key.writeString("", name);
    key.writeDword("RequiredCoreVersion", nv::CoreVersion);
    return true;
}

// Errors and warnings go to standard error; questions get one fixed answer.
class QuietBoxes final : public nv::IMessageBoxes {
public:
    explicit QuietBoxes(nv::TConfirmResult answer = nv::TConfirmResult::No) : answer_(answer) {}
    void Error(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void Warning(const std::string& text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
    void Information(const std::string&) override {}
    void Message(const std::string&) override {}
    nv::TConfirmResult Confirm(const std::string&, bool) override { return answer_; }

private:
    nv::TConfirmResult answer_;
};

// The middle value; -1 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace nvbench
