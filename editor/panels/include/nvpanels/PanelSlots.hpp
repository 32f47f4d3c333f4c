// The slots of a panel registry (form panels of the design surface, visual
// panels of one form): a slot is empty after its panel was deleted and the
// next panel takes the last empty one. Each node's slot is kept beside, so
// adding, finding and deleting cost the same with 10 panels or 100,000: a
// layout of many forms opens and closes in time linear in its forms.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace nv::detail {

template <typename Panel, typename Node>
class TPanelSlots {
public:
    const std::vector<std::unique_ptr<Panel>>& Items() const { return items_; }

    // Stores the panel of node in the last empty slot, or a new one at the end.
    Panel* Put(std::unique_ptr<Panel> panel, const Node& node) {
        Panel* result = panel.get();
        std::size_t slot = items_.size();
        if (!free_.empty()) {
            slot = *free_.rbegin();
            free_.erase(std::prev(free_.end()));
            items_[slot] = std::move(panel);
        } else {
            items_.push_back(std::move(panel));
        }
        slots_[&node].push_back(slot);
        return result;
    }

    // The panel of the node (of several, the one in the last slot), or null.
    Panel* Find(const Node& node) const {
        const auto found = slots_.find(&node);
        if (found == slots_.end()) return nullptr;
        const std::size_t slot = LastOf(found->second);
        return slot < items_.size() ? items_[slot].get() : nullptr;
    }

    // Takes the node's panel (the one Find answers) out of its slot, which
    // is then empty; null when the node has none.
    std::unique_ptr<Panel> Take(const Node& node) {
        const auto found = slots_.find(&node);
        if (found == slots_.end()) return nullptr;
        // Not named "slots": programs over Qt have a macro of that name.
        std::vector<std::size_t>& held = found->second;
        const auto last = std::max_element(held.begin(), held.end());
        const std::size_t slot = *last;
        held.erase(last);
        if (held.empty()) slots_.erase(found);
        if (slot >= items_.size()) return nullptr;
        free_.insert(slot);
        return std::move(items_[slot]);
    }

    // Frees every panel from the last slot to the first.
    void Clear() {
        slots_.clear();
        free_.clear();
        while (!items_.empty()) items_.pop_back();
    }

private:
    static std::size_t LastOf(const std::vector<std::size_t>& held) {
        return *std::max_element(held.begin(), held.end());
    }

    std::vector<std::unique_ptr<Panel>> items_;
    std::set<std::size_t> free_;
    // Slots by node; a node normally has one panel.
    std::unordered_map<const Node*, std::vector<std::size_t>> slots_;
};

}  // namespace nv::detail
