/*
 * Shows one form of a playing layout as a frameless desktop window and passes its mouse input on.
 * Bind attaches the window as the view of the form panel and a TVisualLink as the view of each
 * visual panel. Their change notices mark the frame stale, and Frame composes it when needed from
 * the form's colour, each visual's picture in paint order, and the placeholders. ApplyLook carries
 * the panel's geometry, alpha and visibility over to the window. For a transparent form the key
 * colour becomes a window mask, and a form that is all key colour is hidden. Presses, releases,
 * moves and wheel turns go to the events object together with the topmost visual under the
 * pointer.
 */
#include "nvmonitor/FormWindow.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include <nvoptions/Color.hpp>
#include <nvpanels/VisualPanel.hpp>
#include <nvqthost/DesktopImage.h>

#include "nvmonitor/X11Hints.h"

namespace nvmon {

namespace {

// The panel's pixels (0xAARRGGBB, opaque) without a copy.
QImage Wrap(const nv::TPixelBuffer& picture) {
    // The image borrows the panel's buffer without copying, with Width * 4 bytes per line (a
    // 100-pixel-wide picture gives 400); Compose draws it at once.
    if (picture.Empty() || !picture.Consistent()) return {};
    return QImage(reinterpret_cast<const uchar*>(picture.Pixels.data()), picture.Width, picture.Height,
                  picture.Width * 4, QImage::Format_RGB32);
}

// The alpha byte is forced to FF because RGB32 pixels read back as opaque, so colour comparisons
// against the frame match.
QRgb OpaqueArgb(nv::TColor color) { return nv::ColorToArgb(color) | 0xFF000000u; }

std::optional<TMouseAction> PressOf(Qt::MouseButton button, bool down) {
    switch (button) {
    case Qt::LeftButton: return down ? TMouseAction::LeftDown : TMouseAction::LeftUp;
    case Qt::MiddleButton: return down ? TMouseAction::MiddleDown : TMouseAction::MiddleUp;
    case Qt::RightButton: return down ? TMouseAction::RightDown : TMouseAction::RightUp;
    // Buttons other than left, middle and right give no action and are dropped.
    default: return std::nullopt;
    }
}

}  // namespace

// The view of one visual panel: whatever its plug-in draws shows at the
// window's next paint.
class TFormWindow::TVisualLink final : public nv::IPanelView {
public:
    // The link registers itself as the panel's view; its destructor detaches it unless the panel
    // reported its destruction first.
    TVisualLink(TFormWindow& window, nv::TVisualPanel& panel) : window_(window), panel_(&panel) {
        panel.AttachView(this);
    }
    ~TVisualLink() {
        if (panel_) panel_->AttachView(nullptr);
    }
    TVisualLink(const TVisualLink&) = delete;
    TVisualLink& operator=(const TVisualLink&) = delete;

