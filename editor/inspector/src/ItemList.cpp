/*
 * Fills the object inspector's rows for the current selection. Each row pairs a name and its text
 * value with the document nodes it edits, plus the editor support that decides how it is edited.
 * LoadNode dispatches on node type to loaders that add fixed rows and then parameter rows, whose
 * support comes from the visual, general or form tables. LoadNodes keeps only the parameters
 * common to a multiple selection of forms and visuals. Errors go to the message-box interface when
 * one was given, otherwise to the node's context. TOIContentList gathers the content children of a
 * form or visual node.
 */
#include "nvinspector/ItemList.hpp"

#include <nv2/NV2PlugInTypes.h>

namespace nv {
namespace {

// A null node counts as neither a form nor a visual.
bool IsFormOrVisual(const TEdRawNode* node) {
    return node && (node->NodeType() == ntForm || node->NodeType() == ntVisual);
}

// Gives null for a null node or for node types without a parameter block, such as text nodes.
TEdParameterBlockNode* ParametersOf(TEdRawNode* node) {
    if (auto* form = dynamic_cast<TEdFormNode*>(node)) return form->GetParameters();
    if (auto* visual = dynamic_cast<TEdVisualNode*>(node)) return visual->GetParameters();
    if (auto* sensor = dynamic_cast<TEdSensorNode*>(node)) return sensor->GetParameters();
    return nullptr;
}

TEdContentNode* ContentOf(TEdRawNode* node) {
    if (auto* form = dynamic_cast<TEdFormNode*>(node)) return form->GetContent();
    if (auto* visual = dynamic_cast<TEdVisualNode*>(node)) return visual->GetContent();
    return nullptr;
}

// Fixed rows never accept a sensor.
TVisPlugEditorSupport FixedSupport(const char* name, const char* defaultValue, const char* description,
                                   bool required, uint8_t kind, const char* data) {
    return {name, defaultValue, description, required, kind, data, false};
}

}  // namespace

bool IsPlugInMissing(const TEdVisualNode& visual) { return visual.FClassID == GUID{}; }
bool IsPlugInMissing(const TEdSensorNode& sensor) { return sensor.FClassID == GUID{}; }

TOIItemList::TOIItemList(const TVisEditorSupportList& visual, const TGenEditorSupportList& general,
                         const TFormEditorSupportList& form, IMessageBoxes* messages)
    : visual_(visual), general_(general), form_(form), messages_(messages) {}

// Both loaders call this first, so rows from two selections never mix.
void TOIItemList::Clear() {
    items_.clear();
    Caption.clear();
}

TOIItem TOIItemList::Get(int index) const {
    if (index < 0 || index >= Count())
        throw EOutOfBounds("Inspector item index " + std::to_string(index) + " is out of bounds");
    return items_[size_t(index)];
}

void TOIItemList::Put(int index, const TOIItem& item) {
    if (index < 0 || index >= Count())
        throw EOutOfBounds("Inspector item index " + std::to_string(index) + " is out of bounds");
    items_[size_t(index)] = item;
}

// Returns the first row whose name matches ignoring case, or a default-constructed row.
TOIItem TOIItemList::Find(const std::string& name) const {
    for (const auto& item : items_)
        if (SameTextAscii(item.Name, name)) return item;
    return TOIItem{};
}

// The message-box interface takes precedence over the node's own context.
void TOIItemList::ShowError(TEdRawNode& node, const std::string& text) const {
    if (messages_)
        messages_->Error(text);
    else
        node.Context().ShowError(text);
}

template <typename Lookup>
void TOIItemList::AddParameterRows(TEdParameterBlockNode* block, Lookup lookup, bool sensorRowsTakeEntry) {
    if (!block) return;
    for (int i = 0; i < block->ChildCount(); ++i) {
        auto* parameter = dynamic_cast<TEdParameterNode*>(block->GetChild(i));
        if (!parameter) continue;
        TOIItem item;
        item.Name = parameter->FName;
        if (parameter->ChildCount() > 0) {
            // Fed by a sensor: the row holds the sensor, not the parameter.
            item.Value = kSensorValueText;
            item.Nodes = {parameter->GetChild(0)};
            if (sensorRowsTakeEntry) item.Support = lookup(item.Name);
            // Every sensor-fed row accepts a sensor, whatever the lookup said.
            item.Support.AcceptsSensor = true;
        } else {
            item.Value = parameter->FValue;
            item.Nodes = {parameter};
            item.Support = lookup(item.Name);
        }
        items_.push_back(std::move(item));
    }
}

// The Name row edits the form node itself and shows FFormName, while the caption comes from FName.
void TOIItemList::LoadForm(TEdFormNode& form) {
    Caption = form.FName;
    TOIItem name;
    name.Name = "Name";
    name.Value = form.FFormName;
    name.Nodes = {&form};
    name.Support = form_.Find("Name");
    name.Support.AcceptsSensor = false;
    items_.push_back(std::move(name));
    // Form parameters that feed from a sensor get no form-table support, because
    // sensorRowsTakeEntry is false.
    AddParameterRows(form.GetParameters(), [this](const std::string& n) { return form_.Find(n); }, false);
}

void TOIItemList::LoadVisual(TEdVisualNode& visual) {
    Caption = visual.FPluginName;
    const int index = visual_.IndexOfPlugin(visual.FPluginName);
    if (index < 0 && IsPlugInMissing(visual)) {
        // Nothing describes a plug-in that is not installed: its parameters
        // are plain text, kept as they were read.
        AddParameterRows(visual.GetParameters(), [](const std::string&) { return NotFoundSupport(); }, false);
        return;
    }
    // The plug-in is known to the document but absent from the support list. The caption is set
    // but no rows are added.
    if (index < 0) {
        ShowError(visual,
                  "Unable to locate plugin name in the Editor Support list\r\nLocation: TOIItemList.LoadVisualNode");
        return;
    }
    const TVisPlugEditorSupportList& list = visual_.Items(index);
    AddParameterRows(visual.GetParameters(), [&list](const std::string& n) { return list.Find(n); }, false);
}

void TOIItemList::LoadSensor(TEdSensorNode& sensor) {
    Caption = sensor.FPluginName + "." + sensor.FSensorName;
    // The caption doubles as the lookup key, and FindSensor splits it at its first dot.
    const TSensorParamEditorSupportList* list = general_.FindSensorList(Caption);
    // The sensor's plug-in is found but the sensor is not in the support list. An error is shown
    // and the list stays empty apart from the caption.
    if (!list && !IsPlugInMissing(sensor)) {
        ShowError(sensor,
                  "Unable to locate plugin name in the Editor Support list\r\nLocation: TOIItemList.LoadSensorNode");
        return;
    }
    // These three fixed rows come before the parameter rows, whether or not the plug-in is
    // installed.
    items_.push_back({"Update", sensor.FUpdate, {&sensor},
                      FixedSupport("Update", "1", "Allows you to set the polling value for the sensor.", true,
                                   vekFreeText, "")});
    items_.push_back(
        {"Dedicated", sensor.FDedicated ? "Yes" : "No", {&sensor},
         FixedSupport("Dedicated", "No",
                      "Will run the sensor on a dedicated thread, doesn't work with advanced update strings.", true,
                      vekPickList, "No|Yes")});
    items_.push_back({"ID", sensor.FID, {&sensor},
                      FixedSupport("ID", "", "Allows you to assign an ID to the sensor for linked creation later.",
                                   false, vekFreeText, "")});
    // A sensor of a plug-in that is not installed keeps its parameters as
    // plain text.
    AddParameterRows(sensor.GetParameters(),
                     [list](const std::string& n) { return list ? list->Find(n) : NotFoundSupport(); }, true);
}

void TOIItemList::LoadText(TEdTextNode& text) {
    items_.push_back({"Text", text.FText, {&text},
                      FixedSupport("Text", "", "Choose the output text to appear on screen", true, vekFreeText, "")});
}

// Unknown node types, and casts that fail, leave the list empty with an empty caption.
void TOIItemList::LoadNode(TEdRawNode* node) {
    Clear();
    if (!node) return;
    switch (node->NodeType()) {
        case ntForm:
            if (auto* form = dynamic_cast<TEdFormNode*>(node)) LoadForm(*form);
            break;
        case ntVisual:
            if (auto* visual = dynamic_cast<TEdVisualNode*>(node)) LoadVisual(*visual);
            break;
        case ntSensor:
            if (auto* sensor = dynamic_cast<TEdSensorNode*>(node)) LoadSensor(*sensor);
            break;
        case ntText:
            if (auto* text = dynamic_cast<TEdTextNode*>(node)) LoadText(*text);
            break;
        default: break;
    }
}

void TOIItemList::LoadNodes(const std::vector<TEdRawNode*>& nodes) {
    Clear();
    if (nodes.empty()) return;
    for (TEdRawNode* node : nodes) {
        // Any node that is not a form or visual, including null, aborts with the list left empty.
        // For a null node with no message-box interface, no message is shown.
        if (!IsFormOrVisual(node)) {
            const std::string text = "Location: TOIItemList.LoadNodes\r\nUnknown Node has been selected for multiple selection.";
            if (messages_)
                messages_->Error(text);
            else if (node)
                node->Context().ShowError(text);
            return;
        }
    }

    // The first node's parameters, in its order, are the candidates; the
    // parameter children are read directly so that a value holding "|" or
    // "=" cannot make up names.
    TEdRawNode* first = nodes.front();
    // When the first node has no parameter block, only the caption is set.
    TEdParameterBlockNode* firstBlock = ParametersOf(first);
    if (!firstBlock) {
        Caption = kMultipleObjectsCaption;
        return;
    }
    // Support comes from the first node's plug-in alone, even when other selected visuals use
    // other plug-ins.
    const TVisPlugEditorSupportList* plugin = nullptr;
    if (auto* visual = dynamic_cast<TEdVisualNode*>(first)) {
        const int index = visual_.IndexOfPlugin(visual->FPluginName);
        if (index >= 0) plugin = &visual_.Items(index);
    }

    for (int i = 0; i < firstBlock->ChildCount(); ++i) {
        auto* parameter = dynamic_cast<TEdParameterNode*>(firstBlock->GetChild(i));
        if (!parameter) continue;
        const std::string& name = parameter->FName;
        bool everywhere = true;
        // A parameter is kept only if every other selected node's block has it, checked with
        // FindParameter.
        for (size_t n = 1; n < nodes.size() && everywhere; ++n) {
            TEdParameterBlockNode* block = ParametersOf(nodes[n]);
            everywhere = block && block->FindParameter(name);
        }
        if (!everywhere) continue;

        TOIItem item;
        // Nodes holds one slot per selected node, and slot n corresponds to nodes[n].
        item.Nodes.assign(nodes.size(), nullptr);
        if (parameter->ChildCount() == 0) {
            item.Name = parameter->FName;
            item.Value = parameter->FValue;
            item.Nodes[0] = parameter;
            if (first->NodeType() == ntForm)
                item.Support = form_.Find(name);
            else
                item.Support = plugin ? plugin->Find(name) : NotFoundSupport();
        }
        // Rows for a multiple selection never accept a sensor.
        item.Support.AcceptsSensor = false;
        // The check above guarantees each block exists and has the parameter, so these lookups
        // find it.
        for (size_t n = 1; n < nodes.size(); ++n) item.Nodes[n] = ParametersOf(nodes[n])->FindParameter(name);
        items_.push_back(std::move(item));
    }
    Caption = kMultipleObjectsCaption;
}

// Replaces the previous contents. Only form and visual nodes have content, and the children keep
// their order.
void TOIContentList::Load(TEdRawNode* node) {
    nodes_.clear();
    TEdContentNode* content = ContentOf(node);
    if (!content) return;
    for (int i = 0; i < content->ChildCount(); ++i) nodes_.push_back(content->GetChild(i));
}

// Out-of-range indices give nullptr here instead of throwing as the other accessors do.
TEdRawNode* TOIContentList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return nodes_[size_t(index)];
}

}  // namespace nv
