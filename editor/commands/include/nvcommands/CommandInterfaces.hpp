// What the editing commands reach of the windows, as interfaces the user
// interface implements (and tests fake). Every one is optional.
#pragma once

#include <string>
#include <vector>

#include <nvdoc/Nodes.h>
#include <nvplatform/com.h>

namespace nv {

// The inspector's and the snippet window's side of the selection.
class ISelectionViews {
public:
    virtual ~ISelectionViews() = default;
    // Snippet window: the text of one node, or "not available".
    virtual void ShowNode(TEdRawNode& node) = 0;
    virtual void ShowUnavailable() = 0;
    // Inspector: its content list view on or off, and its two views rebuilt
    // from the item and content lists.
    virtual void SetContentEnabled(bool enabled) = 0;
    virtual void BuildGrid() = 0;
    virtual void BuildContent() = 0;
};

// The tutorial runner, as far as commands report to it: while it waits, a
// command tells it which control started it (a component path such as
// "veMain.actionDelete").
class ICommandNotifier {
public:
    virtual ~ICommandNotifier() = default;
    virtual bool IsWaiting() const = 0;
    virtual void NotifyControl(const std::string& componentPath) = 0;
};

// The add-sensor dialog. visual may be null (the debug menu's call); an
// empty sensor name leaves the choice to the user.
class IAddSensorDialog {
public:
    virtual ~IAddSensorDialog() = default;
    virtual void ExecuteAddSensor(const GUID& classId, TEdVisualNode* visual, const std::string& sensorName,
                                  const std::string& pluginName) = 0;
    // For parameters whose value is to come from a sensor of the plug-in
    // (a general plug-in dropped on an inspector row): each gets one.
    virtual void ExecuteAddSensorToParameters(const GUID& classId, const std::vector<TEdParameterNode*>& parameters) = 0;
};

// The add-to-template dialog.
class IAddTemplateDialog {
public:
    virtual ~IAddTemplateDialog() = default;
    virtual void ExecuteAddTemplate(TEdRawNode& node) = 0;
};

}  // namespace nv
