// `TVisualPanel`: the model of one visual object inside its form panel. It
// owns a pixel buffer registered as a window of the platform layer and the
// live plug-in instance (`TVISObject`) that draws into it through a device
// context; it applies the visual's parameters, snaps to the form grid, runs
// the move and size loop and writes position and size back.
// `TVisualPanelList`: the visual panels of one form panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvdesigner/PanelRules.hpp>
#include <nvdesigner/PixelBuffer.hpp>
#include <nvdoc/Nodes.h>
#include <nvdoc/Services.h>
#include <nvoptions/Color.hpp>
#include <nvplatform/gdi.h>
#include <nvplugins/VisObject.h>

#include "nvpanels/MoveSizeLoop.hpp"
#include "nvpanels/PanelSlots.hpp"
#include "nvpanels/PanelView.hpp"

namespace nv {

class TFormPanel;
class TPaintHold;
struct TPanelEnvironment;
namespace detail {
class TBufferWindow;
}

class TVisualPanel final : public IVisualPanel {
public:
    // Creates the panel at (left, top), 100 by 100, its drawing surface and
    // the plug-in instance for classId, then hands the instance the first
    // result (a number, 25). A new object (isNew) also gets its parameter
    // block ("Left", "Top", "Width", "Height" and the plug-in's default
    // parameters) and an empty content, and its configuration applied.
    // A null classId (the plug-in is not installed) gives a placeholder: an
    // instance that draws nothing, and a panel that shows a hatched box with
    // the plug-in's name; it is selected, moved, sized and deleted like any
    // other. The instance's own errors otherwise.
    TVisualPanel(TFormPanel& form, bool isNew, int32_t left, int32_t top, TEdVisualNode& node, const GUID& classId);
    ~TVisualPanel() override;
    TVisualPanel(const TVisualPanel&) = delete;
    TVisualPanel& operator=(const TVisualPanel&) = delete;

    TEdVisualNode& Node() const { return *node_; }
    TFormPanel& FormPanel() const { return *form_; }
    const TPanelEnvironment& Environment() const;
    TVISObject& Instance() const { return *instance_; }
    // True when the visual's plug-in is not installed: the panel stands in
    // for it and keeps the visual's text as it was read.
    bool IsPlaceholder() const;
    // The visual's plug-in name (the missing one for a placeholder).
    const std::string& PluginName() const;
    // The window the instance draws into.
    HWND Window() const;

    // ---- what the visual node asks
    // Stores the result, hands it to the instance (which paints) and asks the
    // instance to paint once more.
    void SetResult(const TResult& result) override;
    // Paints now: background, placement of the instance, the instance's own
    // drawing (a placeholder's hatched box and name), the selection outline.
    void Paint() override;
    // Applies the visual's parameters: position and size (repairing values
    // that are not whole numbers in the document), then the whole parameter
    // text to the instance. Form-grid snapping is off meanwhile. Marks the
    // document modified only when it repaired a value; a placeholder uses
    // the repaired values without writing them back.
    void ApplyConfig() override;

    void SetConfigString(const std::string& config);
    const std::string& ConfigString() const { return configString_; }
    const TResult& Result() const { return result_; }
    bool Selected() const { return selected_; }
    // Set by the selection's events only; paints at once.
    void SetSelected(bool selected);
    // With the keyboard focus the instance draws 5 pixels inside the panel.
    bool Focused() const { return focused_; }
    void SetFocused(bool focused);
    TColor Color() const { return clWhite; }
    // Stored only.
    uint8_t Border() const { return border_; }
    void SetBorder(uint8_t border) { border_ = border; }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color) { borderColor_ = color; }
    uint8_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(uint8_t width) { borderWidth_ = width; }

    // ---- geometry, inside the form panel's client area
    int32_t Left() const { return bounds_.x; }
    int32_t Top() const { return bounds_.y; }
    int32_t Width() const { return bounds_.cx; }
    int32_t Height() const { return bounds_.cy; }
    const TWindowPos& Bounds() const { return bounds_; }
    // Every change of position or size passes here: the proposal snaps to the
    // form grid while "Visual.FormPanelOptions.ShowGrid" and ".SnapToGrid"
    // are on. A new size repaints.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int32_t width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int32_t height) { SetBounds(Left(), Top(), Width(), height); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Tells the instance its rectangle and its window.
    void PlaceInstance();
    // Writes position and size into the visual's "left", "top", "width" and
    // "height" parameters, marks the document modified and refreshes the
    // selection.
    void UpdateLocation();

    // ---- picture
    // The drawing surface (at least 1 by 1; the panel's size otherwise).
    const TPixelBuffer& Picture() const { return picture_; }
    // Asks for a paint at the next PaintIfPending (the view's paint, or a
    // headless composition).
    void Invalidate();
    bool PaintPending() const { return paintPending_; }
    void PaintIfPending();

