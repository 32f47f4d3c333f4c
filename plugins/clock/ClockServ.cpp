// Server module of NV2Gen_Clock: the library's one class and its identity.
#include <nv2/PlugInFrame.h>

#include "Clock.h"

NV_PLUGIN_SERVER(clockplug::TClock, "{C219BAC1-43B5-43CC-ABAD-557C7E6180C7}", "NV2GEN_Clock",
                 "NV2 General Plugin - Clock", "NV2Gen_Clock");
