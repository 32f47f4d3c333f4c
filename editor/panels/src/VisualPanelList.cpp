/*
 * Holds a form's visual panels, one per node, in slot storage, and gives each panel a rising
 * z-order stamp from nextZ_. Add and Unpark both end in Place, which stamps the panel, stores it
 * under its node and attaches a view when the environment has a view factory. Park takes a panel
 * out and suspends it in a wrapper that Unpark can later resume against a node. Paint order and
 * send-to-back use the stack helpers over the stored slots.
 */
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

namespace {

// A suspended panel, with its plug-in instance, waiting for its visual.
class TParkedVisualPanel final : public IParkedVisual {
public:
    explicit TParkedVisualPanel(std::unique_ptr<TVisualPanel> panel) : panel_(std::move(panel)) {}
    GUID ClassId() const override { return panel_->Instance().Guid(); }
    size_t Bytes() const override {
        // Counts the panel object plus its picture's pixel buffer only.
        return sizeof(TVisualPanel) + panel_->Picture().Pixels.size() * sizeof(panel_->Picture().Pixels[0]);
    }
    // Leaves the wrapper empty, so ClassId and Bytes need the panel still inside.
    std::unique_ptr<TVisualPanel> Take() { return std::move(panel_); }

private:
    std::unique_ptr<TVisualPanel> panel_;
};

}  // namespace

TVisualPanel* TVisualPanelList::Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) {
    return Place(std::make_unique<TVisualPanel>(formPanel_, isNew, left, top, node, classId));
}

std::unique_ptr<IParkedVisual> TVisualPanelList::Park(TEdVisualNode& node) {
    std::unique_ptr<TVisualPanel> panel = slots_.Take(node);
    // A node without a stored panel yields null and nothing is suspended.
    if (!panel) return nullptr;
    panel->Suspend();
    return std::make_unique<TParkedVisualPanel>(std::move(panel));
}

IVisualPanel* TVisualPanelList::Unpark(std::unique_ptr<IParkedVisual>& parked, TEdVisualNode& node) {
    // Only wrappers made by Park are taken; any other kind returns null and stays with the caller.
    auto* ours = dynamic_cast<TParkedVisualPanel*>(parked.get());
    if (!ours) return nullptr;
    std::unique_ptr<TVisualPanel> panel = ours->Take();
    parked.reset();
    panel->Resume(formPanel_, node);
    return Place(std::move(panel));
}

TVisualPanel* TVisualPanelList::Place(std::unique_ptr<TVisualPanel> panel) {
    // Each placed panel takes the next stamp, the same way BringToFront does.
    panel->SetZOrder(nextZ_++);
    TEdVisualNode& node = panel->Node();
    TVisualPanel* result = slots_.Put(std::move(panel), node);
    // Without a view factory panels get no view, which is why BringToFront and SendToBack check
    // View.
    if (IPanelViewFactory* views = formPanel_.Environment().Views)
        result->AttachView(views->CreateVisualView(*result));
    return result;
}

void TVisualPanelList::Delete(TEdVisualNode& node) { slots_.Take(node).reset(); }

TVisualPanel* TVisualPanelList::Items(int index) const {
    // An index outside the list gives null rather than raising.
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