    // ---- mouse (client points inside the panel, parent points inside the
    // form panel's client area)
    TPanelHover MouseMove(TPanelPoint client);
    // Left button: with Ctrl toggles the visual in the selection, otherwise
    // selects it alone and starts the move or size loop. True when a loop
    // started.
    bool MouseDown(TMouseButton button, bool ctrl, TPanelPoint client);
    bool BeginDrag(TSizeCursor cursor, TPanelPoint client);
    bool Dragging() const { return loop_.Active(); }
    TWindowPos DragTo(TPanelPoint parent);
    void EndDrag();
    // Right button: selects the visual alone and answers true: the visual
    // context menu opens. Left button: ends a running loop.
    bool MouseUp(TMouseButton button, TPanelPoint client);
    // Only the palette's general plug-in list may drop onto a visual (the
    // add-sensor dialog then opens).
    static bool AcceptsDragFrom(const std::string& sourceName);

    uint64_t ZOrder() const { return zOrder_; }
    void SetZOrder(uint64_t z) { zOrder_ = z; }

    // ---- parking (TVisualPanelList::Park and Unpark)
    // The visual left the tree: the view goes, selection, focus and a running
    // loop end, and nothing the instance draws is shown until Resume.
    void Suspend();
    // Shows node, read anew, on form; the next paint draws it.
    void Resume(TFormPanel& form, TEdVisualNode& node);

    void AttachView(IPanelView* view) { view_ = view; }
    IPanelView* View() const { return view_; }

private:
    // While an undo or redo holds paints: marks the panel for one paint when
    // it ends and answers true.
    bool PutOffPaint();
    static void OnDirty(HWND window, void* self);
    // The selection outline over whatever the plug-in drew, when selected.
    void DrawSelectionOutline();
    void ResizeSurface();

    // Set again when a parked panel comes back to a visual read anew.
    TFormPanel* form_;
    TEdVisualNode* node_;
    TWindowPos bounds_;
    bool visible_ = true;
    bool selected_ = false;
    bool focused_ = false;
    uint8_t border_ = 0;
    TColor borderColor_ = clBlack;
    uint8_t borderWidth_ = 0;
    std::string configString_;
    TResult result_;
    TSizeCursor cursor_ = TSizeCursor::Default;
    TMoveSizeLoop loop_;
    uint64_t zOrder_ = 0;
    bool paintPending_ = true;
    // The plug-in drew over the outline since it was last drawn.
    bool outlineStale_ = false;
    bool drawingOutline_ = false;
    IPanelView* view_ = nullptr;
    // The hold this panel put its painting off with (null: none).
    TPaintHold* heldBy_ = nullptr;
    friend class TPaintHold;
    // Destroyed in reverse: the instance lets go of its device context
    // before the window goes, and the window before its pixels.
    TPixelBuffer picture_;
    std::unique_ptr<detail::TBufferWindow> window_;
    std::unique_ptr<TVISObject> instance_;
};

class TVisualPanelList final : public IVisualPanelList {
public:
    explicit TVisualPanelList(TFormPanel& formPanel) : formPanel_(formPanel) {}
    // Frees every panel still in the list.
    ~TVisualPanelList() override;
    TVisualPanelList(const TVisualPanelList&) = delete;
    TVisualPanelList& operator=(const TVisualPanelList&) = delete;

    // Creates the panel in the last empty slot (or a new one at the end) and
    // its view. Nothing is added when the creation raises.
    TVisualPanel* Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) override;
    // Frees the panel of the node and empties its slot; a node without a
    // panel is ignored.
    void Delete(TEdVisualNode& node) override;
    // Takes the panel of the node out of its slot, suspended, with its
    // plug-in instance still running.
    std::unique_ptr<IParkedVisual> Park(TEdVisualNode& node) override;
    // Puts a panel this kind of list parked back, for node, as Add would
    // (the last empty slot, on top, with a view).
    IVisualPanel* Unpark(std::unique_ptr<IParkedVisual>& parked, TEdVisualNode& node) override;

    // Slots; a slot may be empty (null).
    int Count() const { return int(slots_.Items().size()); }
    TVisualPanel* Items(int index) const;
    // The panel of a node, or null.
    TVisualPanel* Find(const TEdVisualNode& node) const;
    TFormPanel& FormPanel() const { return formPanel_; }
    // The panels from the bottom to the top of the stack.
    std::vector<TVisualPanel*> PaintOrder() const;
    void BringToFront(TVisualPanel& panel);
    void SendToBack(TVisualPanel& panel);

private:
    // Puts panel in the last empty slot (or a new one), on top, with a view.
    TVisualPanel* Place(std::unique_ptr<TVisualPanel> panel);

    TFormPanel& formPanel_;
    detail::TPanelSlots<TVisualPanel, TEdVisualNode> slots_;
    uint64_t nextZ_ = 1;
};

}  // namespace nv
