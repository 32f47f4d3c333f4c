/*
 * A visual object on a form. The panel owns a pixel buffer bound to an off-screen window, and a
 * plug-in instance, or a placeholder when the class id is empty, draws into that window. Paint
 * fills the background, places and paints the instance, adds the placeholder art and then the
 * selection outline. While the environment's TPaintHold is active, paints are queued and the
 * outermost End performs them. ApplyConfig reads bounds from the node's parameters, a finished
 * drag writes them back through UpdateLocation, and Suspend/Resume detach the panel and reattach
 * it to a form and node.
 */
#include "nvpanels/VisualPanel.hpp"

#include <algorithm>
#include <exception>

#include <nvdesigner/Select.hpp>
#include <nvdoc/Conversions.h>
#include <nvdoc/Tree.h>
#include <nvinspector/EditorSupportLists.hpp>
#include <nvoptions/Options.hpp>
#include <nvplugins/VisObject.h>

#include "BufferWindow.h"
#include "PlaceholderPainting.h"
#include "nvpanels/FormMgr.hpp"
#include "nvpanels/FormPanel.hpp"
#include "nvpanels/PanelErrors.hpp"
#include "nvpanels/PanelSelection.hpp"

namespace nv {

namespace {

// New visuals are this many pixels square.
constexpr int32_t kNewObjectSize = 100;
// Gap kept on each side of the instance while the panel has focus.
constexpr int32_t kFocusInset = 5;

// Negative sizes become 0 and sizes above 65535 become 65535; for example, a focused panel 6
// pixels high gives 6 - 10 = -4, which becomes 0.
uint16_t ToWord(int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 0xFFFF)); }

// Switches form-grid snapping off while the document's positions are
// applied, and back on afterwards when it was on.
class TFormSnapSuspender {
public:
    // The old setting is saved before snapping is turned off, and the destructor restores it even
    // when an exception leaves the scope.
    explicit TFormSnapSuspender(TOptions& options) : options_(options) {
        wasOn_ = options_.Visual.FormPanelOptions.SnapToGrid;
        options_.Visual.FormPanelOptions.SnapToGrid = false;
    }
    ~TFormSnapSuspender() {
        // The setting is only turned back on, so a snapping that was off stays off.
        if (wasOn_) options_.Visual.FormPanelOptions.SnapToGrid = true;
    }
    TFormSnapSuspender(const TFormSnapSuspender&) = delete;
    TFormSnapSuspender& operator=(const TFormSnapSuspender&) = delete;

private:
    TOptions& options_;
    bool wasOn_ = false;
};

// The surface is at least 1 × 1 and starts white, so a zero-size panel still has a window to draw
// into.
TPixelBuffer MakeSurface(int32_t width, int32_t height) {
    return TPixelBuffer(std::max(width, 1), std::max(height, 1), ColorToArgb(clWhite));
}

}  // namespace

TVisualPanel::TVisualPanel(TFormPanel& form, bool isNew, int32_t left, int32_t top, TEdVisualNode& node,
                           const GUID& classId)
    : form_(&form), node_(&node), bounds_{left, top, kNewObjectSize, kNewObjectSize} {
    // The surface must exist before the window that is bound to it, and the window before the
    // instance that draws into its handle.
    picture_ = MakeSurface(bounds_.cx, bounds_.cy);
    window_ = std::make_unique<detail::TBufferWindow>(picture_);
    // A visual whose plug-in is not installed keeps its place in the layout
    // and shows as a placeholder.
    instance_ = classId == GUID{}
                    ? TVISObject::Placeholder(node_->FPluginName, window_->Handle())
                    : std::make_unique<TVISObject>(classId, nullptr, window_->Handle(), Environment().HostForm);
    // Draws by the plug-in reach OnDirty with this panel as context, which lets it mark the
    // outline stale and ask for a repaint.
    NvSetWindowDirtyCallback(window_->Handle(), &TVisualPanel::OnDirty, this);
    borderWidth_ = 5;
    TResult first;
    first.Kind = rkNumber;
    first.NumValue = 25.0;
    instance_->SetResult(first);
    // A panel for a node read from the document returns here without adding parameters or applying
    // configuration.
    if (!isNew) return;

    PlaceInstance();
    // A new node gets a parameter block and a content child. The block is filled with the four
    // geometry parameters, followed by the plug-in's editor-support defaults when the support list
    // knows the plug-in.
    auto* block = static_cast<TEdParameterBlockNode*>(node_->AddChild(ntParameterBlock));
    node_->AddChild(ntContent);
    block->AddParameter("Left", std::to_string(left));
    block->AddParameter("Top", std::to_string(top));
    block->AddParameter("Width", std::to_string(kNewObjectSize));
    block->AddParameter("Height", std::to_string(kNewObjectSize));
    if (const TVisEditorSupportList* support = Environment().VisEditorSupport) {
        const int index = support->IndexOfPlugin(node_->FPluginName);
        if (index >= 0)
            for (const TVisPlugEditorSupport& entry : support->Items(index).Items())
                block->AddParameter(entry.Name, entry.DefaultValue);
    }
    // Reading the new block back sets the bounds and hands the configuration to the instance.
    ApplyConfig();
}

