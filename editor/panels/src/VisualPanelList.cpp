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

namespace {

// A suspended panel, with its plug-in instance, waiting for its visual.
class TParkedVisualPanel final : public IParkedVisual {
public:
    explicit TParkedVisualPanel(std::unique_ptr<TVisualPanel> panel) : panel_(std::move(panel)) {}
    GUID ClassId() const override { return panel_->Instance().Guid(); }
    size_t Bytes() const override {
        return sizeof(TVisualPanel) + panel_->Picture().Pixels.size() * sizeof(panel_->Picture().Pixels[0]);
    }
    std::unique_ptr<TVisualPanel> Take() { return std::move(panel_); }

private:
    std::unique_ptr<TVisualPanel> panel_;
};

}  // namespace

TVisualPanel* TVisualPanelList::Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) {
    return Place(std::make_unique<TVisualPanel>(formPanel_, isNew, left, top, node, classId));
}

std::unique_ptr<IParkedVisual> TVisualPanelList::Park(TEdVisualNode& node) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (*it && &(*it)->Node() == &node) {
            std::unique_ptr<TVisualPanel> panel = std::move(*it);
            panel->Suspend();
            return std::make_unique<TParkedVisualPanel>(std::move(panel));
        }
    }
    return nullptr;
}

IVisualPanel* TVisualPanelList::Unpark(std::unique_ptr<IParkedVisual>& parked, TEdVisualNode& node) {
    auto* ours = dynamic_cast<TParkedVisualPanel*>(parked.get());
    if (!ours) return nullptr;
    std::unique_ptr<TVisualPanel> panel = ours->Take();
    parked.reset();
    panel->Resume(formPanel_, node);
    return Place(std::move(panel));
}

TVisualPanel* TVisualPanelList::Place(std::unique_ptr<TVisualPanel> panel) {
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
