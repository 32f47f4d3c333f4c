#include "nvui/PanelViews.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "nvui/ExceptionReport.h"

namespace nvui {
namespace {

// The model's pixels (0xAARRGGBB, opaque) without a copy; valid while the
// buffer is not changed.
QImage Wrap(const nv::TPixelBuffer& picture) {
    if (picture.Empty() || !picture.Consistent()) return {};
    return QImage(reinterpret_cast<const uchar*>(picture.Pixels.data()), picture.Width, picture.Height,
                  picture.Width * 4, QImage::Format_RGB32);
}

void PaintPicture(QWidget& widget, const nv::TPixelBuffer& picture, const QRect& area) {
    QPainter painter(&widget);
    const QImage image = Wrap(picture);
    if (image.isNull()) {
        painter.fillRect(area, Qt::white);
        return;
    }
    painter.drawImage(area.topLeft(), image, area);
    // Parts of the widget the picture does not cover (a size change not yet
    // painted by the model) stay white, not garbage.
    const QRect covered(0, 0, image.width(), image.height());
    if (!covered.contains(area)) {
        const QRegion rest = QRegion(area) - QRegion(covered);
        for (const QRect& r : rest) painter.fillRect(r, Qt::white);
    }
}

std::optional<nv::TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return nv::TMouseButton::Left;
    case Qt::RightButton:
        return nv::TMouseButton::Right;
    case Qt::MiddleButton:
        return nv::TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}

Qt::CursorShape CursorOf(nv::TSizeCursor cursor) {
    switch (cursor) {
    case nv::TSizeCursor::SizeNS:
        return Qt::SizeVerCursor;
    case nv::TSizeCursor::SizeWE:
        return Qt::SizeHorCursor;
    case nv::TSizeCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case nv::TSizeCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

nv::TPanelPoint PointOf(const QPoint& point) { return {point.x(), point.y()}; }

void ApplyHover(QWidget& widget, const nv::TPanelHover& hover, const TPanelViewHost& host) {
    const Qt::CursorShape shape = CursorOf(hover.Cursor);
    if (widget.cursor().shape() != shape) widget.setCursor(shape);
    if (host.ShowStatus) host.ShowStatus(QString::fromStdString(hover.StatusText));
}

// The context menu opens once the mouse event is over, so a command chosen
// from it never runs inside the panel's own handler.
void OpenMenu(QMenu* menu, QWidget& widget, const QPoint& client) {
    if (!menu) return;
    const QPoint global = widget.mapToGlobal(client);
    QPointer<QMenu> target(menu);
    QTimer::singleShot(0, menu, [target, global] {
        if (target && !target->isEmpty()) target->popup(global);
    });
}

template <typename View>
void Forget(View& view) {
    view.hide();
    view.deleteLater();
}

// Mouse and bounds handling shared by both panel kinds: their models answer
// the same calls.
template <typename Panel>
void FollowBounds(QWidget& widget, const Panel& panel) {
    const nv::TWindowPos& bounds = panel.Bounds();
    widget.setGeometry(bounds.x, bounds.y, std::max(0, bounds.cx), std::max(0, bounds.cy));
    widget.update();
}

template <typename Panel>
void Press(Panel& panel, QMouseEvent& event) {
    const auto button = ButtonOf(event.button());
    if (!button) return;
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    RunGuarded([&] { panel.MouseDown(*button, ctrl, PointOf(event.position().toPoint())); });
}

// While a loop runs the pointer moves or sizes the panel, in its parent's
// coordinates; otherwise it sets the edge cursor and the status text.
template <typename Panel>
void Move(QWidget& widget, Panel& panel, QMouseEvent& event, const TPanelViewHost& host) {
    const QPoint client = event.position().toPoint();
    if (panel.Dragging()) {
        RunGuarded([&] { panel.DragTo(PointOf(widget.mapToParent(client))); });
        return;
    }
    RunGuarded([&] { ApplyHover(widget, panel.MouseMove(PointOf(client)), host); });
}

template <typename Panel>
void Release(QWidget& widget, Panel& panel, QMouseEvent& event, QMenu* menu) {
    const auto button = ButtonOf(event.button());
    if (!button) return;
    const QPoint client = event.position().toPoint();
    bool openMenu = false;
    RunGuarded([&] { openMenu = panel.MouseUp(*button, PointOf(client)); });
    if (openMenu) OpenMenu(menu, widget, client);
}

}  // namespace

// ---------------------------------------------------------------- form panels

TFormPanelView::TFormPanelView(nv::TFormPanel& panel, const TPanelViewHost& host, QWidget* designSurface)
    : QWidget(designSurface), panel_(&panel), host_(host) {
    setObjectName(QStringLiteral("FormPanel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    GeometryChanged();
    VisibilityChanged();
}

TFormPanelView::~TFormPanelView() {
    if (panel_) panel_->AttachView(nullptr);
}

void TFormPanelView::RepaintRequested() { update(); }

void TFormPanelView::GeometryChanged() {
    if (panel_) FollowBounds(*this, *panel_);
}

void TFormPanelView::VisibilityChanged() {
    if (panel_) setVisible(panel_->Visible());
}

void TFormPanelView::BroughtToFront() { raise(); }

void TFormPanelView::Destroyed() {
    panel_ = nullptr;
    Forget(*this);
}

void TFormPanelView::paintEvent(QPaintEvent* event) {
    if (!panel_) return;
    PaintPicture(*this, panel_->Picture(), event->rect());
}

void TFormPanelView::mousePressEvent(QMouseEvent* event) {
    if (panel_) Press(*panel_, *event);
}

void TFormPanelView::mouseMoveEvent(QMouseEvent* event) {
    if (panel_) Move(*this, *panel_, *event, host_);
}

void TFormPanelView::mouseReleaseEvent(QMouseEvent* event) {
    if (panel_) Release(*this, *panel_, *event, host_.FormMenu);
}

// ---------------------------------------------------------------- visual panels

TVisualPanelView::TVisualPanelView(nv::TVisualPanel& panel, const TPanelViewHost& host, QWidget* formView)
    : QWidget(formView), panel_(&panel), host_(host) {
    setObjectName(QStringLiteral("VisualPanel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    GeometryChanged();
    VisibilityChanged();
}

TVisualPanelView::~TVisualPanelView() {
    if (panel_) panel_->AttachView(nullptr);
}

void TVisualPanelView::RepaintRequested() { update(); }

void TVisualPanelView::GeometryChanged() {
    if (panel_) FollowBounds(*this, *panel_);
}

void TVisualPanelView::VisibilityChanged() {
    if (panel_) setVisible(panel_->Visible());
}

void TVisualPanelView::BroughtToFront() { raise(); }

void TVisualPanelView::Destroyed() {
    panel_ = nullptr;
    Forget(*this);
}

void TVisualPanelView::paintEvent(QPaintEvent* event) {
    if (!panel_) return;
    try {
        panel_->PaintIfPending();
        paintFailureReported_ = false;
    } catch (...) {
        // Reported after the paint: a message box inside a paint event would
        // paint again and fail again.
        if (!paintFailureReported_) {
            paintFailureReported_ = true;
            QTimer::singleShot(0, this, [failure = std::current_exception()] { ReportException(failure); });
        }
    }
    PaintPicture(*this, panel_->Picture(), event->rect());
}

void TVisualPanelView::mousePressEvent(QMouseEvent* event) {
    if (panel_) Press(*panel_, *event);
}

void TVisualPanelView::mouseMoveEvent(QMouseEvent* event) {
    if (panel_) Move(*this, *panel_, *event, host_);
}

void TVisualPanelView::mouseReleaseEvent(QMouseEvent* event) {
    if (panel_) Release(*this, *panel_, *event, host_.VisualMenu);
}

// ---------------------------------------------------------------- factory

nv::IPanelView* TPanelViewFactory::CreateFormView(nv::TFormPanel& panel) {
    return new TFormPanelView(panel, host_, &surface_);
}

nv::IPanelView* TPanelViewFactory::CreateVisualView(nv::TVisualPanel& panel) {
    // The form's view exists already; a form shown without one (it should
    // not happen) puts the visual straight on the design surface.
    QWidget* parent = dynamic_cast<TFormPanelView*>(panel.FormPanel().View());
    return new TVisualPanelView(panel, host_, parent ? parent : &surface_);
}

}  // namespace nvui
