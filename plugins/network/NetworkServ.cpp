// Server module of NV2Gen_Network: the library's one class and its identity.
#include <nv2/PlugInFrame.h>

#include "Network.h"

NV_PLUGIN_SERVER(network::TNetwork, "{78324429-22FE-4AEF-AA63-9A49EF838C50}", "NV2GEN_Network",
                 "NV2 General Plugin - Network", "NV2Gen_Network");
