// What other areas of the layer ask of the timers.
#pragma once

#include <nvplatform/nvtypes.h>

namespace nvplatform {

// Kills every timer of a window that goes away.
void killWindowTimers(HWND window);

}  // namespace nvplatform
