// What the editor-support lists are built from: the loaded plug-ins' own
// parameter descriptions and value editors, as plain data. The plug-in hosts
// fill these (see HostAdapters.hpp); tests write them by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nv2/NV2PlugInTypes.h>

namespace nv {

// A plug-in's answers about the value editors of its parameters.
struct TValueEditorAnswers {
    bool Available = false;          // the plug-in offers editor support
    std::vector<TESGen> Editors;     // one per described parameter

    // The first answer for the name ignoring case; free text without one.
    TESGen Lookup(const std::string& paramName) const;
};

struct TVisPluginDescription {
    std::string PluginName;
    uint16_t PluginVersion = 0;
    int InterfaceVersion = 1;
    std::vector<TExInfo> Parameters;  // default parameters first, then optional ones
    TValueEditorAnswers EditorSupport;
};

struct TGenPluginDescription {
    std::string PluginName;
    uint16_t PluginVersion = 0;
    std::vector<std::string> SensorNames;                // the plug-in's sensors in order
    std::vector<std::vector<TExInfo>> SensorParameters;  // per sensor; may stop short
    std::vector<TValueEditorAnswers> SensorEditorSupport;  // per sensor; may stop short
};

}  // namespace nv