    void RepaintRequested() override { window_.VisualChanged(); }
    void GeometryChanged() override { window_.VisualChanged(); }
    void VisibilityChanged() override { window_.VisualChanged(); }
    void BroughtToFront() override { window_.VisualChanged(); }
    void SentToBack() override { window_.VisualChanged(); }
    void Destroyed() override {
        // Once the panel is gone, panel_ is null, so the destructor does not touch it.
        panel_ = nullptr;
        window_.VisualChanged();
    }

private:
    TFormWindow& window_;
    nv::TVisualPanel* panel_;
};

// The window starts with the Normal flags, and Bind applies the form's real mode; desktopOrigin
// offsets every layout position.
TFormWindow::TFormWindow(IFormWindowEvents& events, QPoint desktopOrigin)
    : QWidget(nullptr, HintsFor(TWindowMode::Normal).Flags), events_(events), origin_(desktopOrigin) {
    setObjectName(QStringLiteral("FormWindow"));
    // Every pixel is painted from the frame; a form is never activated by
    // appearing and never takes the keyboard.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

TFormWindow::~TFormWindow() { Unbind(); }

void TFormWindow::Unbind() {
    // The visual links go first, so each visual panel is detached before the form panel.
    links_.clear();
    if (panel_) panel_->AttachView(nullptr);
    panel_ = nullptr;
    failedVisuals_.clear();
}

void TFormWindow::Bind(nv::TFormPanel& panel, TWindowMode mode, std::vector<TPlaceholder> placeholders) {
    // Unbinding first means a rebound window is never the view of two panels at once.
    Unbind();
    panel_ = &panel;
    panel.AttachView(this);
    nv::TVisualPanelList& visuals = panel.VisualPanels();
    for (int i = 0; i < visuals.Count(); ++i)
        if (nv::TVisualPanel* visual = visuals.Items(i)) links_.push_back(std::make_unique<TVisualLink>(*this, *visual));
    placeholders_ = std::move(placeholders);
    const QString name = QString::fromStdString(panel.Node().FFormName);
    setWindowTitle(name);
    setAccessibleName(name);
    setAccessibleDescription(QStringLiteral("A form of the layout playing on the desktop"));
    // A fresh bind always composes again at the next paint.
    frameStale_ = true;
    // The mode is set before ApplyLook, so the flags and hints are in place before ApplyLook first
    // shows the window.
    ApplyMode(mode);
    ApplyLook();
    update();
}

QRect TFormWindow::LayoutGeometry() const {
    if (!panel_) return {};
    // Width and height are at least 1, so a zero-sized panel still gives a usable window geometry.
    return QRect(panel_->Left(), panel_->Top(), std::max(1, panel_->Width()), std::max(1, panel_->Height()));
}

void TFormWindow::ApplyMode(TWindowMode mode) {
    const TWindowHints hints = HintsFor(mode);
    const bool changed = mode != mode_ || windowFlags() != hints.Flags;
    mode_ = mode;
    // Nothing happens when mode and flags already agree, as when a Normal form is bound to a new
    // window.
    if (!changed) return;
    // The window manager reads the states when the window is mapped: a new
    // mode takes the window down and up again.
    const bool shown = isVisible();
    // setWindowFlags hides a shown window, so one that was visible is mapped again with the new
    // mode's hints.
    setWindowFlags(hints.Flags);
    if (shown) ShowWithHints();
}

void TFormWindow::ShowWithHints() {
    // Hints are only written before mapping, so a window that is already visible is left as it is.
    if (isVisible()) return;
    // winId() creates the native window, so the hints can be written onto it before show() maps
    // it.
    winId();
    SetWindowManagerHints(*this, HintsFor(mode_));
    show();
}

void TFormWindow::ApplyLook() {
    if (!panel_) return;
    const QRect layout = LayoutGeometry();
    const QRect shown(origin_ + QPoint(nvui::ToWidgetPixels(*this, layout.x()), nvui::ToWidgetPixels(*this, layout.y())),
                      QSize(std::max(1, nvui::ToWidgetPixels(*this, layout.width())),
                            std::max(1, nvui::ToWidgetPixels(*this, layout.height()))));
    if (geometry() != shown) setGeometry(shown);
    // Alpha 0 to 255 becomes an opacity from 0 to 1: 128 gives about 0.50.
    const qreal opacity = panel_->Alpha() / 255.0;
    if (windowOpacity() != opacity) setWindowOpacity(opacity);
    // UpdateMask runs first because it decides fullyKeyed_, which the next step reads.
    UpdateMask();
    if (panel_->Visible() && !fullyKeyed_) ShowWithHints();
    else hide();
}

void TFormWindow::Compose() {
    frameStale_ = false;
    if (!panel_) return;
    const QSize size(std::max(1, panel_->Width()), std::max(1, panel_->Height()));
    // The frame stays in layout pixels at the panel's size and is reallocated only when that size
    // changes.
    if (frame_.size() != size) frame_ = QImage(size, QImage::Format_RGB32);
    frame_.fill(OpaqueArgb(panel_->Color()));
    // Plug-ins asked to paint here report their picture changed: that is
    // this very frame, not a reason to compose again.
    composing_ = true;
    QPainter painter(&frame_);
    for (nv::TVisualPanel* visual : panel_->VisualPanels().PaintOrder()) {
        if (!visual->Visible() || visual->Width() <= 0 || visual->Height() <= 0) continue;
        try {
            visual->PaintIfPending();
        } catch (const std::exception& e) {
            // A failing paint is reported once per visual until Unbind clears the set, and the
            // visual's last picture is still drawn below.
            if (failedVisuals_.insert(visual).second) events_.FormPaintFailed(e.what());
        }
        const QImage picture = Wrap(visual->Picture());
        if (picture.isNull()) continue;
        // The picture is cut to the visual's size, so a picture larger than its panel does not
        // spill over its neighbours.
        painter.drawImage(QPoint(visual->Left(), visual->Top()), picture,
                          QRect(0, 0, std::min(visual->Width(), picture.width()),
                                std::min(visual->Height(), picture.height())));
    }
    // Placeholders are drawn last, over every visual.
    for (const TPlaceholder& placeholder : placeholders_) DrawPlaceholder(painter, placeholder);
    composing_ = false;
}

const QImage& TFormWindow::Frame() {
    if (frameStale_ || frame_.isNull()) Compose();
    return frame_;
}

QImage TFormWindow::KeyMask() {
    return Frame().createMaskFromColor(OpaqueArgb(panel_->TransparentColor()), Qt::MaskInColor);
}

QRegion TFormWindow::ShownRegion() {
    if (!panel_) return {};
    // Without transparency the whole form shows; with it, the shown area comes from the key-colour
    // mask.
    if (!panel_->Transparent()) return QRect(QPoint(0, 0), LayoutGeometry().size());
    return QRegion(QBitmap::fromImage(KeyMask()));
}

void TFormWindow::UpdateMask() {
    if (!panel_ || !panel_->Transparent()) {
        fullyKeyed_ = false;
        if (!maskImage_.isNull()) {
            // Forgetting the old mask image makes a later return to transparency set the mask
            // again.
            maskImage_ = QImage();
            clearMask();
        }
        return;
    }
    QImage mask = KeyMask();
    // An unchanged mask leaves the window alone, so repaints do not set the same mask again each
    // time.
    if (mask == maskImage_) return;
    maskImage_ = mask;
    // The mask is in layout pixels; at any device pixel ratio other than 1 it is scaled to the
    // window's size first.
    const QRegion region(QBitmap::fromImage(devicePixelRatioF() == 1.0 ? mask : mask.scaled(size())));
    // An empty mask would show the whole window: a form that is nothing but
    // its key colour shows nothing at all.
    fullyKeyed_ = region.isEmpty();
    if (fullyKeyed_) hide();
    else setMask(region);
}

void TFormWindow::paintEvent(QPaintEvent* event) {
    if (!panel_) return;
    // If the keyed state flips during this paint, ApplyLook has to show or hide the window.
    const bool wasKeyed = fullyKeyed_;
    const QImage& frame = Frame();
    QPainter painter(this);
    nvui::DrawDevicePixels(painter, *this, frame, event->rect());
    // The key colour's pixels may have moved with what the plug-ins drew.
    if (panel_->Transparent()) {
        // The painter is ended before UpdateMask, which may hide the window or change its mask.
        painter.end();
        UpdateMask();
        if (wasKeyed != fullyKeyed_) ApplyLook();
    }
}

void TFormWindow::VisualChanged() {
    // Notices raised while Compose paints the visuals would otherwise mark the frame stale just
    // after composing it.
    if (composing_) return;
    frameStale_ = true;
    // A hidden transparent form learns here whether it shows anything again.
    if (fullyKeyed_) ApplyLook();
    update();
}

void TFormWindow::RepaintRequested() {
    if (composing_) return;
    frameStale_ = true;
    ApplyLook();
    update();
}

void TFormWindow::GeometryChanged() {
    // A new size or position redoes both the frame and the window geometry.
    frameStale_ = true;
    ApplyLook();
    update();
}

// Visibility only changes whether the window shows, so the frame is kept.
void TFormWindow::VisibilityChanged() { ApplyLook(); }

// The form panel is gone: the window forgets it and its links, hides, and deletes itself later, so
// the object stays valid while this notice returns.
void TFormWindow::Destroyed() {
    links_.clear();
    panel_ = nullptr;
    hide();
    deleteLater();
}

nv::TVisualPanel* TFormWindow::VisualAt(QPoint point) const {
    if (!panel_) return nullptr;
    const std::vector<nv::TVisualPanel*> order = panel_->VisualPanels().PaintOrder();
    // The walk goes in reverse paint order, so the topmost visual wins where visuals overlap.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        nv::TVisualPanel* visual = *it;
        if (visual->Visible() && QRect(visual->Left(), visual->Top(), visual->Width(), visual->Height()).contains(point))
            return visual;
    }
    return nullptr;
}

void TFormWindow::Dispatch(TMouseAction action, const QPointF& position, Qt::KeyboardModifiers modifiers) {
    if (!panel_) return;
    // The pointer position is converted to layout pixels, the coordinates the visual panels use.
    nv::TVisualPanel* visual = VisualAt(nvui::ToLayoutPixels(*this, position));
    const TModifierKeys keys{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                             modifiers.testFlag(Qt::AltModifier)};
    // A point over no visual passes null, so only the form's own handlers can fire.
    events_.FormMouse(*this, visual ? &visual->Node() : nullptr, action, keys);
}

void TFormWindow::mousePressEvent(QMouseEvent* event) {
    if (const auto action = PressOf(event->button(), true)) Dispatch(*action, event->position(), event->modifiers());
}

void TFormWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (const auto action = PressOf(event->button(), false)) Dispatch(*action, event->position(), event->modifiers());
}

