// Server module of NV2Gen_Hardware: the library's one class and its identity
// in the registry.
#include <nv2/PlugInFrame.h>

#include "Hardware.h"

NV_PLUGIN_SERVER(hardware::TNV2GEN_Hardware, "{DB60E7A4-6367-4B87-8939-4B5AB7842FD6}", "NV2GEN_Hardware",
                 "NV2 General Plugin - Hardware", "NV2Gen_Hardware");
