// Server module of NV2Vis_Graph: the library's one class and its identity in
// the registry. The library carries no type library and no version record.
#include <nv2/PlugInFrame.h>

#include "Graph.h"

NV_PLUGIN_SERVER(graph::TGraph, "{06F41C22-D432-4328-9999-E224502C30A4}", "Graph", "Graph Plugin For NV2",
                 "NV2Vis_Graph");