TVisualPanel::~TVisualPanel() {
    // The panel leaves any paint hold first, so a later End cannot paint a freed panel.
    if (heldBy_) heldBy_->Forget(*this);
    // The dirty callback is cleared before the instance and window go, so no draw calls back into
    // a freed panel. The instance is then destroyed before the window it draws into.
    if (window_) NvSetWindowDirtyCallback(window_->Handle(), nullptr, nullptr);
    if (IPanelView* view = std::exchange(view_, nullptr)) view->Destroyed();
    instance_.reset();
    window_.reset();
}

const TPanelEnvironment& TVisualPanel::Environment() const { return form_->Environment(); }

// ---------------------------------------------------------------- paint hold

TPaintHold::~TPaintHold() {
    // Panels still queued lose their pointer to the hold, so they do not refer to it after it is
    // gone.
    for (TVisualPanel* panel : panels_) panel->heldBy_ = nullptr;
}

void TPaintHold::End() {
    // Holds nest: only the End that brings the depth to zero paints. A depth already at zero does
    // nothing, and a depth of 2 becomes 1 and returns.
    if (depth_ == 0 || --depth_ > 0) return;
    std::exception_ptr failure;
    // Each panel leaves the list before it paints: a paint that frees
    // another panel (through a plug-in's command) takes that one off too.
    while (!panels_.empty()) {
        // Queued panels are painted in the reverse of the order they were put off.
        TVisualPanel* panel = panels_.back();
        panels_.pop_back();
        panel->heldBy_ = nullptr;
        try {
            panel->Paint();
        } catch (...) {
            // Every panel still gets painted; the first exception is kept, later ones are dropped,
            // and the first is rethrown once the queue is empty.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TPaintHold::PutOff(TVisualPanel& panel) {
    // A panel already queued on this hold is not added twice.
    if (panel.heldBy_ == this) return;
    panel.heldBy_ = this;
    panels_.push_back(&panel);
}

void TPaintHold::Forget(TVisualPanel& panel) {
    // Every entry for the panel is removed and its link to the hold cleared.
    std::erase(panels_, &panel);
    panel.heldBy_ = nullptr;
}

// Detaches the panel from its hold, drag, selection state, dirty callback and view, while the
// instance, window and picture stay alive.
void TVisualPanel::Suspend() {
    if (heldBy_) heldBy_->Forget(*this);
    loop_.End();
    selected_ = focused_ = false;
    outlineStale_ = false;
    if (window_) NvSetWindowDirtyCallback(window_->Handle(), nullptr, nullptr);
    if (IPanelView* view = std::exchange(view_, nullptr)) view->Destroyed();
}

void TVisualPanel::Resume(TFormPanel& form, TEdVisualNode& node) {
    form_ = &form;
    node_ = &node;
    if (window_) NvSetWindowDirtyCallback(window_->Handle(), &TVisualPanel::OnDirty, this);
    // Resume attaches no view; the pending flag makes the next PaintIfPending do a full paint.
    paintPending_ = true;
}

HWND TVisualPanel::Window() const { return window_ ? window_->Handle() : 0; }

void TVisualPanel::OnDirty(HWND, void* self) {
    auto* panel = static_cast<TVisualPanel*>(self);
    // Whatever the plug-in draws, whenever it draws, may cover the outline.
    if (panel->selected_ && !panel->drawingOutline_) panel->outlineStale_ = true;
    if (panel->view_) panel->view_->RepaintRequested();
}

void TVisualPanel::DrawSelectionOutline() {
    // The stale flag is cleared even when the panel is unselected, since there is then no outline
    // to redraw.
    outlineStale_ = false;
    if (!selected_ || !window_) return;
    drawingOutline_ = true;
    {
        detail::TScopedDC dc(window_->Handle());
        if (dc) detail::DrawOutline(dc.Get(), bounds_.cx, bounds_.cy, ColorToRGB(clRed), 3);
    }
    drawingOutline_ = false;
}

void TVisualPanel::SetResult(const TResult& result) {
    result_ = result;
    instance_->SetResult(result_);
    // While a hold is active, the instance keeps the result but the paint happens later as a full
    // Paint.
    if (PutOffPaint()) return;
    // This paints the instance over the current picture without refilling the background first.
    instance_->Paint();
    // The plug-in repainted over the panel: the outline goes on top again.
    DrawSelectionOutline();
    if (view_) view_->RepaintRequested();
}

bool TVisualPanel::IsPlaceholder() const { return instance_->IsPlaceholder(); }

const std::string& TVisualPanel::PluginName() const { return node_->FPluginName; }

bool TVisualPanel::PutOffPaint() {
    TPaintHold* hold = Environment().Paints;
    if (!hold || !hold->Active()) return false;
    paintPending_ = true;
    hold->PutOff(*this);
    return true;
}

void TVisualPanel::Paint() {
    // A deferred paint leaves paintPending_ set and the panel queued on the hold.
    if (PutOffPaint()) return;
    paintPending_ = false;
    std::fill(picture_.Pixels.begin(), picture_.Pixels.end(), ColorToArgb(Color()));
    // The instance is placed before painting so its size matches the current bounds and focus.
    PlaceInstance();
    instance_->Paint();
    // The placeholder art goes over whatever the placeholder instance painted.
    if (IsPlaceholder() && window_) {
        detail::TScopedDC dc(window_->Handle());
        if (dc) detail::DrawPlaceholder(dc.Get(), bounds_.cx, bounds_.cy, node_->FPluginName);
    }
    DrawSelectionOutline();
    if (view_) view_->RepaintRequested();
}

// Only marks the panel; the actual paint happens in PaintIfPending or Paint.
void TVisualPanel::Invalidate() {
    paintPending_ = true;
    if (view_) view_->RepaintRequested();
}

// A full paint redraws the outline as well, so the outline alone is redrawn only when no full
// paint is due.
void TVisualPanel::PaintIfPending() {
    if (paintPending_)
        Paint();
    else if (outlineStale_)
        DrawSelectionOutline();
}

// Applies LEFT, TOP, WIDTH and HEIGHT from the parameter string, in the order they appear. Values
// that do not parse default to 0 for a position and 100 for a size; any value that is not a plain
// integer is written back as the number applied. For example, Width=abc sets the width to 100 and
// stores 100 in the width parameter.
void TVisualPanel::ApplyConfig() {
    std::string config;
    bool rewritten = false;
    {
        // With snapping off, the document's values are applied as written rather than moved onto
        // the grid.
        TFormSnapSuspender snapOff(Environment().EffectiveOptions());
        TEdParameterBlockNode* block = node_->GetParameters();
        config = block ? block->GetParameterString() : std::string();
        for (const NameValuePair& p : SplitNameValuePairs(config)) {
            const std::string name = UpperCaseAscii(p.Name);
            const bool position = name == "LEFT" || name == "TOP";
            if (!position && name != "WIDTH" && name != "HEIGHT") continue;
            int v = 0;
            const TCoordinateKind kind = ParseCoordinate(p.Value, v);
            // The side setter below still snaps and clamps, so the applied value can differ from
            // v.
            if (kind == TCoordinateKind::Invalid) v = position ? 0 : kNewObjectSize;
            if (name == "LEFT")
                SetLeft(v);
            else if (name == "TOP")
                SetTop(v);
            else if (name == "WIDTH")
                SetWidth(v);
            else
                SetHeight(v);
            // A placeholder's text stays as it was read: the plug-in that
            // would take the repaired value is not there to take it.
            if (kind != TCoordinateKind::Integer && block && !IsPlaceholder()) {
                std::string lower = name;
                // The names reaching here are the four uppercase names above, so this maps them to
                // lowercase.
                for (char& c : lower) c = char(c - 'A' + 'a');
                const TEdParameterNode* stored = block->FindParameter(lower);
                const std::string before = stored ? stored->FValue : std::string();
                block->SetParameterValue(lower, std::to_string(v));
                // Only a stored parameter whose text actually changed counts as a rewrite.
                rewritten |= stored && stored->FValue != before;
            }
        }
    }
    // Only a value written back changes the document: re-applying the same
    // configuration (at load, at each sensor value feeding a parameter) is
    // no edit and must not ask to save.
    if (TedNV2Tree* tree = node_->Tree(); tree && rewritten) tree->SetModified(true);
    // The instance is placed at the final bounds before it receives the configuration, and
    // SetConfigString then paints.
    PlaceInstance();
    SetConfigString(config);
}

void TVisualPanel::SetConfigString(const std::string& config) {
    configString_ = config;
    instance_->SetConfigString(configString_);
    // A new configuration always triggers a paint, or queues one while a hold is active.
    Paint();
}

void TVisualPanel::SetSelected(bool selected) {
    selected_ = selected;
    // The paint adds or removes the outline at once, with no check for an unchanged state.
    Paint();
}

void TVisualPanel::SetFocused(bool focused) {
    // A repeated focus state does nothing; a change only invalidates, and the next paint insets
    // the instance.
    if (focused_ == focused) return;
    focused_ = focused;
    Invalidate();
}

void TVisualPanel::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Negative sizes become zero before snapping, and again after it.
    TWindowPos pos{left, top, std::max(width, 0), std::max(height, 0)};
    SnapVisualPanel(pos, Environment().EffectiveOptions());
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    if (pos == bounds_) return;
    // A pure move keeps the surface and its contents; only a size change rebuilds and repaints
    // them.
    const bool resized = pos.cx != bounds_.cx || pos.cy != bounds_.cy;
    bounds_ = pos;
    if (resized) ResizeSurface();
    if (view_) view_->GeometryChanged();
    // A resized surface starts blank white, so a repaint is requested.
    if (resized) Invalidate();
}

void TVisualPanel::ResizeSurface() {
    TPixelBuffer surface = MakeSurface(bounds_.cx, bounds_.cy);
    // Because MakeSurface rounds sizes up to 1, a change between 0 and 1 keeps the current
    // surface.
    if (surface.Width == picture_.Width && surface.Height == picture_.Height) return;
    // The window is rebound to the new surface before picture_ takes it over.
    window_->Rebind(surface);
    picture_ = std::move(surface);  // the vector's storage moves with it
}

void TVisualPanel::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (view_) view_->VisibilityChanged();
}

