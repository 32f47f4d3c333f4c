// Server module of NV2Gen_Memory: the library's one class and its identity.
#include <nv2/PlugInFrame.h>

#include "Memory.h"

NV_PLUGIN_SERVER(memory::TMemory, "{FC9A9A6C-C45D-4C44-9EFE-B402462FFBE5}", "NV2GEN_Memory",
                 "NV2 General Plugin - Memory", "NV2Gen_Memory");
