// The rows of the object inspector for the current selection, and the
// children of the selected object's content.
#pragma once

#include <string>
#include <vector>

#include <nvdoc/Nodes.h>
#include <nvdoc/Services.h>

#include "nvinspector/EditorSupport.hpp"
#include "nvinspector/EditorSupportLists.hpp"

namespace nv {

// One inspector row.
struct TOIItem {
    std::string Name;
    std::string Value;
    // One slot per selected object: the node holding this value for it (a
    // parameter, the sensor feeding it, or the object itself). May be null.
    std::vector<TEdRawNode*> Nodes;
    TVisPlugEditorSupport Support;
};

// Whether no installed plug-in answered to the object's plug-in name when it
// was read (its class identifier stayed all zero): a visual that is a
// placeholder, or a sensor that polls nothing. Nothing describes its
// parameters, so the inspector shows them as plain text.
bool IsPlugInMissing(const TEdVisualNode& visual);
bool IsPlugInMissing(const TEdSensorNode& sensor);

// How the windows mark such an object beside its plug-in's name.
inline constexpr const char* kNotInstalledText = "(not installed)";

inline constexpr const char* kSensorValueText = "[sensor]";
inline constexpr const char* kMultipleObjectsCaption = "Multiple Objects Selected";

class TOIItemList {
public:
    // The lists are not owned and must outlive this one. messages may be
    // null: errors then go to the node's own tree.
    TOIItemList(const TVisEditorSupportList& visual, const TGenEditorSupportList& general,
                const TFormEditorSupportList& form, IMessageBoxes* messages = nullptr);

    void Clear();
    // Rows for one selected node; a null node leaves the list empty.
    void LoadNode(TEdRawNode* node);
    // Rows common to several selected forms and visual objects.
    void LoadNodes(const std::vector<TEdRawNode*>& nodes);

    int Count() const { return int(items_.size()); }
    // A copy; EOutOfBounds outside the list.
    TOIItem Get(int index) const;
    // Stores a changed copy back; EOutOfBounds outside the list.
    void Put(int index, const TOIItem& item);
    // The first item of that name ignoring case, or an empty item whose
    // support is empty and accepts no sensor.
    TOIItem Find(const std::string& name) const;
    const std::vector<TOIItem>& Items() const { return items_; }

    std::string Caption;

private:
    void LoadForm(TEdFormNode& form);
    void LoadVisual(TEdVisualNode& visual);
    void LoadSensor(TEdSensorNode& sensor);
    void LoadText(TEdTextNode& text);
    // One row per parameter of the block; lookup gives each row's support.
    template <typename Lookup>
    void AddParameterRows(TEdParameterBlockNode* block, Lookup lookup, bool sensorRowsTakeEntry);
    void ShowError(TEdRawNode& node, const std::string& text) const;

    const TVisEditorSupportList& visual_;
    const TGenEditorSupportList& general_;
    const TFormEditorSupportList& form_;
    IMessageBoxes* messages_;
    std::vector<TOIItem> items_;
};

// The children of the selected form's or visual object's content node.
class TOIContentList {
public:
    void Clear() { nodes_.clear(); }
    // Empty for other nodes, for null and when there is no content node.
    void Load(TEdRawNode* node);
    int Count() const { return int(nodes_.size()); }
    // Null outside the list.
    TEdRawNode* Items(int index) const;
    const std::vector<TEdRawNode*>& Nodes() const { return nodes_; }

private:
    std::vector<TEdRawNode*> nodes_;
};

}  // namespace nv
