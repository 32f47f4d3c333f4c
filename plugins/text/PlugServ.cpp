// Server module of NV2Vis_Text: the library's one class and its identity in
// the registry.
#include <nv2/PlugInFrame.h>

#include "Text.h"

NV_PLUGIN_SERVER(text::TText, "{5A655642-7756-4C40-B1D9-42336B86DB65}", "Text", "Text Plugin For NV2", "NV2Vis_Text");
