// The stand-in object of a visual plug-in that is not installed.
#pragma once

#include <string>

#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>

namespace nv::detail {

// A version-1 visual plug-in object named `name` that takes every call and
// draws nothing.
ComPtr<INV2VisPlug> MakePlaceholderVisPlug(const std::string& name);

}  // namespace nv::detail
