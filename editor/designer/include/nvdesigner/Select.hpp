// The selection: the ordered document nodes the user has selected, index 0
// being the primary one, with events that keep the panels, the inspector and
// the snippet window in step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nvdoc/Nodes.h>
#include <nvdoc/Services.h>

namespace nv {

class TSelect : public ISelection {
public:
    using NodeEvent = std::function<void(TEdRawNode* node)>;
    // The selected nodes after a change, or null when the selection is empty.
    using ChangeEvent = std::function<void(const std::vector<TEdRawNode*>* nodes)>;

    // Makes the node the only selected one; nothing when it already is.
    void Select(TEdRawNode& node) override;
    // Adds the node, or removes it when it is selected but not primary; the
    // primary node stays.
    void Toggle(TEdRawNode& node);
    // Deselects everything, one node at a time from the last.
    void Clear();
    // Nothing for an index outside the selection.
    void RemoveAt(int index);

    int Count() const { return int(nodes_.size()); }
    TEdRawNode* Primary() const { return nodes_.empty() ? nullptr : nodes_.front(); }
    // The node at an index, or null outside the selection.
    TEdRawNode* Items(int index) const;
    const std::vector<TEdRawNode*>& Nodes() const { return nodes_; }
    // False (leaving out untouched) when nothing is selected; otherwise a copy
    // of the nodes in order.
    bool CopyTo(std::vector<TEdRawNode*>& out) const;
    bool Contains(const TEdRawNode* node) const;

    // Fires OnChange without changing anything.
    void NotifyChange();

    void SetOnSelect(NodeEvent handler) { onSelect_ = std::move(handler); }
    void SetOnDeselect(NodeEvent handler) { onDeselect_ = std::move(handler); }
    void SetOnChange(ChangeEvent handler) { onChange_ = std::move(handler); }
    // Set in debug mode only: shows "About to run assigned select event"
    // before the change event of Select.
    void SetDebugMessage(std::function<void(const std::string&)> show) { debugMessage_ = std::move(show); }

private:
    void FireSelect(TEdRawNode* node);
    void FireDeselect(TEdRawNode* node);
    void FireChange();

    std::vector<TEdRawNode*> nodes_;
    NodeEvent onSelect_;
    NodeEvent onDeselect_;
    ChangeEvent onChange_;
    std::function<void(const std::string&)> debugMessage_;
};

}  // namespace nv