void TVisualPanel::PlaceInstance() {
    // Focus shrinks the instance by the inset on every side, so a 100 × 100 panel places it at (5,
    // 5) with size 90 × 90.
    if (focused_) {
        instance_->SetLeft(kFocusInset);
        instance_->SetTop(kFocusInset);
        instance_->SetHeight(ToWord(bounds_.cy - 2 * kFocusInset));
        instance_->SetWidth(ToWord(bounds_.cx - 2 * kFocusInset));
    } else {
        instance_->SetLeft(0);
        instance_->SetTop(0);
        instance_->SetHeight(ToWord(bounds_.cy));
        instance_->SetWidth(ToWord(bounds_.cx));
    }
    // The window handle is passed on every placement, along with the size.
    instance_->SetWindow(window_->Handle());
}

// Writes the bounds into the visual's parameters as they are: relative to the form, with no
// desktop offset, and with no RIGHT or BOTTOM terms.
void TVisualPanel::UpdateLocation() {
    ILocationEdits* edits = Environment().LocationEdits;
    if (edits) edits->LocationWillChange(*node_);
    if (TEdParameterBlockNode* block = node_->GetParameters()) {
        for (int i = 0; i < block->ChildCount(); ++i) {
            TEdRawNode* child = block->GetChild(i);
            if (child->NodeType() != ntParameter) continue;
            auto* p = static_cast<TEdParameterNode*>(child);
            const std::string name = UpperCaseAscii(p->FName);
            if (name == "LEFT")
                p->FValue = std::to_string(bounds_.x);
            else if (name == "TOP")
                p->FValue = std::to_string(bounds_.y);
            else if (name == "HEIGHT")
                p->FValue = std::to_string(bounds_.cy);
            else if (name == "WIDTH")
                p->FValue = std::to_string(bounds_.cx);
        }
    }
    // The document changed: without this a moved visual could be lost at
    // exit because nobody asks to save it.
    if (TedNV2Tree* tree = node_->Tree()) tree->SetModified(true);
    if (edits) edits->LocationChanged(*node_);
    ReselectWithRefresh(Environment().Selection, *node_);
}