void TFormWindow::mouseMoveEvent(QMouseEvent* event) {
    Dispatch(TMouseAction::Move, event->position(), event->modifiers());
}

void TFormWindow::wheelEvent(QWheelEvent* event) {
    // Only the vertical wheel counts; a horizontal turn has y 0 and is ignored, and a positive y
    // (for example 120) gives WheelUp.
    const int turn = event->angleDelta().y();
    if (turn == 0) return;
    Dispatch(turn > 0 ? TMouseAction::WheelUp : TMouseAction::WheelDown, event->position(), event->modifiers());
}

void DrawPlaceholder(QPainter& painter, const TPlaceholder& placeholder) {
    // A placeholder with no area draws nothing.
    if (placeholder.Width <= 0 || placeholder.Height <= 0) return;
    const QRect box(placeholder.Left, placeholder.Top, placeholder.Width, placeholder.Height);
    painter.save();
    // The clip keeps a name wider than the box from spilling out.
    painter.setClipRect(box);
    painter.fillRect(box, QColor(0xE4, 0xE4, 0xE4));
    painter.fillRect(box, QBrush(QColor(0x90, 0x90, 0x90), Qt::BDiagPattern));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QString name = QString::fromStdString(placeholder.PluginName);
    // The label plate is the text's bounds widened by 3 pixels on the left and right and 2 on the
    // top and bottom, centred on the box.
    const QRect label = painter.fontMetrics().boundingRect(name).adjusted(-3, -2, 3, 2);
    QRect plate(QPoint(0, 0), label.size());
    plate.moveCenter(box.center());
    painter.fillRect(plate, QColor(0xE4, 0xE4, 0xE4));
    painter.setPen(Qt::black);
    painter.drawText(plate, Qt::AlignCenter, name);
    // restore undoes the clip and pen, so the next placeholder in Compose starts from the
    // painter's previous state.
    painter.restore();
}

}  // namespace nvmon
