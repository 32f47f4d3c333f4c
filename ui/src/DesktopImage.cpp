/*
 * Shows a blank area sized like the desktop, filled with a settable colour, and emits cursorMoved
 * as the pointer moves over it. Its width is the sum of all screen widths, and its height is the
 * primary screen's height only.
 */
#include "nvui/DesktopImage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace nvui {

// Non-positive widths and heights count as 0. Example: widths 1920, 1280 and -5 with height 1080
// give 3200 by 1080.
QSize DesktopPictureSize(const QList<int>& monitorWidths, int primaryHeight) {
    int width = 0;
    for (int monitorWidth : monitorWidths) width += monitorWidth > 0 ? monitorWidth : 0;
    return QSize(width, primaryHeight > 0 ? primaryHeight : 0);
}

TDesktopImageView::TDesktopImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DesktopImage1"));
    setMouseTracking(true);
    // The opaque paint attribute holds because paintEvent fills the whole update rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitToDesktop();
}

void TDesktopImageView::FitToDesktop() {
    QList<int> widths;
    for (const QScreen* screen : QGuiApplication::screens()) widths << screen->geometry().width();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen the height is 0.
    setFixedSize(DesktopPictureSize(widths, primary ? primary->geometry().height() : 0));
}

void TDesktopImageView::SetDesktopColor(const QColor& color) {
    desktopColor_ = color;
    update();
}

void TDesktopImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), desktopColor_);
}

void TDesktopImageView::mouseMoveEvent(QMouseEvent* event) {
    emit cursorMoved(event->position().toPoint());
    // Passed on to the base class so normal event handling continues.
    QWidget::mouseMoveEvent(event);
}

}  // namespace nvui
