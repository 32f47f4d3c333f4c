#include <algorithm>

#include "nvpanels/FormPanel.hpp"
#include "nvpanels/PanelEnvironment.hpp"
#include "nvpanels/VisualPanel.hpp"

#include "StackOrder.h"

namespace nv {

TVisualPanelList::~TVisualPanelList() {
    // From the last slot, so a view sees its siblings go in reverse order.
    slots_.Clear();
}

TVisualPanel* TVisualPanelList::Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) {
    auto panel = std::make_unique<TVisualPanel>(formPanel_, isNew, left, top, node, classId);
    panel->SetZOrder(nextZ_++);
    TVisualPanel* result = slots_.Put(std::move(panel), node);
    if (IPanelViewFactory* views = formPanel_.Environment().Views)
        result->AttachView(views->CreateVisualView(*result));
    return result;
}

void TVisualPanelList::Delete(TEdVisualNode& node) { slots_.Take(node).reset(); }

TVisualPanel* TVisualPanelList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return slots_.Items()[size_t(index)].get();
}

TVisualPanel* TVisualPanelList::Find(const TEdVisualNode& node) const { return slots_.Find(node); }

std::vector<TVisualPanel*> TVisualPanelList::PaintOrder() const { return detail::StackFromBottom(slots_.Items()); }

void TVisualPanelList::BringToFront(TVisualPanel& panel) {
    panel.SetZOrder(nextZ_++);
    if (panel.View()) panel.View()->BroughtToFront();
}

void TVisualPanelList::SendToBack(TVisualPanel& panel) {
    detail::PutAtBottom(slots_.Items(), panel, nextZ_);
    if (panel.View()) panel.View()->SentToBack();
}

}  // namespace nv
