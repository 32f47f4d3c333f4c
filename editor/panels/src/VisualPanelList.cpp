#include <algorithm>

#include "nvpanels/FormPanel.hpp"
#include "nvpanels/PanelEnvironment.hpp"
#include "nvpanels/VisualPanel.hpp"

#include "StackOrder.h"

namespace nv {

TVisualPanelList::~TVisualPanelList() {
    // From the last slot, so a view sees its siblings go in reverse order.
    while (!items_.empty()) items_.pop_back();
}

TVisualPanel* TVisualPanelList::Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) {
    auto panel = std::make_unique<TVisualPanel>(formPanel_, isNew, left, top, node, classId);
    panel->SetZOrder(nextZ_++);
    TVisualPanel* result = panel.get();
    auto slot = std::find(items_.rbegin(), items_.rend(), nullptr);
    if (slot != items_.rend())
        *slot = std::move(panel);
    else
        items_.push_back(std::move(panel));
    if (IPanelViewFactory* views = formPanel_.Environment().Views)
        result->AttachView(views->CreateVisualView(*result));
    return result;
}

void TVisualPanelList::Delete(TEdVisualNode& node) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (*it && &(*it)->Node() == &node) {
            it->reset();
            return;
        }
    }
}

TVisualPanel* TVisualPanelList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[size_t(index)].get();
}

TVisualPanel* TVisualPanelList::Find(const TEdVisualNode& node) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (*it && &(*it)->Node() == &node) return it->get();
    return nullptr;
}

std::vector<TVisualPanel*> TVisualPanelList::PaintOrder() const { return detail::StackFromBottom(items_); }

void TVisualPanelList::BringToFront(TVisualPanel& panel) {
    panel.SetZOrder(nextZ_++);
    if (panel.View()) panel.View()->BroughtToFront();
}

void TVisualPanelList::SendToBack(TVisualPanel& panel) {
    detail::PutAtBottom(items_, panel, nextZ_);
    if (panel.View()) panel.View()->SentToBack();
}

}  // namespace nv
