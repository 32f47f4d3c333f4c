// The storage plug-in started over a fixture tree, and its sensor numbers.
#pragma once

#include <filesystem>
#include <string>

#include "SystemPlugInTest.h"

namespace nvtest {

inline constexpr GUID kStorageClsid{0xCC6886C0, 0xD85D, 0x489A, {0x80, 0x9F, 0xA2, 0x22, 0xC9, 0xA6, 0x19, 0xA3}};
inline constexpr const char* kStorageFile = "NV2Gen_Storage.so";

enum StorageSensor : int32_t { Used, Free, Total, PercentUsed, ReadRate, WriteRate, BusyPercent, Label };

// Copies the tree storage/<machine> into root, keeping its links as links
// (the disk labels are links to devices the tree does not hold).
inline void CopyTree(const std::string& machine, const SystemRoot& root) {
    namespace fs = std::filesystem;
    fs::copy(SystemFixture("storage/" + machine), root.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace nvtest
