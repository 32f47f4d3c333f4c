// The hardware plug-in started over a fixture tree, and its sensor numbers.
#pragma once

#include <filesystem>
#include <string>

#include "SystemPlugInTest.h"

namespace nvtest {

inline constexpr GUID kHardwareClsid{0xDB60E7A4, 0x6367, 0x4B87, {0x89, 0x39, 0x4B, 0x5A, 0xB7, 0x84, 0x2F, 0xD6}};
inline constexpr const char* kHardwareFile = "NV2Gen_Hardware.so";

enum HardwareSensor : int32_t { Temperature, Fan, Voltage, Power, BatteryPercent, BatteryTimeLeft, BatteryStatus };

// Copies the tree hardware/<machine> into root, keeping its links as links:
// a chip's name comes from where its device link points.
inline void CopyTree(const std::string& machine, const SystemRoot& root) {
    namespace fs = std::filesystem;
    fs::copy(SystemFixture("hardware/" + machine), root.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace nvtest
