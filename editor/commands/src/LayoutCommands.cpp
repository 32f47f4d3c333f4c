// Nudging, quick positioning and sizing, z-order and fitting a form to its
// visual objects.
#include <algorithm>

#include <nvdoc/Conversions.h>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelEnvironment.hpp>
#include <nvpanels/PanelSelection.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "nvcommands/EditorCommands.hpp"

namespace nv {

namespace {

// Switches the given snapping options off while it lives.
class TSnappingOff {
public:
    explicit TSnappingOff(std::initializer_list<bool*> flags) {
        for (bool* flag : flags) {
            saved_.emplace_back(flag, *flag);
            *flag = false;
        }
    }
    ~TSnappingOff() {
        for (auto& [flag, value] : saved_) *flag = value;
    }
    // Copying is disabled so each saved value is written back only once.
    TSnappingOff(const TSnappingOff&) = delete;
    TSnappingOff& operator=(const TSnappingOff&) = delete;

private:
    // Each flag paired with its value before construction; the destructor writes these back when
    // the scope ends, also when an exception leaves it.
    std::vector<std::pair<bool*, bool>> saved_;
};

std::string NudgeKey(const TSelect& selection, TNudge) {
    // Nudges of one selection merge, whatever their direction.
    std::string key = "nudge";
    for (const TNodePath& path : SelectionPaths(selection)) {
        // Paths {0,2} and {1} give "nudge/0.2./1."; the direction is not part of the key.
        key += '/';
        for (int index : path) key += std::to_string(index) + '.';
    }
    return key;
}

// Null unless the primary selected node is a visual.
TEdVisualNode* PrimaryVisual(TSelect& selection) {
    TEdRawNode* node = selection.Primary();
    return node && node->NodeType() == ntVisual ? static_cast<TEdVisualNode*>(node) : nullptr;
}

TEdFormNode* FormOfVisual(const TEdVisualNode& visual) {
    // The form is the parent of the visual's content.
    TEdRawNode* content = visual.Parent();
    TEdRawNode* form = content ? content->Parent() : nullptr;
    return form && form->NodeType() == ntForm ? static_cast<TEdFormNode*>(form) : nullptr;
}

}  // namespace

// Moves each selected form or visual panel by one unit and stores the new left or top as a
// parameter inside one "Move" edit.
void TEditorCommands::Nudge(TNudge direction, const std::string&) {
    TSelect& selection = session_.Selection();
    if (selection.Count() == 0) return;
    TOptions& options = session_.Options();
    // Both snapping flags stay cleared until snapOff is destroyed, after edit, at the end of the
    // method.
    TSnappingOff snapOff({&options.Visual.SnapToGrid, &options.Visual.FormPanelOptions.SnapToGrid});
    // Left gives dx -1 and dy 0; Down gives dx 0 and dy 1.
    const int dx = direction == TNudge::Left ? -1 : direction == TNudge::Right ? 1 : 0;
    const int dy = direction == TNudge::Up ? -1 : direction == TNudge::Down ? 1 : 0;
    // Only the moved axis is written: "left" for horizontal nudges, "top" for vertical ones.
    const char* parameter = dx != 0 ? "left" : "top";
    TDocumentEdit edit(history_, "Move", NudgeKey(selection, direction));
    std::vector<TEdRawNode*> nodes;
    // The loop runs over a copy, not over the selection it notifies.
    selection.CopyTo(nodes);
    for (TEdRawNode* node : nodes) {
        if (TFormPanel* panel = FormPanelOf(node)) {
            edit.WillChangeParameters(TDocumentEdit::ParametersOf(*node));
            panel->SetBounds(panel->Left() + dx, panel->Top() + dy, panel->Width(), panel->Height());
            // Stored relative to the desktop picture, whatever the scrolling.
            const TDesktopGeometry desk = panel->Environment().DesktopGeometry();
            // A panel left of 350 on a desktop starting at 100 stores 250; the subtraction is done
            // in int64_t.
            const int64_t value = dx != 0 ? int64_t(panel->Left()) - desk.Left : int64_t(panel->Top()) - desk.Top;
            node->SetParameter(parameter, std::to_string(value));
        } else if (TVisualPanel* visual = VisualPanelOf(node)) {
            edit.WillChangeParameters(TDocumentEdit::ParametersOf(*node));
            visual->SetBounds(visual->Left() + dx, visual->Top() + dy, visual->Width(), visual->Height());
            // Visual panels store their own Left or Top, with no desktop offset.
            node->SetParameter(parameter, std::to_string(dx != 0 ? visual->Left() : visual->Top()));
        } else {
            // Nodes with neither panel are skipped and cause no change notification.
            continue;
        }
        selection.NotifyChange();
    }
    edit.Commit();
    // No tutorial is told: nudges are not among the commands a script waits
    // for, and a waiting drop or sensor would take each as the wrong action.
}

// Moves the primary visual to an edge of its form's panel, or stretches it over the form's full
// width or height, in both the panel and the parameter block.
void TEditorCommands::QuickPlace(TQuickPlace place) {
    TEdVisualNode* visual = PrimaryVisual(session_.Selection());
    if (!visual) return;
    TEdFormNode* form = FormOfVisual(*visual);
    TFormPanel* formPanel = FormPanelOf(form);
    TVisualPanel* panel = VisualPanelOf(visual);
    TEdParameterBlockNode* block = visual->GetParameters();
    // A null block is allowed: the panel still moves and set writes nothing.
    if (!formPanel || !panel) return;
    const int W = formPanel->Width(), H = formPanel->Height();
    const int w = panel->Width(), h = panel->Height();
    TDocumentEdit edit(history_, place == TQuickPlace::StretchHorizontally || place == TQuickPlace::StretchVertically
                                     ? "Quick Resize"
                                     : "Quick Position");
    edit.WillChangeParameters(block);
    // The panel takes exactly the place the parameters say.
    TOptions& options = session_.Options();
    TSnappingOff snapOff({&options.Visual.FormPanelOptions.SnapToGrid});
    auto set = [block](const char* name, int value) {
        if (block) block->SetParameterValue(name, std::to_string(value));
    };
    switch (place) {
    case TQuickPlace::Bottom:
        // A form 400 high with a panel 50 high gives Top 350.
        panel->SetTop(H - h);
        set("Top", H - h);
        break;
    case TQuickPlace::Left:
        panel->SetLeft(0);
        set("Left", 0);
        break;
    case TQuickPlace::Right:
        panel->SetLeft(W - w);
        set("Left", W - w);
        break;
    case TQuickPlace::Top:
        panel->SetTop(0);
        set("Top", 0);
        break;
    case TQuickPlace::StretchHorizontally:
        // Stretching keeps the panel's current top and height.
        panel->SetBounds(0, panel->Top(), W, h);
        set("Width", W);
        set("Left", 0);
        break;
    case TQuickPlace::StretchVertically:
        panel->SetBounds(panel->Left(), 0, w, H);
        set("Height", H);
        set("Top", 0);
        break;
    }
    // Runs after the bounds change and before the edit is committed.
    panel->PlaceInstance();
    edit.Commit();
    ReselectWithRefresh(&session_.Selection(), *visual);
}

// Raises a form panel among the forms, or a visual within its own form panel; any other primary
// node is ignored.
void TEditorCommands::BringToFront() {
    TEdRawNode* node = session_.Selection().Primary();
    if (TFormPanel* form = FormPanelOf(node)) form->BringToFront();
    else if (TVisualPanel* visual = VisualPanelOf(node)) visual->FormPanel().VisualPanels().BringToFront(*visual);
}

void TEditorCommands::SendToBack() {
    TEdRawNode* node = session_.Selection().Primary();
    if (TFormPanel* form = FormPanelOf(node)) form->SendToBack();
    else if (TVisualPanel* visual = VisualPanelOf(node)) visual->FormPanel().VisualPanels().SendToBack(*visual);
}

// Sizes the selected form to the right and bottom edges of its visual panels: visuals at left 10
// width 100 and left 200 width 30 give width 230.
void TEditorCommands::OptimizeFormSize() {
    TEdRawNode* node = session_.Selection().Primary();
    TFormPanel* panel = FormPanelOf(node);
    // The node type check makes the later static_cast to TEdFormNode valid.
    if (!panel || node->NodeType() != ntForm) return;
    int width = 0, height = 0;
    bool any = false;
    const TVisualPanelList& visuals = panel->VisualPanels();
    for (int i = 0; i < visuals.Count(); ++i) {
        const TVisualPanel* visual = visuals.Items(i);
        // Null entries are skipped and do not count toward any.
        if (!visual) continue;
        any = true;
        width = std::max(width, visual->Left() + visual->Width());
        height = std::max(height, visual->Top() + visual->Height());
    }
    // A form without visual panels is left as it is rather than shrunk to zero.
    if (!any) return;
    auto* form = static_cast<TEdFormNode*>(node);
    // The size is the form's to keep: the panel and the form's parameters
    // agree, so the layout saves what the user sees.
    TDocumentEdit edit(history_, "Optimize Form Size");
    edit.WillChangeParameters(form->GetParameters());
    panel->SetWidth(width);
    panel->SetHeight(height);
    // The size goes to the panel, the form node and its parameter block, all inside the same edit.
    form->ApplyParameter("Width", std::to_string(width));
    form->ApplyParameter("Height", std::to_string(height));
    if (TEdParameterBlockNode* block = form->GetParameters()) {
        block->SetParameterValue("Width", std::to_string(width));
        block->SetParameterValue("Height", std::to_string(height));
    }
    edit.Commit();
    ReselectWithRefresh(&session_.Selection(), *form);
}

}  // namespace nv
