// Helpers of the plug-in host tests: the test servers' control exports, the
// per-user plug-in lists written by hand, and a message sink that records.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplugins/MessageSink.h>
#include <nvplugins/PlugInRegistry.h>

#include "TempDir.h"

namespace hosttest {

// One test server library (tests/plugins/servers), loaded for control.
class TestServer {
public:
    explicit TestServer(const std::string& module) : path_((nvtest::testModulesDir() / (module + ".so")).string()) {
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error("cannot load " + path_ + ": " + dlerror());
        set_ = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(handle_, "NvTestSet"));
        log_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "NvTestLog"));
        reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "NvTestReset"));
        Reset();
    }
    ~TestServer() {
        if (handle_) dlclose(handle_);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    GUID Clsid() const {
        auto fn = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle_, "NvGetServerClassId"));
        GUID g{};
        if (fn) fn(&g);
        return g;
    }
    std::string ClsidText() const { return nv::guidToString(Clsid()); }
    // Self-registration into the test's registry (HKEY_CLASSES_ROOT).
    void Register() const {
        auto fn = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
        ASSERT_TRUE(fn);
        ASSERT_EQ(fn(), S_OK);
    }
    void Set(const std::string& key, const std::string& value = "") const {
        if (set_) set_(key.c_str(), value.c_str());
    }
    void Reset() const {
        if (reset_) reset_();
    }
    // The calls the server received since the last Reset, one per entry.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::istringstream in(log_ ? log_() : "");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int CountOf(const std::string& call) const {
        int n = 0;
        for (const auto& line : Log()) n += line == call;
        return n;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
    void (*set_)(const char*, const char*) = nullptr;
    const char* (*log_)() = nullptr;
    void (*reset_)() = nullptr;
};

// Writes an entry of the kind's per-user plug-in list.
inline void Certify(nv::TPlugInKind kind, const std::string& subKey, const std::string& name, uint32_t required) {
    auto key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(kind) + "\\" + subKey);
    ASSERT_TRUE(key.valid());
    key.writeString("", name);
    key.writeDword("RequiredCoreVersion", required);
}

class RecordingSink final : public nv::IMessageSink {
public:
    void Warning(const std::string& text) override { Warnings.push_back(text); }
    void Error(const std::string& text) override { Errors.push_back(text); }
    void Information(const std::string& text) override { Informations.push_back(text); }
    std::vector<std::string> Warnings, Errors, Informations;
};

// The message of the exception `call` raises, checking its type.
template <typename E, typename Call>
std::string MessageOf(Call&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

}  // namespace hosttest
