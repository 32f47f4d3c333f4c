// Repairing a layout whose plug-ins are not all installed: every visual of a
// missing visual plug-in, or every sensor of a missing general plug-in,
// replaced by one of an installed plug-in, in one undo step.
#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvpanels/PanelSelection.hpp>

#include "nvcommands/EditorCommands.hpp"

namespace nv {

namespace {

// The objects that stand for the missing plug-in `name`: visuals (or
// sensors) whose plug-in list found no class. Their own descendants are left
// out: they are read anew with the replacement that holds them.
std::vector<TEdRawNode*> StandIns(TEdRawNode& root, TNodeType kind, const std::string& name) {
    std::vector<TEdRawNode*> found;
    std::vector<TEdRawNode*> stack{&root};
    while (!stack.empty()) {
        TEdRawNode* node = stack.back();
        stack.pop_back();
        bool matches = false;
        if (node->NodeType() == kind && kind == ntVisual) {
            const auto* visual = static_cast<const TEdVisualNode*>(node);
            matches = visual->FClassID == GUID{} && SameTextAscii(visual->FPluginName, name);
        } else if (node->NodeType() == kind && kind == ntSensor) {
            const auto* sensor = static_cast<const TEdSensorNode*>(node);
            matches = sensor->FClassID == GUID{} && SameTextAscii(sensor->FPluginName, name);
        }
        if (matches) {
            found.push_back(node);
            continue;
        }
        for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
    }
    return found;
}

// The NML of the node's children, wrapped for LoadFragment.
std::string ChildrenFragment(const TEdRawNode& node) {
    std::string text = "<nml>";
    for (int i = 0; i < node.ChildCount(); ++i) text += node.GetChild(i)->GetXML();
    return text + "</nml>";
}

// Every parameter of `fresh` that `old` has under the same name (ignoring
// case) takes the old one's value, or its sensor when a sensor feeds it.
void KeepSameNamedParameters(const TEdParameterBlockNode* old, TEdParameterBlockNode* fresh) {
    if (!old || !fresh) return;
    for (int i = 0; i < fresh->ChildCount(); ++i) {
        TEdRawNode* child = fresh->GetChild(i);
        if (child->NodeType() != ntParameter) continue;
        auto* p = static_cast<TEdParameterNode*>(child);
        const TEdParameterNode* before = old->FindParameter(p->FName);
        if (!before) continue;
        p->FValue = before->FValue;
        if (before->ChildCount() > 0) LoadFragment(*p, ChildrenFragment(*before));
    }
}

// A whole number for the new panel's first place; the kept parameters set
// the real one.
int PlaceOf(const TEdParameterBlockNode* block, const char* name) {
    const TEdParameterNode* p = block ? block->FindParameter(name) : nullptr;
    int value = 0;
    if (!p || ParseCoordinate(p->FValue, value) == TCoordinateKind::Invalid) return 0;
    return value;
}

// Puts `fresh`, added last to the parent of `old`, where `old` is, and
// removes `old`; the edit records both.
void TakePlace(TEdRawNode& old, TEdRawNode& fresh, TDocumentEdit& edit) {
    TEdRawNode* parent = old.Parent();
    const int index = old.GetIndex();
    edit.WillRemove(old);
    old.DeleteSelf();
    parent->MoveChild(fresh.GetIndex(), index);
    edit.Inserted(fresh);
}

// Puts a node made by make(old, parent) in the place of every stand-in of
// kind named missing, in one step of history; selects the first. A node
// that cannot be made leaves its stand-in as it was (the half-made one
// goes) and raises. Answers how many were replaced.
template <typename Make>
int ReplaceStandIns(TEditorSession& session, TEditHistory& history, TNodeType kind, const std::string& missing,
                    const Make& make) {
    TEdRootNode* root = session.Tree().Root();
    if (!root) return 0;
    TSelect& selection = session.Selection();
    TDocumentEdit edit(history, "Replace Missing Plug-In");
    selection.Clear();
    int replaced = 0;
    TEdRawNode* first = nullptr;
    // Stand-ins inside a replaced one are read anew with it: another pass
    // finds them.
    for (int before = -1; replaced != before;) {
        before = replaced;
        for (TEdRawNode* old : StandIns(*root, kind, missing)) {
            TEdRawNode* parent = old->Parent();
            if (!parent) continue;
            TEdRawNode* fresh = parent->AddChild(kind);
            try {
                make(*old, *fresh);
            } catch (...) {
                fresh->DeleteSelf();
                throw;
            }
            TakePlace(*old, *fresh, edit);
            if (!first) first = fresh;
            ++replaced;
        }
    }
    if (first) ReselectWithRefresh(&selection, *first);
    return replaced;
}

}  // namespace

int TEditorCommands::ReplaceMissingVisualPlugIn(const std::string& missing, const std::string& installed) {
    GUID classId{};
    if (!session_.VisPlugins().FindGUIDByName(installed, classId)) return 0;
    return ReplaceStandIns(session_, history_, ntVisual, missing, [&](TEdRawNode& oldNode, TEdRawNode& freshNode) {
        auto& old = static_cast<TEdVisualNode&>(oldNode);
        auto& fresh = static_cast<TEdVisualNode&>(freshNode);
        const TEdParameterBlockNode* oldBlock = old.GetParameters();
        fresh.SetupSelf(classId, PlaceOf(oldBlock, "left"), PlaceOf(oldBlock, "top"));
        KeepSameNamedParameters(oldBlock, fresh.GetParameters());
        if (const TEdContentNode* content = old.GetContent()) {
            TEdRawNode* target = fresh.GetContent();
            if (!target) target = fresh.AddChild(ntContent);
            LoadFragment(*target, ChildrenFragment(*content));
        }
        if (fresh.FPanel) fresh.FPanel->ApplyConfig();
    });
}

int TEditorCommands::ReplaceMissingGeneralPlugIn(const std::string& missing, const std::string& installed,
                                                 const std::string& sensor) {
    // The installed plug-in's and sensor's own spelling.
    std::string pluginName, sensorName;
    TGenPlugInList& plugins = session_.GenPlugins();
    for (int i = 0; i < plugins.Count() && pluginName.empty(); ++i) {
        const TGenPlugIn* plugin = plugins.Entry(i);
        if (!plugin || !SameTextAscii(plugin->Name(), installed)) continue;
        for (const TSensor& s : plugin->SensorList())
            if (SameTextAscii(s.Name, sensor)) {
                pluginName = plugin->Name();
                sensorName = s.Name;
                break;
            }
    }
    if (pluginName.empty()) return 0;
    return ReplaceStandIns(session_, history_, ntSensor, missing, [&](TEdRawNode& oldNode, TEdRawNode& freshNode) {
        auto& old = static_cast<TEdSensorNode&>(oldNode);
        auto& fresh = static_cast<TEdSensorNode&>(freshNode);
        fresh.SetupNew(pluginName, sensorName, old.FID, old.FDedicated, old.FUpdate);
        KeepSameNamedParameters(old.GetParameters(), fresh.GetParameters());
        fresh.ApplyParameters();
    });
}

}  // namespace nv
