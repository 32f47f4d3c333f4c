// Plug-in descriptions shaped like the delivered graph and CPU plug-ins.
#pragma once

#include <nvinspector/EditorSupportLists.hpp>

namespace nvtest {

// Each parameter's last field is 0 for a required parameter and 1 for an optional one. Passing
// false leaves the editor answers unset.
inline nv::TVisPluginDescription GraphPlugin(bool withEditorSupport = true) {
    nv::TVisPluginDescription d;
    d.PluginName = "Graph";
    d.PluginVersion = 3;
    d.InterfaceVersion = 4;
    d.Parameters = {
        {"Length", "100", "Number of values kept", 0},
        {"Max", "100", "Top of the scale", 0},
        {"Background", "clBlack", "Background colour", 0},
        {"Border", "clGray", "Border colour", 0},
        {"Color", "clLime", "Line colour", 0},
        {"Avg", "clYellow", "Average line colour", 0},
        {"Secondary", "NONE", "Second line", 1},
    };
    if (withEditorSupport) {
        d.EditorSupport.Available = true;
        // "background" and "SECONDARY" differ in case from the parameter names. The tests rely on
        // this to check that matching ignores case.
        d.EditorSupport.Editors = {
            {"Length", 0, ""}, {"Max", 0, ""},     {"background", 3, ""},
            {"Border", 3, ""}, {"Color", 3, ""},   {"Avg", 3, ""},
            {"SECONDARY", 1, "NONE|AVERAGE|EXTRA"},
        };
    }
    return d;
}

// Text has no editor answers, so every parameter stays free text, and PluginVersion is left unset.
inline nv::TVisPluginDescription TextPlugin() {
    nv::TVisPluginDescription d;
    d.PluginName = "Text";
    d.InterfaceVersion = 1;
    d.Parameters = {{"Font", "Arial,10,0000", "Font of the text", 0}, {"Align", "", "Alignment", 1}};
    return d;
}

inline nv::TGenPluginDescription CpuPlugin() {
    nv::TGenPluginDescription d;
    d.PluginName = "CPU Info";
    d.PluginVersion = 2;
    // The last sensor name contains a dot of its own, so FindSensor must still resolve "CPU
    // Info.C:.Free".
    d.SensorNames = {"Percent Usage", "Processes", "Threads", "C:.Free"};
    d.SensorParameters = {
        {{"Decimal", "0", "Decimal places", 0}, {"ProcessorNumber", "All", "Which processor", 0}},
        {},
        {{"Decimal", "", "Decimal places", 1}},
        {{"Unit", "MB", "Unit", 0}},
    };
    nv::TValueEditorAnswers sensor0;
    sensor0.Available = true;
    sensor0.Editors = {{"Decimal", 0, ""}, {"processornumber", 1, "All|0|1"}};
    // Only sensor 0 has editor answers. "processornumber" is lower case, and sensors 1 to 3 are
    // left without editors.
    d.SensorEditorSupport = {sensor0};
    return d;
}

// One sensor with one required parameter and no editor answers.
inline nv::TGenPluginDescription DiskPlugin() {
    nv::TGenPluginDescription d;
    d.PluginName = "Disk";
    d.SensorNames = {"Free"};
    d.SensorParameters = {{{"Drive", "C", "Drive letter", 0}}};
    return d;
}

}  // namespace nvtest
