/*
 * Adds sensors beneath parameter nodes as one undoable step, and tests whether a node belongs to a
 * tree. The single-parameter form forwards to the list form. The list form's edit records every
 * sensor it makes, even one whose setup throws, and it selects and returns the first sensor made.
 */
#include "nvcommands/SensorCommands.hpp"

#include "nvcommands/EditorCommands.hpp"

namespace nv {

TEdSensorNode* AddSensorToParameter(TEditorCommands& commands, TEdParameterNode& parameter,
                                    const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                    const std::string& update) {
    return AddSensorToParameters(commands, {&parameter}, pluginName, sensorName, dedicated, update);
}

TEdSensorNode* AddSensorToParameters(TEditorCommands& commands, const std::vector<TEdParameterNode*>& parameters,
                                     const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                     const std::string& update) {
    TDocumentEdit edit(commands.History(), "Add Sensor");
    TEdSensorNode* first = nullptr;
    // Sensors are made in list order, so the first parameter's sensor is the one selected and
    // returned.
    for (TEdParameterNode* parameter : parameters) {
        auto* sensor = static_cast<TEdSensorNode*>(parameter->AddChild(ntSensor));
        try {
            sensor->SetupNew(pluginName, sensorName, std::string(), dedicated, update);
        } catch (...) {
            // A plug-in may fail on its first value: the sensor is there all
            // the same, and its step must know it.
            edit.Inserted(*sensor);
            throw;
        }
        edit.Inserted(*sensor);
        if (!first) first = sensor;
    }
    // An empty parameter list makes no sensor, so nothing is selected and null is returned.
    if (first) commands.Session().Selection().Select(*first);
    return first;
}

bool NodeInTree(const TEdRawNode& root, const TEdRawNode* node) {
    if (!node) return false;
    // Matches by address, not by content, searching the subtree depth first; a null node is never
    // found.
    if (&root == node) return true;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (NodeInTree(*root.GetChild(i), node)) return true;
    return false;
}

}  // namespace nv
