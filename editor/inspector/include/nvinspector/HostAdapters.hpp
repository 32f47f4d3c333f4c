// Describing loaded plug-ins for the editor-support lists: their parameter
// descriptions and value editors read through the plug-in hosts.
#pragma once

#include <vector>

#include "nvinspector/PluginDescriptions.hpp"

namespace nv {

class TVISPlugIn;
class TVISPlugInList;
class TGenPlugIn;
class TGenPlugInList;

// Parameters of the plug-in's interface version, then its value editors.
TVisPluginDescription DescribeVisualPlugin(const TVISPlugIn& plugin);
std::vector<TVisPluginDescription> DescribeVisualPlugins(const TVISPlugInList& plugins);

// Sensor names, the parameters of every sensor, and each sensor's value editors.
TGenPluginDescription DescribeGeneralPlugin(const TGenPlugIn& plugin);
std::vector<TGenPluginDescription> DescribeGeneralPlugins(const TGenPlugInList& plugins);

}  // namespace nv
