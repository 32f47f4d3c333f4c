/*
 * Carries out the object inspector's edits on the selected nodes and records each in the undo
 * history. Parameter changes and added or removed subtrees go through a TDocumentEdit. It
 * snapshots blocks or subtrees before the change and pushes one step when it commits at the end of
 * its scope. Fields held on the node itself (form name, text, sensor update, ID and dedicated
 * flag) and reorderings of content are pushed as single-change steps by PushStep instead. Their
 * undo and redo refuse to run when the node no longer holds what they expect. Rows of the item
 * list name the nodes an edit touches, and plug-in editors are reached through fresh objects of
 * the plug-in class.
 */
#include "nvcommands/InspectorEdits.hpp"

#include <algorithm>
#include <cctype>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Conversions.h>
#include <nvdoc/Errors.h>
#include <nvdoc/NodeTypes.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplugins/NV2GenPlugTypes.h>

#include "FreshObject.h"
#include <nvpanels/PanelSelection.hpp>

#include "nvcommands/DocumentEdit.hpp"

namespace nv {

namespace {

TEdRawNode& Existing(TedNV2Tree& tree, const TNodePath& path) { return ExistingNodeAt(tree, path, "TInspectorEdits"); }

// The parameter descriptions of a visual's plug-in (its name compared
// ignoring case), or null.
const TVisPlugEditorSupportList* VisualSupportOf(const TEdRawNode& visual, const TVisEditorSupportList& list) {
    // The cast assumes a visual node; both callers pass only visual primaries.
    const std::string& plugin = static_cast<const TEdVisualNode&>(visual).FPluginName;
    for (int i = 0; i < list.Count(); ++i)
        if (SameTextAscii(list.Items(i).PluginName, plugin)) return &list.Items(i);
    return nullptr;
}

// One step of a change the document edit does not record itself; the
// selection stays as it is.
void PushStep(TEditHistory& history, std::string caption, std::unique_ptr<TDocumentChange> change) {
    // Selection before and after are the same, so undo and redo leave the selection where it is.
    auto step = std::make_unique<TUndoStep>();
    step->Caption = std::move(caption);
    step->Changes.push_back(std::move(change));
    step->SelectionBefore = SelectionPaths(history.Session().Selection());
    step->SelectionAfter = step->SelectionBefore;
    history.Stack().Push(std::move(step));
    // No Commit runs for such a step, so the modified flag is synced here.
    history.SyncModified();
}

const TOIItem* ItemNamed(const TOIItemList& list, const std::string& key) {
    // Takes the first row whose name matches exactly, case included.
    for (const TOIItem& item : list.Items())
        if (item.Name == key) return &item;
    return nullptr;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (SameTextAscii(name, n)) return true;
    return false;
}

// Only forms and visuals have content; any other node gives null.
TEdContentNode* ContentOf(TEdRawNode* node) {
    if (!node) return nullptr;
    if (node->NodeType() == ntForm) return static_cast<TEdFormNode*>(node)->GetContent();
    if (node->NodeType() == ntVisual) return static_cast<TEdVisualNode*>(node)->GetContent();
    return nullptr;
}

TEdParameterBlockNode* BlockOf(TEdRawNode& node) {
    switch (node.NodeType()) {
    case ntForm: return static_cast<TEdFormNode&>(node).GetParameters();
    case ntVisual: return static_cast<TEdVisualNode&>(node).GetParameters();
    case ntSensor: return static_cast<TEdSensorNode&>(node).GetParameters();
    default: return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------- changes

TNodeFields TNodeFields::Of(const TEdRawNode& node) {
    // Only forms, texts and sensors carry fields. Any other node yields just its kind, so two
    // snapshots of it always compare equal.
    TNodeFields f;
    f.Kind = node.NodeType();
    switch (node.NodeType()) {
    case ntForm: f.Text = static_cast<const TEdFormNode&>(node).FFormName; break;
    case ntText: f.Text = static_cast<const TEdTextNode&>(node).FText; break;
    // For a sensor, Text holds the update value, not a name.
    case ntSensor: {
        const auto& s = static_cast<const TEdSensorNode&>(node);
        f.Text = s.FUpdate;
        f.Id = s.FID;
        f.Dedicated = s.FDedicated;
        break;
    }
    default: break;
    }
    return f;
}

void TNodeFields::ApplyTo(TEdRawNode& node) const {
    switch (node.NodeType()) {
    case ntForm: static_cast<TEdFormNode&>(node).FFormName = Text; break;
    case ntText: {
        auto& text = static_cast<TEdTextNode&>(node);
        text.FText = Text;
        text.RefreshResult();
        // The parent is told so it recombines its children's values with the new text.
        if (TEdRawNode* parent = text.Parent()) parent->ChildChanged(&text);
        break;
    }
    case ntSensor: {
        auto& s = static_cast<TEdSensorNode&>(node);
        s.FUpdate = Text;
        s.FID = Id;
        s.FDedicated = Dedicated;
        // The sensor is told its values changed so it applies them.
        s.ParametersChanged(&s);
        break;
    }
    default: break;
    }
}

namespace {

// The node of a fields change, refused unless it holds the values the change
// expects to find there.
TEdRawNode& FieldsNode(TedNV2Tree& tree, const TNodePath& path, const TNodeFields& expected) {
    TEdRawNode& node = Existing(tree, path);
    // The node must still hold the state the change left. For example, undoing a rename from "A"
    // to "B" needs "B" in the node; if another edit made it "C", EHistoryOutOfStep is thrown
    // instead of overwriting.
    if (!(TNodeFields::Of(node) == expected))
        throw EHistoryOutOfStep("Location: TInspectorEdits\r\nError: The edited node no longer holds the edited values");
    return node;
}

}  // namespace

void TNodeFieldsChange::Undo(TedNV2Tree& tree) { before_.ApplyTo(FieldsNode(tree, node_, after_)); }

void TNodeFieldsChange::Redo(TedNV2Tree& tree) { after_.ApplyTo(FieldsNode(tree, node_, before_)); }

size_t TNodeFieldsChange::Bytes() const {
    // Estimates the change's memory: the object, the path's ints and the string buffers of both
    // snapshots.
    return sizeof(*this) + node_.capacity() * sizeof(int) + before_.Text.capacity() + before_.Id.capacity() +
           after_.Text.capacity() + after_.Id.capacity();
}

void TChildMoveChange::Move(TedNV2Tree& tree, int from, int to) {
    TEdRawNode& parent = Existing(tree, parent_);
    // Both indexes are checked against the current child count, since the tree may have changed
    // since the move was recorded.
    if (from < 0 || to < 0 || from >= parent.ChildCount() || to >= parent.ChildCount())
        throw EHistoryOutOfStep("Location: TInspectorEdits\r\nError: The moved node is gone");
    parent.MoveChild(from, to);
    // The owner combines its children's values in their new order.
    parent.ChildChanged(nullptr);
}

bool IsXmlElementName(const std::string& name) {
    if (name.empty()) return false;
    // A name may start with a letter, "_", ":" or any byte from 0x80 up, which admits UTF-8 text;
    // later characters may also be digits, "-" and ".". For example, "1x" is rejected and "x-1.y"
    // accepted.
    const auto start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; };
    if (!start(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!start(c) && !std::isdigit(c) && c != '-' && c != '.') return false;
    return true;
}

// ---------------------------------------------------------------- storing

TEdRawNode* TInspectorEdits::Primary() const { return Session().Selection().Primary(); }

void TInspectorEdits::Reselect(TEdRawNode& node) { ReselectWithRefresh(&Session().Selection(), node); }

// An unknown key gives an empty target. Each node is kept with its path, so Store can later tell
// whether it is still the same node.
TEditTarget TInspectorEdits::BeginEdit(const std::string& key) const {
    TEditTarget target;
    const TOIItem* item = ItemNamed(commands_.ItemList(), key);
    if (!item) return target;
    target.Key = key;
    target.Support = item->Support;
    for (TEdRawNode* node : item->Nodes)
        if (node) target.Nodes.emplace_back(PathOf(*node), node);
    return target;
}

std::optional<std::string> TInspectorEdits::Store(const std::string& key, const std::string& value) {
    const TEditTarget target = BeginEdit(key);
    if (target.Empty()) return std::nullopt;
    const std::optional<std::string> stored = Store(target, value);
    if (!stored) return stored;
    // The row shows what was stored.
    TOIItemList& list = commands_.ItemList();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items()[size_t(i)].Name == key) {
            TOIItem copy = list.Get(i);
            // A sensor row keeps its placeholder text instead of the stored value.
            if (copy.Value != kSensorValueText) copy.Value = *stored;
            list.Put(i, copy);
            break;
        }
    return stored;
}

std::optional<std::string> TInspectorEdits::Store(const TEditTarget& target, const std::string& value) {
    // Only the nodes still where they were shown: a node deleted since (or
    // re-created by an undo) is not the one the user edited.
    std::vector<TEdRawNode*> nodes;
    const TedNV2Tree& tree = Session().Tree();
    for (const auto& [path, node] : target.Nodes)
        if (NodeAt(tree, path) == node) nodes.push_back(node);
    if (nodes.empty()) return std::nullopt;
    const std::string& key = target.Key;
    // The value is first corrected to the row's integer range, and that corrected text is what is
    // stored and returned.
    const std::string stored = CorrectToIntegerRange(value, target.Support);
    const std::string upper = UpperCaseAscii(key);
    TEditHistory& history = commands_.History();
    {
        // Parameter edits of all nodes land in this edit's single step when the block closes. Each
        // field edit pushes its own step at once, so editing a field on three nodes gives three
        // steps.
        TDocumentEdit edit(history, "Change " + key);
        for (TEdRawNode* node : nodes) {
            switch (node->NodeType()) {
            case ntForm:
            case ntSensor:
            case ntText: {
                TNodeFields after = TNodeFields::Of(*node);
                const TNodeFields before = after;
                // A key that does not fit the node's kind leaves the node untouched.
                if (node->NodeType() == ntForm && upper == "NAME") after.Text = stored;
                else if (node->NodeType() == ntText && upper == "TEXT") after.Text = stored;
                else if (node->NodeType() == ntSensor && upper == "DEDICATED") after.Dedicated = SameTextAscii(stored, "YES");
                else if (node->NodeType() == ntSensor && upper == "ID") after.Id = stored;
                else if (node->NodeType() == ntSensor && upper == "UPDATE") after.Text = stored;
                else break;
                after.ApplyTo(*node);
                // An edit that stores the same values adds no step.
                if (!(after == before))
                    PushStep(history, "Change " + key, std::make_unique<TNodeFieldsChange>(PathOf(*node), before, after));
                break;
            }
            case ntParameter: {
                auto* parameter = static_cast<TEdParameterNode*>(node);
                TEdRawNode* block = parameter->Parent();
                // The block is snapshotted before the value changes. Only the first snapshot per
                // block counts, so several parameters of one block share it.
                edit.WillChangeParameters(block);
                parameter->FValue = stored;
                // The owner applies it: a visual re-sends its whole
                // configuration, so a plug-in that failed on the old values
                // gets the chance to paint again.
                if (block) block->ParametersChanged(parameter);
                break;
            }
            default: break;
            }
        }
    }
    // Returns the stored text even when no node took it.
    return stored;
}

std::optional<std::string> TInspectorEdits::SwapSide(const std::string& key) {
    const TOIItem* item = ItemNamed(commands_.ItemList(), key);
    // A swap needs a row with a first node, an anchor key, and that node being a parameter in a
    // form's parameter block.
    if (!item || item->Nodes.empty() || !item->Nodes[0]) return std::nullopt;
    TEdRawNode* first = item->Nodes[0];
    const std::string upper = UpperCaseAscii(key);
    // For example, "Left" becomes "right". The opposite is always written in lower case.
    const char* opposite = upper == "LEFT" ? "right" : upper == "TOP" ? "bottom" : upper == "RIGHT" ? "left"
                           : upper == "BOTTOM"                         ? "top"
                                                                       : nullptr;
    if (!opposite || first->NodeType() != ntParameter || !first->Parent() || !first->Parent()->Parent() ||
        first->Parent()->Parent()->NodeType() != ntForm)
        return std::nullopt;
    const std::string value = item->Value;
    {
        TDocumentEdit edit(commands_.History(), "Change " + key);
        for (TEdRawNode* node : item->Nodes) {
            if (!node || node->NodeType() != ntParameter) continue;
            // Each parameter's block is snapshotted before the parameter is renamed.
            edit.WillChangeParameters(node->Parent());
            node->FName = opposite;
        }
        TOIItemList& list = commands_.ItemList();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items()[size_t(i)].Name == key) {
                TOIItem copy = list.Get(i);
                // The row is renamed so the Store below finds it under the new name.
                copy.Name = opposite;
                list.Put(i, copy);
                break;
            }
        // Store runs while this edit is open, so its changes go into the same "Change" step.
        // Rewriting the old value passes it through the range correction and makes the owner apply
        // it.
        Store(opposite, value);
    }
    return std::string(opposite);
}

std::optional<std::string> TInspectorEdits::NextPickValue(const TVisPlugEditorSupport& support,
                                                         const std::string& value) {
    // Steps to the choice after the value, wrapping at the end. For example, entries {"Off","On"}
    // and value "on" match at index 1, and (1+1)%2 gives "Off". When choices repeat, the last
    // match counts; a value not in the list gives nullopt.
    const std::vector<std::string> entries = SplitChoices(support.EditorData);
    int last = -1;
    for (int i = 0; i < int(entries.size()); ++i)
        if (SameTextAscii(entries[size_t(i)], value)) last = i;
    if (last < 0) return std::nullopt;
    return entries[size_t(last + 1) % entries.size()];
}

// ---------------------------------------------------------------- tool bar

void TInspectorEdits::UpOneLevel() {
    TEdRawNode* primary = Primary();
    if (!primary) return;
    IMessageBoxes& messages = Session().Messages();
    // A form's parent is the display, so a form is already at the top.
    TEdRawNode* node = primary->Parent();
    if (node && node->NodeType() == ntDisplay) {
        messages.Information("Already showing top visual level (Form).");
        return;
    }
    // Block, parameter and content nodes are skipped. For example, a sensor under a parameter
    // under a visual's block selects the visual.
    while (node && (node->NodeType() == ntParameterBlock || node->NodeType() == ntParameter ||
                    node->NodeType() == ntContent))
        node = node->Parent();
    if (!node || (node->NodeType() != ntForm && node->NodeType() != ntVisual && node->NodeType() != ntSensor)) {
        messages.Information("No node to select");
        return;
    }
    Session().Selection().Select(*node);
}

bool TInspectorEdits::AddParameter(const std::string& name, const std::string& value) {
    TEdRawNode* primary = Primary();
    if (!primary) return false;
    IMessageBoxes& messages = Session().Messages();
    // Checks run in order: name given, node kind, then a valid element name. Each failure shows
    // its own message and changes nothing.
    if (name.empty()) {
        messages.Information("You must give the parameter a name.");
        return false;
    }
    const TNodeType kind = primary->NodeType();
    if (kind == ntText) {
        messages.Information("You cannot add parameters to a text tag.");
        return false;
    }
    if (kind != ntForm && kind != ntVisual && kind != ntSensor) {
        messages.Error(std::string("Location: TveInspector.ToolButton3Click\r\nError: When trying to find the "
                                   "parameterblock node, the current select node type (") +
                       NodeTypeName(kind) + ") was not recognized by the handler.");
        return false;
    }
    // The name becomes an element name: one the reader cannot take back
    // would make the saved layout unreadable.
    if (!IsXmlElementName(name)) {
        messages.Information("\"" + name +
                             "\" cannot be a parameter name: it must start with a letter or \"_\" and hold only "
                             "letters, digits, \"_\", \"-\" and \".\".");
        return false;
    }
    {
        TDocumentEdit edit(commands_.History(), "Add Parameter");
        TEdParameterBlockNode* block = BlockOf(*primary);
        // A block with parameters is recorded by its snapshot. An empty block records the new
        // parameter as an insertion. A missing block is created and recorded whole, after its
        // parameter is added, so its XML includes it.
        if (block && block->ChildCount() > 0) {
            edit.WillChangeParameters(block);
            TEdParameterNode* parameter = block->AddParameter(name, value);
            block->ParametersChanged(parameter);
        } else if (block) {
            // An empty block has no text to restore: the parameter itself is
            // the change.
            TEdParameterNode* parameter = block->AddParameter(name, value);
            edit.Inserted(*parameter);
            block->ParametersChanged(parameter);
        } else {
            block = static_cast<TEdParameterBlockNode*>(primary->AddChild(ntParameterBlock));
            TEdParameterNode* parameter = block->AddParameter(name, value);
            block->ParametersChanged(parameter);
            edit.Inserted(*block);
        }
    }
    // Reselecting after the edit has closed reloads the grid with the new row.
    Reselect(*primary);
    return true;
}

// Lists the parameters the plug-in describes that no row shows yet, names compared ignoring case.
std::vector<std::string> TInspectorEdits::AddableParameters() {
    std::vector<std::string> names;
    TEdRawNode* primary = Primary();
    if (!primary) return names;
    const std::vector<TVisPlugEditorSupport>* entries = nullptr;
    switch (primary->NodeType()) {
    case ntForm: entries = &Session().FormEditorSupport().Items(); break;
    case ntVisual:
        if (const TVisPlugEditorSupportList* visual = VisualSupportOf(*primary, Session().VisEditorSupport())) entries = &visual->Items();
        break;
    case ntSensor: {
        const auto* sensor = static_cast<TEdSensorNode*>(primary);
        const TSensorParamEditorSupportList* list =
            Session().GenEditorSupport().FindSensorList(sensor->FPluginName + "." + sensor->FSensorName);
        if (!list) {
            Session().Messages().Error("Location: BuildAddMenuFromSensor\r\nError: Unable to locate plugin in the plugin list");
            return names;
        }
        entries = &list->Items();
        break;
    }
    default: break;
    }
    // A visual whose plug-in has no descriptions, or any other kind of node, gives an empty list.
    if (!entries) return names;
    const TOIItemList& rows = commands_.ItemList();
    for (const TVisPlugEditorSupport& entry : *entries) {
        bool shown = false;
        for (const TOIItem& row : rows.Items()) shown = shown || SameTextAscii(row.Name, entry.Name);
        if (!shown) names.push_back(entry.Name);
    }
    return names;
}

bool TInspectorEdits::AddParameterFromMenu(const std::string& name) {
    TEdRawNode* primary = Primary();
    if (!primary) return false;
    std::string value;
    switch (primary->NodeType()) {
    case ntForm: value = Session().FormEditorSupport().Find(name).DefaultValue; break;
    case ntVisual:
        if (const TVisPlugEditorSupportList* visual = VisualSupportOf(*primary, Session().VisEditorSupport())) value = visual->Find(name).DefaultValue;
        break;
    case ntSensor: {
        const auto* sensor = static_cast<TEdSensorNode*>(primary);
        const TSensorParamEditorSupportList* list =
            Session().GenEditorSupport().FindSensorList(sensor->FPluginName + "." + sensor->FSensorName);
        if (!list) {
            Session().Messages().Error("Location: TveInspector.AddParameterSensor\r\nError: Could not find plugin in GESL");
            return false;
        }
        value = list->Find(name).DefaultValue;
        break;
    }
    default: break;
    }
    // AddParameter makes every check and shows every message.
    return AddParameter(name, value);
}

bool TInspectorEdits::DeleteParameter(const std::string& key) {
    TEdRawNode* primary = Primary();
    const TOIItem* found = ItemNamed(commands_.ItemList(), key);
    if (!primary || !found) return false;
    const TOIItem item = *found;
    IMessageBoxes& messages = Session().Messages();
    // Position and size rows cannot be deleted, whatever their case.
    if (IsOneOf(key, {"LEFT", "TOP", "RIGHT", "BOTTOM", "HEIGHT", "WIDTH"})) {
        messages.Information("You cannot delete positioning and dimension parameters.");
        return false;
    }
    // An empty name from Find means no Transparent row is shown.
    if (SameTextAscii(key, "TRANSPARENTCOLOR") && !commands_.ItemList().Find("Transparent").Name.empty()) {
        messages.Information("Transparent is depended on this parameter, so you cannot delete it while transparent is "
                             "present as parameter.\r\nDelete Transparent first.");
        return false;
    }
    if (item.Support.Required) {
        messages.Information("The parameter \"" + key + "\" is required for this object, so you cannot delete it.");
        return false;
    }
    if (messages.Confirm("Are you sure you wish to delete the parameter \"" + key + "\" ?", false) == TConfirmResult::No)
        return false;
    // Only the row's first node is deleted.
    TEdRawNode* node = item.Nodes.empty() ? nullptr : item.Nodes[0];
    if (!node) return false;
    TEditHistory& history = commands_.History();
    if (node->NodeType() == ntSensor && SameTextAscii(key, "ID")) {
        // The ID row stands for the sensor itself: deleting it takes the ID
        // away and keeps the sensor.
        const TNodeFields before = TNodeFields::Of(*node);
        TNodeFields after = before;
        after.Id.clear();
        after.ApplyTo(*node);
        if (!(after == before))
            PushStep(history, "Delete Parameter", std::make_unique<TNodeFieldsChange>(PathOf(*node), before, after));
    } else if (node->NodeType() == ntParameter) {
        TDocumentEdit edit(history, "Delete Parameter");
        TEdRawNode* block = node->Parent();
        // A block left empty has no text to restore: the parameter itself
        // is the change then.
        if (block && block->ChildCount() == 1) edit.WillRemove(*node);
        else edit.WillChangeParameters(block);
        node->DeleteSelf();
        // The block is told after the parameter is gone, so it applies its remaining values.
        if (block) block->ParametersChanged(block);
    } else if (node->NodeType() == ntSensor && node->Parent() && node->Parent()->NodeType() == ntParameter) {
        // A "[sensor]" row: the sensor goes, its parameter stays.
        TDocumentEdit edit(history, "Delete Parameter");
        TEdRawNode* parameter = node->Parent();
        edit.WillRemove(*node);
        node->DeleteSelf();
        parameter->ParametersChanged(parameter);
    } else {
        return false;
    }
    Reselect(*primary);
    return true;
}

// ---------------------------------------------------------------- content

int TInspectorEdits::MoveContent(int index, int delta) {
    TEdRawNode* primary = Primary();
    TEdContentNode* content = ContentOf(primary);
    // Returns the new index, or -1 when either index is out of range or unchanged. For example,
    // index 2 with delta -1 gives 1, and index 0 with delta -1 gives -1.
    const int to = index + delta;
    if (!content || index < 0 || index >= content->ChildCount() || to < 0 || to >= content->ChildCount() ||
        to == index)
        return -1;
    // The change records both indexes before the move, so undo moves the child back from to to
    // index.
    auto change = std::make_unique<TChildMoveChange>(PathOf(*content), index, to);
    content->MoveChild(index, to);
    // The owner recombines its children's values in their new order.
    content->ChildChanged(nullptr);
    PushStep(commands_.History(), delta < 0 ? "Move Up" : "Move Down", std::move(change));
    commands_.ContentList().Load(primary);
    return to;
}

bool TInspectorEdits::DeleteContent(int index) {
    TEdRawNode* primary = Primary();
    TEdContentNode* content = ContentOf(primary);
    if (!content || index < 0 || index >= content->ChildCount()) return false;
    if (Session().Messages().Confirm("Are you sure you want to delete this object ?", false) != TConfirmResult::Yes)
        return false;
    {
        TDocumentEdit edit(commands_.History(), "Delete");
        // The child's subtree is recorded before it is deleted.
        edit.WillRemove(*content->GetChild(index));
        content->DeleteChild(index);
        content->ChildChanged(nullptr);
    }
    commands_.ContentList().Load(primary);
    return true;
}

bool TInspectorEdits::ReplaceContent(int index, const std::string& pluginName, const std::string& sensorName) {
    TEdRawNode* primary = Primary();
    TEdContentNode* content = ContentOf(primary);
    // Replacing applies only to a visual's content.
    if (!content || primary->NodeType() != ntVisual || index < 0 || index >= content->ChildCount()) return false;
    {
        TDocumentEdit edit(commands_.History(), "Replace With");
        edit.WillRemove(*content->GetChild(index));
        content->DeleteChild(index);
        // The sensor is added while the edit is still open.
        commands_.AddSensorFromMenu(pluginName, sensorName);
    }
    commands_.ContentList().Load(Primary());
    return true;
}

// ---------------------------------------------------------------- sensors

bool TInspectorEdits::AcceptsSensor(const std::string& key) const {
    const TOIItem* item = ItemNamed(commands_.ItemList(), key);
    return item && item->Support.AcceptsSensor;
}

bool TInspectorEdits::DropSensor(const std::string& key, const GUID& classId) {
    const TOIItem* found = ItemNamed(commands_.ItemList(), key);
    if (!found) {
        Session().Messages().Error(
            "Location: TveInspector.listpropsDragDrop\r\nError: Could not find the name from the parameter that the "
            "object was dragged to.");
        return false;
    }
    const TOIItem item = *found;
    // The drop is refused when the row takes no sensor or the class is no known generic plug-in.
    if (!item.Support.AcceptsSensor || !Session().GenPlugins().FindByGUID(classId)) return false;
    std::vector<TEdParameterNode*> parameters;
    {
        TDocumentEdit edit(commands_.History(), "Drop Sensor");
        for (TEdRawNode* node : item.Nodes) {
            if (!node) continue;
            // A "[sensor]" row stands for the sensor: its parameter takes the drop.
            TEdRawNode* parameter = node->NodeType() == ntSensor ? node->Parent() : node;
            if (!parameter || parameter->NodeType() != ntParameter) continue;
            auto* p = static_cast<TEdParameterNode*>(parameter);
            // Two rows may lead to one parameter; it is emptied once.
            if (std::find(parameters.begin(), parameters.end(), p) != parameters.end()) continue;
            edit.WillChangeParameters(p->Parent());
            // Every child is removed from the front, each recorded before it goes.
            while (p->ChildCount() > 0) {
                edit.WillRemove(*p->GetChild(0));
                p->DeleteChild(0);
            }
            p->FValue.clear();
            p->ClearEditorHints();
            parameters.push_back(p);
        }
    }
    if (parameters.empty()) return false;
    // The grid shows the emptied rows while the dialog is open.
    if (TEdRawNode* primary = Primary()) Reselect(*primary);
    // The edit has committed by now, so emptying the parameters is its own undo step before the
    // add runs.
    commands_.ExecuteAddSensorToParameters(classId, parameters);
    return true;
}

std::optional<std::string> TInspectorEdits::EditWithPlugin(const std::string& key, const std::string& value,
                                                          const std::string& allParams) {
    TEdRawNode* primary = Primary();
    if (!primary) return std::nullopt;
    // The answer starts as the current value, and the plug-in may point it elsewhere. A null
    // answer after success gives an empty string.
    const char* answer = value.c_str();
    HRESULT hr = E_FAIL;
    if (primary->NodeType() == ntVisual) {
        auto editor = detail::FreshObject<INV2VisEditorSupport2>(static_cast<TEdVisualNode*>(primary)->FClassID);
        if (!editor) return std::nullopt;
        // A failed call, like a missing editor, gives nullopt.
        hr = editor->EditValue(key.c_str(), allParams.c_str(), &answer);
        if (SUCCEEDED(hr)) return std::string(answer ? answer : "");
    } else if (primary->NodeType() == ntSensor) {
        auto* sensor = static_cast<TEdSensorNode*>(primary);
        auto editor = detail::FreshObject<INV2GenEditorSupport2>(sensor->FClassID);
        if (!editor) return std::nullopt;
        hr = editor->EditValue(sensor->FSensorIndex, key.c_str(), allParams.c_str(), &answer);
        if (SUCCEEDED(hr)) return std::string(answer ? answer : "");
    }
    return std::nullopt;
}

std::vector<TSensorAction> TInspectorEdits::SensorActions(const TEdSensorNode& sensor) {
    std::vector<TSensorAction> actions;
    auto editor = detail::FreshObject<INV2GenEditorSupport2>(sensor.FClassID);
    if (!editor) return actions;
    // The count is one byte, so at most 255 actions are listed.
    uint8_t count = 0;
    if (FAILED(editor->GetActionCount(sensor.FSensorIndex, &count))) return actions;
    for (int i = 0; i < int(count); ++i) {
        const char* caption = nullptr;
        const char* hint = nullptr;
        if (FAILED(editor->GetAction(sensor.FSensorIndex, i, &caption, &hint))) continue;
        // A failed action is skipped but each kept action holds the plug-in's own index, which
        // RunSensorAction passes back.
        actions.push_back({i, caption ? caption : "", hint ? hint : ""});
    }
    return actions;
}

void TInspectorEdits::RunSensorAction(const TEdSensorNode& sensor, int index) {
    auto editor = detail::FreshObject<INV2GenEditorSupport2>(sensor.FClassID);
    if (!editor) return;
    const char* text = nullptr;
    (void)editor->RunAction(sensor.FSensorIndex, index, &text);
}

}  // namespace nv