TPanelHover TVisualPanel::MouseMove(TPanelPoint client) {
    cursor_ = SizeCursorAt(bounds_.cx, bounds_.cy, client.X, client.Y);
    // Form coordinates are the panel origin plus the client point; adding the form's Left and Top
    // gives desktop coordinates.
    const int64_t formX = int64_t(bounds_.x) + client.X, formY = int64_t(bounds_.y) + client.Y;
    TPanelHover hover;
    hover.Cursor = cursor_;
    hover.StatusText = "Cursor Coordinates [Desktop: X = " + std::to_string(form_->Left() + formX) +
                       ", Y = " + std::to_string(form_->Top() + formY) + "] " + "[Form: X = " + std::to_string(formX) +
                       ", Y = " + std::to_string(formY) + "] " + "[VO: X = " + std::to_string(client.X) +
                       ", Y = " + std::to_string(client.Y) + "]";
    return hover;
}

bool TVisualPanel::MouseDown(TMouseButton button, bool ctrl, TPanelPoint client) {
    // Unlike a form panel, a visual is not raised on a press.
    if (button != TMouseButton::Left) return false;
    TSelect* selection = Environment().Selection;
    if (ctrl) {
        if (selection) selection->Toggle(*node_);
        return false;
    }
    if (selection) selection->Select(*node_);
    return BeginDrag(SizeCursorAt(bounds_.cx, bounds_.cy, client.X, client.Y), client);
}

