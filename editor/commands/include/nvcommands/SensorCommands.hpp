// Sensors whose value feeds a parameter: the add-sensor dialog's result when
// a general plug-in was dropped onto a parameter row of the inspector.
#pragma once

#include <string>
#include <vector>

#include <nvdoc/Nodes.h>

namespace nv {

class TEditorCommands;

// A new sensor as a child of the parameter node, made live and selected
// alone; one undo step.
TEdSensorNode* AddSensorToParameter(TEditorCommands& commands, TEdParameterNode& parameter,
                                    const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                    const std::string& update);
// The same for several parameters in one undo step; the first new sensor
// is selected and answered (null when the list is empty).
TEdSensorNode* AddSensorToParameters(TEditorCommands& commands, const std::vector<TEdParameterNode*>& parameters,
                                     const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                     const std::string& update);

// True when node is one of the nodes of the tree under root (found by
// address): a window that keeps a node between two user actions checks it
// is still there before it uses it.
bool NodeInTree(const TEdRawNode& root, const TEdRawNode* node);

}  // namespace nv
