// Server module of NV2Gen_Storage: the library's one class and its identity
// in the registry.
#include <nv2/PlugInFrame.h>

#include "Storage.h"

NV_PLUGIN_SERVER(storage::TNV2GEN_Storage, "{CC6886C0-D85D-489A-809F-A222C9A619A3}", "NV2GEN_Storage",
                 "NV2 General Plugin - Storage", "NV2Gen_Storage");
