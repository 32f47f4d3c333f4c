// The stacking of panel slots (form panels in the registry, visual panels
// in their form): each panel carries a z-order, higher is nearer the top.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace nv::detail {

// The live panels from the bottom of the stack to the top.
template <typename Panel>
std::vector<Panel*> StackFromBottom(const std::vector<std::unique_ptr<Panel>>& slots) {
    std::vector<Panel*> panels;
    for (const auto& p : slots)
        if (p) panels.push_back(p.get());
    std::sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) { return a->ZOrder() < b->ZOrder(); });
    return panels;
}

// Gives the panel the lowest place; every panel moves up one place to make
// room, so the others keep their order. nextZ stays above them all.
template <typename Panel>
void PutAtBottom(const std::vector<std::unique_ptr<Panel>>& slots, Panel& panel, uint64_t& nextZ) {
    uint64_t lowest = panel.ZOrder();
    for (const auto& p : slots)
        if (p) lowest = std::min(lowest, p->ZOrder());
    for (const auto& p : slots)
        if (p) p->SetZOrder(p->ZOrder() + 1);
    panel.SetZOrder(lowest);
    ++nextZ;
}

}  // namespace nv::detail
