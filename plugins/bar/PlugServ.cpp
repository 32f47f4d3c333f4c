// Server module of NV2Vis_Bar: the library's one class and its identity in
// the registry.
#include <nv2/PlugInFrame.h>

#include "Bar.h"

NV_PLUGIN_SERVER(bar::TBar, "{596E7AA9-588D-4CAA-86D5-6794D040AE00}", "Bar", "Bar Plugin For NV2", "NV2Vis_Bar");
