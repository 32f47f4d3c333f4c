// The object inspector's edits of the document: a value stored into every
// selected node, sides of a form swapped, parameters added and deleted,
// content entries moved and deleted, a general plug-in dropped on a row, and
// the plug-ins' own value editors and sensor actions. Each is one undo step.
// The user is reached only through the session's message boxes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nvdoc/Nodes.h>
#include <nvinspector/ItemList.hpp>
#include <nvplatform/com.h>

#include "nvcommands/EditorCommands.hpp"
#include "nvcommands/UndoStack.hpp"

namespace nv {

// A node's own values that the inspector edits besides parameters: a form's
// name; a sensor's update text, dedicated flag and ID; a text's text.
struct TNodeFields {
    TNodeType Kind = ntUndefined;
    std::string Text;
    std::string Id;
    bool Dedicated = false;

    static TNodeFields Of(const TEdRawNode& node);
    // Puts the values back and lets the node apply them (a sensor rebuilds
    // its polling, a text hands its value up).
    void ApplyTo(TEdRawNode& node) const;
    bool operator==(const TNodeFields&) const = default;
};

class TNodeFieldsChange final : public TDocumentChange {
public:
    TNodeFieldsChange(TNodePath node, TNodeFields before, TNodeFields after)
        : node_(std::move(node)), before_(std::move(before)), after_(std::move(after)) {}
    void Undo(TedNV2Tree& tree) override;
    void Redo(TedNV2Tree& tree) override;
    size_t Bytes() const override;

private:
    TNodePath node_;
    TNodeFields before_;
    TNodeFields after_;
};

// A child moved within its parent (a content entry one place up or down).
class TChildMoveChange final : public TDocumentChange {
public:
    TChildMoveChange(TNodePath parent, int from, int to) : parent_(std::move(parent)), from_(from), to_(to) {}
    void Undo(TedNV2Tree& tree) override { Move(tree, to_, from_); }
    void Redo(TedNV2Tree& tree) override { Move(tree, from_, to_); }
    size_t Bytes() const override { return sizeof(*this) + parent_.capacity() * sizeof(int); }

private:
    void Move(TedNV2Tree& tree, int from, int to);
    TNodePath parent_;
    int from_;
    int to_;
};

// Whether a text can be an XML element name, so a layout that holds it as a
// parameter name reads back.
bool IsXmlElementName(const std::string& name);

// The nodes a row showed when an edit of it began, kept by path as well: a
// store that comes later (an editor committed by a click elsewhere) goes to
// these nodes, whatever the inspector shows by then, and skips those that
// left the document.
struct TEditTarget {
    std::string Key;
    std::vector<std::pair<TNodePath, TEdRawNode*>> Nodes;
    TVisPlugEditorSupport Support;
    bool Empty() const { return Nodes.empty(); }
};

// An action a general plug-in offers for one of its sensors.
struct TSensorAction {
    int Index = 0;
    std::string Caption;
    std::string Hint;
};

class TInspectorEdits {
public:
    // The commands must outlive this object.
    explicit TInspectorEdits(TEditorCommands& commands) : commands_(commands) {}

    // Stores value under the row key (exact name) into every node of the
    // item: a range value is corrected first. Answers the stored text, or
    // nothing when no item has that name.
    std::optional<std::string> Store(const std::string& key, const std::string& value);
    // The row's nodes as they are now (empty when no item has that name).
    TEditTarget BeginEdit(const std::string& key) const;
    // Stores value into the nodes of an edit begun earlier that are still
    // in the document; nothing when none is.
    std::optional<std::string> Store(const TEditTarget& target, const std::string& value);
    // LEFT, TOP, RIGHT or BOTTOM of a form: the parameter takes the opposite
    // side's name, keeping its value. Answers the new name, or nothing when
    // the row is not such a parameter of a form.
    std::optional<std::string> SwapSide(const std::string& key);
    // The pick-list entry after the last one equal to value (ignoring case),
    // wrapping; nothing when value is not in the list.
    static std::optional<std::string> NextPickValue(const TVisPlugEditorSupport& support, const std::string& value);

    // The owning form, visual or sensor above the primary node, selected alone.
    void UpOneLevel();
    // A parameter appended to the primary node's parameter block, which is
    // then selected again. Refusals are told; false then.
    bool AddParameter(const std::string& name, const std::string& value = std::string());
    // The names of the primary node's editor-support list that no row has
    // yet, in list order.
    std::vector<std::string> AddableParameters();
    // A parameter from the add menu with its default value.
    bool AddParameterFromMenu(const std::string& name);
    // Deletes the row's first node after the refusals in their order and the
    // user's yes; a sensor's ID row clears the ID. True when deleted.
    bool DeleteParameter(const std::string& key);

    // The primary form's or visual's content entry at index moved by delta
    // (-1 up, +1 down). Answers the entry's new index, or -1 when nothing moved.
    int MoveContent(int index, int delta);
    // Deletes the content entry after the user's yes.
    bool DeleteContent(int index);
    // The primary visual's content entry replaced by a sensor of the plug-in
    // (through the add-sensor dialog when there is one). One undo step.
    bool ReplaceContent(int index, const std::string& pluginName, const std::string& sensorName);

    // Whether a general plug-in may be dropped on the row.
    bool AcceptsSensor(const std::string& key) const;
    // A general plug-in dropped on the row: every parameter of the row is
    // made ready for a sensor (a sensor it has is deleted; its value, editor
    // kind and allowed values are cleared; one undo step when that changed
    // anything), then the add-sensor dialog opens for those parameters and
    // that plug-in, and makes the sensors when the user adds. False (nothing
    // changed) when no item has that name (told as an error), the plug-in is
    // not loaded or the row has no parameter.
    bool DropSensor(const std::string& key, const GUID& classId);

    // The plug-in's own value editor of the primary node (kind 7); allParams
    // is the grid as "key=value" items joined by "|". Nothing when the
    // plug-in, its object or its editor interface is missing or it declines.
    std::optional<std::string> EditWithPlugin(const std::string& key, const std::string& value,
                                              const std::string& allParams);
    // The actions of the sensor's plug-in, asked of a fresh object.
    std::vector<TSensorAction> SensorActions(const TEdSensorNode& sensor);
    void RunSensorAction(const TEdSensorNode& sensor, int index);

private:
    TEdRawNode* Primary() const;
    void Reselect(TEdRawNode& node);
    TEditorSession& Session() const { return commands_.Session(); }

    TEditorCommands& commands_;
};

}  // namespace nv
