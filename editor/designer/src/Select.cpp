/*
 * Keeps an ordered list of selected nodes and reports changes through optional select, deselect
 * and change callbacks. Select replaces the list and Toggle adds or removes one node. Every change
 * ends by passing the change callback a snapshot of the list, or null when it is empty.
 */
#include "nvdesigner/Select.hpp"

#include <algorithm>

namespace nv {

void TSelect::FireSelect(TEdRawNode* node) {
    if (onSelect_) onSelect_(node);
}

void TSelect::FireDeselect(TEdRawNode* node) {
    if (onDeselect_) onDeselect_(node);
}

void TSelect::FireChange() {
    if (!onChange_) return;
    // A copy: a handler may change the selection while it looks at it.
    const std::vector<TEdRawNode*> nodes = nodes_;
    onChange_(nodes.empty() ? nullptr : &nodes);
}

void TSelect::Select(TEdRawNode& node) {
    // Selecting the node that is already the only selection fires nothing.
    if (nodes_.size() == 1 && nodes_.front() == &node) return;
    // Deselect handlers run over a copy, so they may alter nodes_ without breaking the loop.
    const std::vector<TEdRawNode*> previous = nodes_;
    for (TEdRawNode* old : previous) FireDeselect(old);
    nodes_.assign(1, &node);
    FireSelect(&node);
    if (debugMessage_) debugMessage_("About to run assigned select event");
    FireChange();
}

void TSelect::Toggle(TEdRawNode& node) {
    // The first node cannot be toggled: Toggle neither removes nor re-adds it, and the search
    // below starts at index 1.
    if (!nodes_.empty() && nodes_.front() == &node) return;
    for (size_t i = 1; i < nodes_.size(); ++i) {
        if (nodes_[i] == &node) {
            RemoveAt(int(i));
            return;
        }
    }
    nodes_.push_back(&node);
    FireSelect(&node);
    FireChange();
}

void TSelect::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    TEdRawNode* node = nodes_[size_t(index)];
    FireDeselect(node);
    // The handler may have changed the selection; remove this node where it is now.
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end()) nodes_.erase(it);
    FireChange();
}

void TSelect::Clear() {
    // The index is clamped because deselect handlers may shrink the list faster than the loop
    // counts down.
    for (int i = Count() - 1; i >= 0; --i) RemoveAt(std::min(i, Count() - 1));
}

TEdRawNode* TSelect::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return nodes_[size_t(index)];
}

bool TSelect::CopyTo(std::vector<TEdRawNode*>& out) const {
    if (nodes_.empty()) return false;
    out = nodes_;
    return true;
}

bool TSelect::Contains(const TEdRawNode* node) const {
    return std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
}

void TSelect::NotifyChange() { FireChange(); }

}  // namespace nv
