/*
 * Shows the picture of a TDesktopImage at one picture pixel per device pixel and reports the mouse
 * in those same pixels. The helpers convert between widget units and layout (device) pixels by the
 * widget's device pixel ratio; TQtDesktopServices gives the core the screens' sizes in device
 * pixels and decodes image files into a TPixelBuffer. SetModel or PictureChanged has to run after
 * the picture's size changes, since they fix the widget's size.
 */
#include "nvqthost/DesktopImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstring>

namespace nvui {

// Alpha is forced to full, so the colour is always opaque.
QColor ToQColor(nv::TColor color) { return QColor::fromRgb(nv::ColorToArgb(color) | 0xFF000000u); }

QPoint ToLayoutPixels(const QWidget& widget, const QPointF& point) {
    // At a ratio of 1.5 the widget point (10, 10) is layout pixel (15, 15).
    return (point * widget.devicePixelRatioF()).toPoint();
}

int ToWidgetPixels(const QWidget& widget, int layoutPixels) {
    // Rounded to the nearest whole unit: 1920 layout pixels at a ratio of 1.5 give 1280.
    return int(std::lround(layoutPixels / widget.devicePixelRatioF()));
}

void DrawDevicePixels(QPainter& painter, const QWidget& widget, const QImage& image, const QRect& area) {
    const qreal scale = widget.devicePixelRatioF();
    if (scale == 1.0) {
        painter.drawImage(area.topLeft(), image, area);
        return;
    }
    // Undo the painter's scale, so each picture pixel covers one device pixel.
    const QRect device = QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale).toAlignedRect();
    painter.save();
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.drawImage(device.topLeft(), image, device);
    painter.restore();
}

// Monitors in device pixels, the size the monitor program draws on.
std::vector<nv::TMonitor> TQtDesktopServices::Monitors() {
    std::vector<nv::TMonitor> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // geometry() is in logical units: 1280 by 720 at a ratio of 2 gives 2560 by 1440.
        const QSize area = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
        monitors.push_back({area.width(), area.height(), screen == primary});
    }
    return monitors;
}

std::optional<nv::TPixelBuffer> TQtDesktopServices::DecodeImage(const std::filesystem::path& file) {
    QImage image(QString::fromStdString(file.string()));
    if (image.isNull()) return std::nullopt;
    // ARGB32 gives four bytes per pixel, the layout the row copy below relies on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    nv::TPixelBuffer picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(&picture.At(0, y), image.constScanLine(y), size_t(image.width()) * 4);
    return picture;
}

TDesktopImageView::TDesktopImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DesktopImage1"));
    setMouseTracking(true);
    // Qt does not clear the background first, so paintEvent fills every requested rectangle in
    // both of its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDesktopImageView::SetModel(nv::TDesktopImage* model) {
    model_ = model;
    PictureChanged();
}

void TDesktopImageView::PictureChanged() {
    setFixedSize(model_ ? QSize(ToWidgetPixels(*this, model_->Width()), ToWidgetPixels(*this, model_->Height()))
                        : QSize(0, 0));
    update();
}

void TDesktopImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const nv::TPixelBuffer* picture = model_ ? &model_->Picture() : nullptr;
    if (!picture || picture->Empty() || !picture->Consistent()) {
        // Without a model, or with an empty or inconsistent picture, the area shows the desktop
        // colour, or black when there is no model.
        painter.fillRect(event->rect(), model_ ? ToQColor(model_->DesktopColor()) : QColor(Qt::black));
        return;
    }
    // Wraps the pixels without copying them, so the picture must stay unchanged while image is in
    // use, which holds within this call.
    const QImage image(reinterpret_cast<const uchar*>(picture->Pixels.data()), picture->Width, picture->Height,
                       picture->Width * 4, QImage::Format_ARGB32);
    DrawDevicePixels(painter, *this, image, event->rect());
}

void TDesktopImageView::mouseMoveEvent(QMouseEvent* event) {
    emit cursorMoved(ToLayoutPixels(*this, event->position()));
    QWidget::mouseMoveEvent(event);
}

void TDesktopImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked(ToLayoutPixels(*this, event->position()));
    QWidget::mousePressEvent(event);
}

void TDesktopImageView::mouseReleaseEvent(QMouseEvent* event) {
    // Unlike the other two signals, this point stays in widget units, unscaled.
    if (event->button() == Qt::RightButton) emit rightReleased(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

}  // namespace nvui
