/*
 * Links the designer's selection to panels. A form or visual node reaches its panel through
 * FPanel, and selection callbacks set or clear that panel's selected state. ReselectWithRefresh
 * makes listeners reread a node after its location was edited.
 */
#include "nvpanels/PanelSelection.hpp"

#include <nvdesigner/Select.hpp>

#include "nvpanels/FormPanel.hpp"
#include "nvpanels/VisualPanel.hpp"

namespace nv {

TFormPanel* FormPanelOf(const TEdRawNode* node) {
    if (!node || node->NodeType() != ntForm) return nullptr;
    // The dynamic_cast gives null when FPanel is not a form panel, so callers can simply test the
    // result.
    return dynamic_cast<TFormPanel*>(static_cast<const TEdFormNode*>(node)->FPanel);
}

TVisualPanel* VisualPanelOf(const TEdRawNode* node) {
    if (!node || node->NodeType() != ntVisual) return nullptr;
    return dynamic_cast<TVisualPanel*>(static_cast<const TEdVisualNode*>(node)->FPanel);
}

void MarkPanelSelected(TEdRawNode* node, bool selected) {
    // A node that is neither a form nor a visual with a panel is ignored.
    if (TFormPanel* form = FormPanelOf(node)) {
        form->SetSelected(selected);
    } else if (TVisualPanel* visual = VisualPanelOf(node)) {
        visual->SetSelected(selected);
    }
}

void ConnectPanelsToSelection(TSelect& selection) {
    selection.SetOnSelect([](TEdRawNode* node) { MarkPanelSelected(node, true); });
    selection.SetOnDeselect([](TEdRawNode* node) { MarkPanelSelected(node, false); });
}

void ReselectWithRefresh(TSelect* selection, TEdRawNode& node) {
    if (!selection) return;
    // When the node is already the only, primary selection, selecting it again might not notify
    // anyone, so a change is announced directly.
    if (selection->Count() == 1 && selection->Primary() == &node)
        selection->NotifyChange();
    else
        selection->Select(node);
}

}  // namespace nv
