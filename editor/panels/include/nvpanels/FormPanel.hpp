// `TFormPanel`: the model of one form on the design surface. It keeps the
// form's look (colour, alpha, transparency, selection), its bounds on the
// design surface, its visual panels, and the mouse behaviour: selection,
// the move and size loop with desktop-grid snapping, and the write-back of
// position and size into the form's parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nvdesigner/PanelRules.hpp>
#include <nvdesigner/PixelBuffer.hpp>
#include <nvdoc/Nodes.h>
#include <nvdoc/Services.h>
#include <nvoptions/Color.hpp>

#include "nvpanels/FormPainting.hpp"
#include "nvpanels/MoveSizeLoop.hpp"
#include "nvpanels/PanelView.hpp"
#include "nvpanels/VisualPanel.hpp"

namespace nv {

class TedFormMgr;
struct TPanelEnvironment;

class TFormPanel final : public IFormPanel {
public:
    // Hidden, white, alpha 255, not transparent (key colour fuchsia), not
    // selected, border red of width 0 drawn, no size. Owned by `owner`.
    TFormPanel(TedFormMgr& owner, TEdFormNode& node);
    // Frees the visual panels first, then tells the view.
    ~TFormPanel() override;
    TFormPanel(const TFormPanel&) = delete;
    TFormPanel& operator=(const TFormPanel&) = delete;

    TEdFormNode& Node() const { return node_; }
    TedFormMgr& Owner() const { return owner_; }
    const TPanelEnvironment& Environment() const;
    TVisualPanelList& VisualPanels() override { return *visualPanels_; }
    const TVisualPanelList& VisualPanels() const { return *visualPanels_; }

    // ---- what the form node sets (each repaints)
    void SetAlpha(uint8_t alpha) override;
    void SetColor(TColor color) override;
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void SetVisible(bool visible) override;
    void SetTransparent(bool transparent) override;
    void SetTransparentColor(TColor color) override;
    void Repaint() override;

    int Width() const override { return bounds_.cx; }
    int Height() const override { return bounds_.cy; }
    int32_t Left() const { return bounds_.x; }
    int32_t Top() const { return bounds_.y; }
    // Left, top (on the design surface), width, height.
    const TWindowPos& Bounds() const { return bounds_; }
    // Every change of position or size passes here: the proposal snaps to the
    // desktop grid while "Visual.ShowGrid" and "Visual.SnapToGrid" are on.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    bool Visible() const { return visible_; }

    uint8_t Alpha() const { return alpha_; }
    TColor Color() const { return color_; }
    bool Transparent() const { return transparent_; }
    TColor TransparentColor() const { return transparentColor_; }
    bool Selected() const { return selected_; }
    // Set by the selection's events only.
    void SetSelected(bool selected);
    // Stored; painting does not show them.
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color);
    int32_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int32_t width);
    bool DrawBorder() const { return drawBorder_; }
    void SetDrawBorder(bool draw);
    const std::string& WindowMode() const { return windowMode_; }
    void SetWindowMode(const std::string& mode);
    // Client point of the last right-button release (where "Add visual" puts
    // the new object).
    TPanelPoint ClickPoint() const { return clickPoint_; }

    // ---- picture
    TFormLook Look() const;
    // The panel's picture, painted again when something it shows changed.
    const TPixelBuffer& Picture();
    // The desktop picture or the grid options changed: paint again.
    void Invalidate();

    // Writes position and size into the "left", "top", "right", "bottom",
    // "width" and "height" parameters the form has (none is created), marks
    // the document modified and refreshes the selection.
    void UpdateLocation();

    // ---- mouse (client points are inside the panel, parent points on the
    // design surface)
    // The edge-zone cursor and the status text for the pointer at `client`.
    TPanelHover MouseMove(TPanelPoint client);
    // Left button: raises the panel; with Ctrl toggles the form in the
    // selection, otherwise selects it alone and starts the move or size loop.
    // True when a loop started.
    bool MouseDown(TMouseButton button, bool ctrl, TPanelPoint client);
    // Starts the loop for the zone `cursor` at `client`; false when the zone
    // starts nothing.
    bool BeginDrag(TSizeCursor cursor, TPanelPoint client);
    bool Dragging() const { return loop_.Active(); }
    // Moves or sizes the panel for the pointer at `parent`; answers the
    // snapped bounds.
    TWindowPos DragTo(TPanelPoint parent);
    // Ends the loop; when the bounds changed, UpdateLocation runs.
    void EndDrag();
    // Left button: ends a running loop. Right button: stores the click
    // point, selects the form alone and answers true: the form context
    // menu opens at that point.
    bool MouseUp(TMouseButton button, TPanelPoint client);
    // Only the palette's visual plug-in list may drop onto a form.
    static bool AcceptsDragFrom(const std::string& sourceName);
    // Adds a visual of the dropped plug-in (class identifier text) at the
    // drop point.
    TEdVisualNode* DropVisual(const std::string& classIdText, TPanelPoint client);

    // ---- stacking among the form panels
    void BringToFront();
    // Below every other form panel.
    void SendToBack();
    uint64_t ZOrder() const { return zOrder_; }
    void SetZOrder(uint64_t z) { zOrder_ = z; }

    // The view of this panel (not owned); told about every change.
    void AttachView(IPanelView* view) { view_ = view; }
    IPanelView* View() const { return view_; }

private:
    void Changed();  // the picture is stale: repaint the view

    TedFormMgr& owner_;
    TEdFormNode& node_;
    std::unique_ptr<TVisualPanelList> visualPanels_;
    TWindowPos bounds_;
    bool visible_ = false;
    uint8_t alpha_ = 255;
    TColor color_ = clWhite;
    bool transparent_ = false;
    TColor transparentColor_ = clFuchsia;
    bool selected_ = false;
    TColor borderColor_ = clRed;
    int32_t borderWidth_ = 0;
    bool drawBorder_ = true;
    std::string windowMode_;
    TPanelPoint clickPoint_;
    TSizeCursor cursor_ = TSizeCursor::Default;
    TMoveSizeLoop loop_;
    uint64_t zOrder_ = 0;
    TPixelBuffer picture_;
    bool pictureStale_ = true;
    IPanelView* view_ = nullptr;
};

}  // namespace nv
