// What the system plug-ins' tests share: a copy of a fixture tree that
// NV_SYSTEM_ROOT points at, and a plug-in registered in a test registry,
// created by class identifier and started on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>

#include "CpuInfoTestSupport.h"  // Poll, PollAnswer, LastErrorOf
#include "ManualClock.h"
#include "ServerModule.h"
#include "TempDir.h"

namespace nvtest {

inline constexpr GUID kMemoryClsid{0xFC9A9A6C, 0xC45D, 0x4C44, {0x9E, 0xFE, 0xB4, 0x02, 0x46, 0x2F, 0xFB, 0xE5}};
inline constexpr GUID kNetworkClsid{0x78324429, 0x22FE, 0x4AEF, {0xAA, 0x63, 0x9A, 0x49, 0xEF, 0x83, 0x8C, 0x50}};
inline constexpr GUID kClockClsid{0xC219BAC1, 0x43B5, 0x43CC, {0xAB, 0xAD, 0x55, 0x7C, 0x7E, 0x61, 0x80, 0xC7}};

// NV_SYSTEM_ROOT for the object's lifetime: a copy of the fixture tree
// tests/fixtures/system/<fixture> that the test may change, an empty tree
// for "", or the live system for Live(). Restores the old setting.
class SystemRoot {
public:
    explicit SystemRoot(const std::string& fixture);
    static SystemRoot Live() { return SystemRoot(); }
    ~SystemRoot();
    SystemRoot(SystemRoot&& other) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    // Writes (creating folders) or removes a file or folder of the tree.
    void Write(const std::string& relative, const std::string& text) const;
    void Remove(const std::string& relative) const;
    // Copies a folder of the original fixture back into the tree.
    void Restore(const std::string& fixture, const std::string& relative) const;

private:
    SystemRoot();
    void Point(const std::string& value);

    TempDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

std::filesystem::path SystemFixture(const std::string& name);

// A started plug-in of a module in the bin folder, on the manual clock.
// Create it after the SystemRoot: Init fixes the root.
class StartedPlugIn {
public:
    StartedPlugIn(const char* file, const GUID& clsid);
    ~StartedPlugIn();
    INV2GenPlug* operator->() const { return plug_.get(); }
    INV2GenPlug* get() const { return plug_.get(); }

    PollAnswer Poll(int32_t sensor, const char* params = "") const { return nvtest::Poll(plug_.get(), sensor, params); }
    // The number a poll answers (failing the test when it is not a number).
    double Number(int32_t sensor, const char* params = "") const;
    // The text a poll answers (failing the test when it is not a text).
    std::string Text(int32_t sensor, const char* params = "") const;
    std::string LastError() const { return LastErrorOf(plug_.get()); }
    // The editor kind and choices a fresh object (as the editor makes one) gives.
    std::pair<int, std::string> Editor(int32_t sensor, const char* param) const;
    // One pass of the host later.
    void NextPass(uint64_t ms = 1000) { clock.advance(ms); }

    ManualClock clock;

private:
    GUID clsid_;
    RegisteredServer server_;
    nv::ComPtr<INV2GenPlug> plug_;
};

}  // namespace nvtest
