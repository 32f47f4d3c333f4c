/*
 * Lists the plug-ins named by visual objects and sensors whose class identifier equals GUID{},
 * counting the repeats of each name. FindMissingPlugIns walks the node tree with an explicit
 * stack, and Count merges entries of the same kind and name.
 */
#include "nvsession/MissingPlugIns.hpp"

namespace nv {

namespace {

void Count(std::vector<TMissingPlugIn>& list, const std::string& name, TPlugInKind kind) {
    // Names match ignoring ASCII case, so the first spelling seen is kept and later variants only
    // raise its count.
    for (TMissingPlugIn& m : list)
        if (m.Kind == kind && SameTextAscii(m.Name, name)) {
            ++m.Count;
            return;
        }
    list.push_back({name, kind, 1});
}

}  // namespace

std::vector<TMissingPlugIn> FindMissingPlugIns(const TEdRawNode& root) {
    std::vector<TMissingPlugIn> visuals, generals;
    std::vector<const TEdRawNode*> stack{&root};
    while (!stack.empty()) {
        const TEdRawNode* node = stack.back();
        stack.pop_back();
        if (node->NodeType() == ntVisual) {
            const auto& visual = static_cast<const TEdVisualNode&>(*node);
            if (visual.FClassID == GUID{}) Count(visuals, visual.FPluginName, TPlugInKind::Visual);
        } else if (node->NodeType() == ntSensor) {
            const auto& sensor = static_cast<const TEdSensorNode&>(*node);
            if (sensor.FClassID == GUID{}) Count(generals, sensor.FPluginName, TPlugInKind::General);
        }
        // Children are pushed from last to first, so the first child is popped next and nodes are
        // visited in pre-order.
        for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
    }
    // Visual entries come first, then general ones, each in first-seen order.
    visuals.insert(visuals.end(), generals.begin(), generals.end());
    return visuals;
}

}  // namespace nv
