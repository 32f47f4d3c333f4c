/*
 * A form panel on the design surface holds its bounds, colour, alpha, transparency and selection
 * state, plus a z-order handed out by the manager. Every setter that affects the look calls
 * Changed, which marks the cached picture stale and asks the view to repaint; Picture rebuilds the
 * cache on its next call. A left press selects the form node and starts a move/size loop, DragTo
 * feeds mouse positions through it, and EndDrag writes the new bounds into the form's parameters
 * only when they changed. The panel owns its list of visual panels.
 */
#include "nvpanels/FormPanel.hpp"

#include <nvdesigner/Select.hpp>
#include <nvdoc/Tree.h>
#include <nvoptions/Options.hpp>
#include <nvplatform/ComPtr.hpp>

#include "nvpanels/FormMgr.hpp"
#include "nvpanels/PanelErrors.hpp"
#include "nvpanels/PanelSelection.hpp"

namespace nv {

TFormPanel::TFormPanel(TedFormMgr& owner, TEdFormNode& node)
    : owner_(owner), node_(node), visualPanels_(std::make_unique<TVisualPanelList>(*this)) {
    // Each new panel takes the next z-order, so the newest form starts on top.
    zOrder_ = owner_.NextZOrder();
}

TFormPanel::~TFormPanel() {
    // The visual panels go first, while this form panel is still whole for them to refer to.
    visualPanels_.reset();
    // view_ is cleared before Destroyed runs, so nothing reached from the view sees a dangling
    // pointer.
    if (IPanelView* view = std::exchange(view_, nullptr)) view->Destroyed();
}

const TPanelEnvironment& TFormPanel::Environment() const { return owner_.Environment(); }

void TFormPanel::Changed() {
    pictureStale_ = true;
    if (view_) view_->RepaintRequested();
}

void TFormPanel::SetAlpha(uint8_t alpha) {
    alpha_ = alpha;
    Changed();
}

void TFormPanel::SetColor(TColor color) {
    color_ = color;
    Changed();
}

void TFormPanel::SetLeft(int left) { SetBounds(left, bounds_.y, bounds_.cx, bounds_.cy); }
void TFormPanel::SetTop(int top) { SetBounds(bounds_.x, top, bounds_.cx, bounds_.cy); }
void TFormPanel::SetWidth(int width) { SetBounds(bounds_.x, bounds_.y, width, bounds_.cy); }
void TFormPanel::SetHeight(int height) { SetBounds(bounds_.x, bounds_.y, bounds_.cx, height); }

void TFormPanel::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Negative sizes become zero both before snapping and after it, since snapping may produce
    // them again.
    TWindowPos pos{left, top, width < 0 ? 0 : width, height < 0 ? 0 : height};
    SnapFormPanel(pos, Environment().EffectiveOptions());
    if (pos.cx < 0) pos.cx = 0;
    if (pos.cy < 0) pos.cy = 0;
    // An unchanged position returns here, so repeated drag steps to the same spot send no geometry
    // or repaint notice.
    if (pos == bounds_) return;
    bounds_ = pos;
    if (view_) view_->GeometryChanged();
    // The desktop under the panel changed with the position.
    Changed();
}

void TFormPanel::SetVisible(bool visible) {
    // Visibility does not affect the picture, so it is not marked stale.
    if (visible_ == visible) return;
    visible_ = visible;
    if (view_) view_->VisibilityChanged();
}

void TFormPanel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Changed();
}

void TFormPanel::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    Changed();
}

void TFormPanel::Repaint() { Changed(); }

void TFormPanel::Invalidate() { Changed(); }

void TFormPanel::SetSelected(bool selected) {
    selected_ = selected;
    Changed();
}

void TFormPanel::SetBorderColor(TColor color) {
    borderColor_ = color;
    Changed();
}

void TFormPanel::SetBorderWidth(int32_t width) {
    borderWidth_ = width;
    Changed();
}

void TFormPanel::SetDrawBorder(bool draw) {
    drawBorder_ = draw;
    Changed();
}

void TFormPanel::SetWindowMode(const std::string& mode) {
    windowMode_ = mode;
    Changed();
}

TFormLook TFormPanel::Look() const {
    return TFormLook{bounds_.x, bounds_.y,    bounds_.cx, bounds_.cy, color_, alpha_, transparent_,
                     transparentColor_, selected_};
}

// The picture is rebuilt only when something has marked it stale, and it reads the current
// backdrop, options and desktop geometry each time.
const TPixelBuffer& TFormPanel::Picture() {
    if (pictureStale_) {
        const TPanelEnvironment& env = Environment();
        // With no backdrop, this empty buffer has height 0, so every pixel of the panel gets the
        // outside-desktop value.
        static const TPixelBuffer kNoDesktop;
        const TPixelBuffer& backdrop = env.Backdrop ? env.Backdrop->Picture() : kNoDesktop;
        PaintFormPanel(Look(), TFormGrid::FromOptions(env.EffectiveOptions()), backdrop, env.DesktopGeometry(),
                       picture_);
        pictureStale_ = false;
    }
    return picture_;
}

