// What a document names that is not installed: the visual plug-ins its
// placeholders stand for and the general plug-ins of sensors that poll
// nothing.
#pragma once

#include <string>
#include <vector>

#include <nvdoc/Nodes.h>
#include <nvplugins/PlugInRegistry.h>

namespace nv {

struct TMissingPlugIn {
    std::string Name;  // as the first object names it
    TPlugInKind Kind = TPlugInKind::Visual;
    int Count = 0;     // visual objects, or sensors
};

// Each missing plug-in once (names compared ignoring case), visual ones
// first, each kind in the order of first use. A visual or sensor counts as
// missing its plug-in when the plug-in list found no class for its name
// (an all-zero class identifier): meaningful for a document read with the
// plug-in lists, as the session reads them.
std::vector<TMissingPlugIn> FindMissingPlugIns(const TEdRawNode& root);

}  // namespace nv