bool TVisualPanel::BeginDrag(TSizeCursor cursor, TPanelPoint client) {
    cursor_ = cursor;
    return loop_.Begin(cursor, bounds_, client, TPanelPoint{bounds_.x + client.X, bounds_.y + client.Y});
}

TWindowPos TVisualPanel::DragTo(TPanelPoint parent) {
    if (!loop_.Active()) return bounds_;
    const TWindowPos p = loop_.Propose(parent);
    SetBounds(p.x, p.y, p.cx, p.cy);
    return bounds_;
}

void TVisualPanel::EndDrag() {
    if (!loop_.Active()) return;
    const bool moved = !(loop_.StartBounds() == bounds_);
    loop_.End();
    if (moved) UpdateLocation();
}

bool TVisualPanel::MouseUp(TMouseButton button, TPanelPoint /*client*/) {
    if (button == TMouseButton::Left) {
        EndDrag();
        return false;
    }
    if (button != TMouseButton::Right) return false;
    // A right release selects the node and returns true without recording the click point.
    if (TSelect* selection = Environment().Selection) selection->Select(*node_);
    return true;
}

// Only a drag from a source named LISTGEN, in any letter case, is accepted.
bool TVisualPanel::AcceptsDragFrom(const std::string& sourceName) { return UpperCaseAscii(sourceName) == "LISTGEN"; }

}  // namespace nv