// Writes the bounds back into the form's parameters, measured from the desktop origin. RIGHT and
// BOTTOM are distances from the desktop's far edges: with a desktop at Left 0 and Width 1920 and a
// panel at x 100 with cx 300, RIGHT = 1920 + 0 - 100 - 300 = 1520 and LEFT = 100.
void TFormPanel::UpdateLocation() {
    ILocationEdits* edits = Environment().LocationEdits;
    if (edits) edits->LocationWillChange(node_);
    const TDesktopGeometry desk = Environment().DesktopGeometry();
    if (TEdParameterBlockNode* block = node_.GetParameters()) {
        for (int i = 0; i < block->ChildCount(); ++i) {
            TEdRawNode* child = block->GetChild(i);
            // Only parameter children carry values; other children of the block are skipped.
            if (child->NodeType() != ntParameter) continue;
            auto* p = static_cast<TEdParameterNode*>(child);
            const std::string name = UpperCaseAscii(p->FName);
            int64_t v;
            if (name == "RIGHT")
                v = int64_t(desk.Width) + desk.Left - bounds_.x - bounds_.cx;
            else if (name == "BOTTOM")
                v = int64_t(desk.Height) + desk.Top - bounds_.y - bounds_.cy;
            else if (name == "LEFT")
                v = int64_t(bounds_.x) - desk.Left;
            else if (name == "TOP")
                v = int64_t(bounds_.y) - desk.Top;
            else if (name == "HEIGHT")
                v = bounds_.cy;
            else if (name == "WIDTH")
                v = bounds_.cx;
            else
                continue;
            // Parameters with other names were skipped by the continue above, so only these six
            // are rewritten.
            p->FValue = std::to_string(v);
        }
    }
    if (TedNV2Tree* tree = node_.Tree()) tree->SetModified(true);
    if (edits) edits->LocationChanged(node_);
    // Reselecting makes selection listeners, such as a property view, pick up the new values.
    ReselectWithRefresh(Environment().Selection, node_);
}

TPanelHover TFormPanel::MouseMove(TPanelPoint client) {
    // The cursor zone under the point decides whether a press would move or resize the panel.
    cursor_ = SizeCursorAt(bounds_.cx, bounds_.cy, client.X, client.Y);
    TPanelHover hover;
    hover.Cursor = cursor_;
    // Desktop coordinates are the panel's origin plus the client point, summed in 64 bits.
    hover.StatusText = "Cursor Coordinates [Desktop: X = " + std::to_string(int64_t(bounds_.x) + client.X) +
                       ", Y = " + std::to_string(int64_t(bounds_.y) + client.Y) + "] " +
                       "[Form: X = " + std::to_string(client.X) + ", Y = " + std::to_string(client.Y) + "]";
    return hover;
}

bool TFormPanel::MouseDown(TMouseButton button, bool ctrl, TPanelPoint client) {
    if (button != TMouseButton::Left) return false;
    // Any left press raises the form, including a Ctrl-click.
    BringToFront();
    TSelect* selection = Environment().Selection;
    if (ctrl) {
        if (selection) selection->Toggle(node_);
        // A Ctrl-click only toggles the selection and starts no drag.
        return false;
    }
    if (selection) selection->Select(node_);
    // The zone is the one under the press, as a move to that point would
    // have set it.
    return BeginDrag(SizeCursorAt(bounds_.cx, bounds_.cy, client.X, client.Y), client);
}

bool TFormPanel::BeginDrag(TSizeCursor cursor, TPanelPoint client) {
    cursor_ = cursor;
    // The anchor is in parent coordinates (bounds plus client point) because DragTo receives
    // parent points. The result is true only when the zone maps to a move or size command.
    return loop_.Begin(cursor, bounds_, client, TPanelPoint{bounds_.x + client.X, bounds_.y + client.Y});
}

TWindowPos TFormPanel::DragTo(TPanelPoint parent) {
    if (!loop_.Active()) return bounds_;
    const TWindowPos p = loop_.Propose(parent);
    // Going through SetBounds applies snapping, so the returned bounds may differ from the
    // proposal.
    SetBounds(p.x, p.y, p.cx, p.cy);
    return bounds_;
}

void TFormPanel::EndDrag() {
    if (!loop_.Active()) return;
    // The start bounds are read before the loop is ended.
    const bool moved = !(loop_.StartBounds() == bounds_);
    loop_.End();
    // A click without a move leaves the document as it was.
    if (moved) UpdateLocation();
}

// A right release records the click point, selects the node and returns true; other buttons return
// false.
bool TFormPanel::MouseUp(TMouseButton button, TPanelPoint client) {
    if (button == TMouseButton::Left) {
        EndDrag();
        return false;
    }
    if (button != TMouseButton::Right) return false;
    clickPoint_ = client;
    if (TSelect* selection = Environment().Selection) selection->Select(node_);
    return true;
}

// Only a drag from a source named LISTVIS, in any letter case, is accepted.
bool TFormPanel::AcceptsDragFrom(const std::string& sourceName) { return UpperCaseAscii(sourceName) == "LISTVIS"; }

TEdVisualNode* TFormPanel::DropVisual(const std::string& classIdText, TPanelPoint client) {
    std::optional<GUID> classId = guidFromString(classIdText);
    // Text that does not parse as a GUID raises EPanelError and adds no visual.
    if (!classId) throw EPanelError("\"" + classIdText + "\" is not a class identifier of a visual plug-in");
    return node_.AddVisual(*classId, client.X, client.Y);
}

void TFormPanel::BringToFront() {
    // Taking a fresh z-order above every one issued so far puts this form on top.
    zOrder_ = owner_.NextZOrder();
    if (view_) view_->BroughtToFront();
}

void TFormPanel::SendToBack() {
    owner_.SendToBack(*this);
    if (view_) view_->SentToBack();
}

}  // namespace nv
