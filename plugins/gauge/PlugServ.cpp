// Server module of NV2Vis_Gauge: the library's one class and its identity in
// the registry.
#include <nv2/PlugInFrame.h>

#include "Gauge.h"

NV_PLUGIN_SERVER(gauge::TGauge, "{70454D8A-D1E0-4EB1-9FB2-E9295F518028}", "Gauge", "Gauge Plugin For NV2",
                 "NV2Vis_Gauge");
