#include "nvqthost/PanelViews.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <type_traits>

#include "nvqthost/DesktopImage.h"
#include "nvqthost/ExceptionReport.h"
#include "PanelAccessibility.h"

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
    DrawDevicePixels(painter, widget, image, area);
    // Parts of the widget the picture does not cover (a size change not yet
    // painted by the model) stay white, not garbage.
    const qreal scale = widget.devicePixelRatioF();
    const QRect covered(0, 0, int(image.width() / scale), int(image.height() / scale));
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

// Panel models work in layout pixels, one per device pixel.
nv::TPanelPoint PointOf(const QWidget& widget, const QPointF& point) {
    const QPoint layout = ToLayoutPixels(widget, point);
    return {layout.x(), layout.y()};
}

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

}  // namespace

// ---------------------------------------------------------------- views

template <typename Panel>
TPanelWidget<Panel>::TPanelWidget(Panel& panel, const TPanelViewHost& host, QWidget* parent)
    : QWidget(parent), panel_(&panel), host_(host) {
    // No component name: a window holds many panels, and tutorials reach a
    // form panel by its place among them. Screen readers know it by its
    // form's name, or its plug-in and sensors.
    InstallPanelAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    GeometryChanged();
    VisibilityChanged();
}

template <typename Panel>
TPanelWidget<Panel>::~TPanelWidget() {
    if (panel_) panel_->AttachView(nullptr);
}

template <typename Panel>
void TPanelWidget<Panel>::RepaintRequested() {
    update();
}

template <typename Panel>
void TPanelWidget<Panel>::GeometryChanged() {
    if (!panel_) return;
    const nv::TWindowPos& bounds = panel_->Bounds();
    setGeometry(ToWidgetPixels(*this, bounds.x), ToWidgetPixels(*this, bounds.y),
                ToWidgetPixels(*this, std::max(0, bounds.cx)), ToWidgetPixels(*this, std::max(0, bounds.cy)));
    update();
}

template <typename Panel>
void TPanelWidget<Panel>::VisibilityChanged() {
    if (panel_) setVisible(panel_->Visible());
}

template <typename Panel>
void TPanelWidget<Panel>::BroughtToFront() {
    raise();
}

template <typename Panel>
void TPanelWidget<Panel>::SentToBack() {
    lower();
}

template <typename Panel>
void TPanelWidget<Panel>::Destroyed() {
    panel_ = nullptr;
    hide();
    deleteLater();
}

template <typename Panel>
void TPanelWidget<Panel>::paintEvent(QPaintEvent* event) {
    if (!panel_) return;
    if constexpr (std::is_same_v<Panel, nv::TVisualPanel>) {
        // The plug-in instance paints on demand; a failure is reported after
        // this paint, since a message box inside a paint event would paint
        // again and fail again.
        try {
            panel_->PaintIfPending();
            paintFailureReported_ = false;
        } catch (...) {
            if (!paintFailureReported_) {
                paintFailureReported_ = true;
                QTimer::singleShot(0, this, [failure = std::current_exception()] { ReportException(failure); });
            }
        }
    }
    PaintPicture(*this, panel_->Picture(), event->rect());
}

template <typename Panel>
void TPanelWidget<Panel>::mousePressEvent(QMouseEvent* event) {
    const auto button = ButtonOf(event->button());
    if (!panel_ || !button) return;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    RunGuarded([&] { panel_->MouseDown(*button, ctrl, PointOf(*this, event->position())); });
}

// While a loop runs the pointer moves or sizes the panel, in its parent's
// coordinates; otherwise it sets the edge cursor and the status text.
template <typename Panel>
void TPanelWidget<Panel>::mouseMoveEvent(QMouseEvent* event) {
    if (!panel_) return;
    const QPointF client = event->position();
    if (panel_->Dragging()) {
        // The release went elsewhere (a message box shown meanwhile, say):
        // the loop ends instead of the panel following the bare pointer.
        if (!event->buttons().testFlag(Qt::LeftButton)) {
            RunGuarded([&] { panel_->EndDrag(); });
            return;
        }
        RunGuarded([&] { panel_->DragTo(PointOf(*this, client + QPointF(pos()))); });
        return;
    }
    RunGuarded([&] { ApplyHover(*this, panel_->MouseMove(PointOf(*this, client)), host_); });
}

template <typename Panel>
void TPanelWidget<Panel>::mouseReleaseEvent(QMouseEvent* event) {
    const auto button = ButtonOf(event->button());
    if (!panel_ || !button) return;
    const QPoint client = event->position().toPoint();
    bool openMenu = false;
    RunGuarded([&] { openMenu = panel_->MouseUp(*button, PointOf(*this, event->position())); });
    QMenu* menu = std::is_same_v<Panel, nv::TFormPanel> ? host_.FormMenu : host_.VisualMenu;
    if (openMenu) OpenMenu(menu, *this, client);
}

namespace {

template <typename Panel>
bool PanelTakes(const IPanelDropHandler& drops, const QMimeData& data) {
    if constexpr (std::is_same_v<Panel, nv::TFormPanel>) return drops.FormTakes(data);
    else return drops.VisualTakes(data);
}

// Drags the program recognises stop at the panel under the pointer:
// accepted with the copy action when the panel takes them, else with no
// action.
template <typename Panel>
void AnswerDrag(const IPanelDropHandler* drops, QDropEvent& event) {
    if (!drops || !drops->Recognises(*event.mimeData())) {
        event.ignore();
        return;
    }
    event.setDropAction(PanelTakes<Panel>(*drops, *event.mimeData()) ? Qt::CopyAction : Qt::IgnoreAction);
    event.accept();
}

}  // namespace

template <typename Panel>
void TPanelWidget<Panel>::dragEnterEvent(QDragEnterEvent* event) {
    AnswerDrag<Panel>(host_.Drops, *event);
}

template <typename Panel>
void TPanelWidget<Panel>::dragMoveEvent(QDragMoveEvent* event) {
    AnswerDrag<Panel>(host_.Drops, *event);
}

template <typename Panel>
void TPanelWidget<Panel>::dropEvent(QDropEvent* event) {
    IPanelDropHandler* drops = host_.Drops;
    if (!drops || !drops->Recognises(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->accept();
    if (!panel_ || !PanelTakes<Panel>(*drops, *event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    const nv::TPanelPoint at = PointOf(*this, event->position());
    QPointer<TPanelWidget> self(this);
    if constexpr (std::is_same_v<Panel, nv::TFormPanel>) {
        auto drop = drops->DropOnForm(*event->mimeData());
        QTimer::singleShot(0, window(), [self, drop, at] {
            if (!self || !self->panel_ || !drop) return;
            RunGuarded([&] { drop(self->panel_->Node(), QPoint(at.X, at.Y)); });
        });
    } else {
        auto drop = drops->DropOnVisual(*event->mimeData());
        QTimer::singleShot(0, window(), [self, drop] {
            if (!self || !self->panel_ || !drop) return;
            RunGuarded([&] { drop(self->panel_->Node()); });
        });
    }
}

template class TPanelWidget<nv::TFormPanel>;
template class TPanelWidget<nv::TVisualPanel>;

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
