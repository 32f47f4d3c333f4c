// The folder every system plug-in reads its sources below. Tests point it at
// a fixture tree (small copies of /proc and /sys) with NV_SYSTEM_ROOT.
#pragma once

#include <string>
#include <string_view>

namespace nvsys {

inline constexpr const char* kSystemRootVariable = "NV_SYSTEM_ROOT";

// $NV_SYSTEM_ROOT without a trailing "/", or "" for the live system (so a
// source path is simply appended). An unset or empty variable, or "/", means
// the live system.
std::string SystemRoot();

// True when root is the live system's.
inline bool IsLiveRoot(std::string_view root) { return root.empty(); }

// root + systemPath ("/proc/meminfo"); systemPath must start with "/".
std::string UnderRoot(std::string_view root, std::string_view systemPath);

}  // namespace nvsys
