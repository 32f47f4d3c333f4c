#include "nvcommands/SensorCommands.hpp"

#include "nvcommands/EditorCommands.hpp"

namespace nv {

TEdSensorNode* AddSensorToParameter(TEditorCommands& commands, TEdParameterNode& parameter,
                                    const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                    const std::string& update) {
    TDocumentEdit edit(commands.History(), "Add Sensor");
    auto* sensor = static_cast<TEdSensorNode*>(parameter.AddChild(ntSensor));
    sensor->SetupNew(pluginName, sensorName, std::string(), dedicated, update);
    commands.Session().Selection().Select(*sensor);
    edit.Inserted(*sensor);
    return sensor;
}

bool NodeInTree(const TEdRawNode& root, const TEdRawNode* node) {
    if (!node) return false;
    if (&root == node) return true;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (NodeInTree(*root.GetChild(i), node)) return true;
    return false;
}

}  // namespace nv
