// `TFormWindow`: one form of the playing layout as a frameless top-level
// window on the desktop, the view of the form's panel model. It stands at the
// form's place and size (layout pixels are device pixels, 0, 0 the corner of
// the desktop over all monitors), shows the form's colour with its visuals
// drawn live by their plug-in instances, takes the form's alpha as its
// opacity, lets the pixels of a transparent form's key colour through (a
// shape mask: see-through and click-through, with or without a compositor)
// and carries its window mode's hints. It never takes the keyboard focus.
// Mouse events go to the layout's event handlers.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelView.hpp>

#include "nvmonitor/EventBindings.h"
#include "nvmonitor/MissingVisuals.h"
#include "nvmonitor/WindowMode.h"

namespace nvmon {

class TFormWindow;

// What the windows tell the player.
class IFormWindowEvents {
public:
    // A mouse action on the form (visual null) or on a visual of it.
    virtual void FormMouse(TFormWindow& window, nv::TEdVisualNode* visual, TMouseAction action,
                           TModifierKeys keys) = 0;
    // A visual's plug-in failed to draw (told once per visual).
    virtual void FormPaintFailed(const std::string& text) = 0;

protected:
    ~IFormWindowEvents() = default;
};

class TFormWindow final : public QWidget, public nv::IPanelView {
    Q_OBJECT
public:
    // `desktopOrigin`: where layout position 0, 0 lies on the screens.
    TFormWindow(IFormWindowEvents& events, QPoint desktopOrigin);
    ~TFormWindow() override;

    // Shows this panel from now on (a panel shown before lets go of the
    // window), in that window mode, with the placeholders of the form's
    // visuals whose plug-in is missing. The window keeps its place on the
    // screen when a reloaded layout gives it the same geometry.
    void Bind(nv::TFormPanel& panel, TWindowMode mode, std::vector<TPlaceholder> placeholders);
    nv::TFormPanel* Panel() const { return panel_; }
    TWindowMode Mode() const { return mode_; }
    const std::vector<TPlaceholder>& Placeholders() const { return placeholders_; }

    // The form's pixels, one per layout (device) pixel, composed anew when
    // something in them changed: the form's colour, its visuals' pictures
    // and the placeholders. The window shows exactly this.
    const QImage& Frame();
    // Position and size on the desktop in layout pixels.
    QRect LayoutGeometry() const;
    // The area of the window that shows and takes clicks, in layout pixels:
    // everything but the key colour's pixels of a transparent form.
    QRegion ShownRegion();

    // ---- the panel model's notifications
    void RepaintRequested() override;
    void GeometryChanged() override;
    void VisibilityChanged() override;
    void Destroyed() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class TVisualLink;
    friend class TVisualLink;

    void Unbind();
    void VisualChanged();
    void ApplyMode(TWindowMode mode);
    // Geometry, opacity, mask and visibility from the panel.
    void ApplyLook();
    void UpdateMask();
    // The frame as a one-bit mask which, made a bitmap, leaves out the key
    // colour's pixels.
    QImage KeyMask();
    void ShowWithHints();
    void Compose();
    void Dispatch(TMouseAction action, const QPointF& position, Qt::KeyboardModifiers modifiers);
    nv::TVisualPanel* VisualAt(QPoint layoutPoint) const;

    IFormWindowEvents& events_;
    QPoint origin_;
    nv::TFormPanel* panel_ = nullptr;
    TWindowMode mode_ = TWindowMode::Normal;
    std::vector<std::unique_ptr<TVisualLink>> links_;
    std::vector<TPlaceholder> placeholders_;
    QImage frame_;
    bool frameStale_ = true;
    bool composing_ = false;
    QImage maskImage_;  // the mask last applied (null: none)
    bool fullyKeyed_ = false;
    std::set<const nv::TVisualPanel*> failedVisuals_;
};

// Draws a placeholder: a hatched box with the plug-in's name.
void DrawPlaceholder(QPainter& painter, const TPlaceholder& placeholder);

}  // namespace nvmon
