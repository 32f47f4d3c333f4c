// Server module of NV2Gen_Prometheus: the library's one class and its
// identity in the registry.
#include <nv2/PlugInFrame.h>

#include "Prometheus.h"

NV_PLUGIN_SERVER(prometheus::TNV2GEN_Prometheus, "{E5A5EBC0-E48D-44FB-BEE1-ACA311D542B9}", "NV2GEN_Prometheus",
                 "NV2 General Plugin - Prometheus", "NV2Gen_Prometheus");
