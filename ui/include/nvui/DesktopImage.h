// `DesktopImage1`: the picture of the user's desktop in the design area,
// as wide as all monitors side by side and as high as the primary screen.
#pragma once

#include <QColor>
#include <QWidget>

namespace nvui {

class TDesktopImageView : public QWidget {
    Q_OBJECT
public:
    explicit TDesktopImageView(QWidget* parent = nullptr);

    // Sizes the picture to the sum of the monitors' widths and the primary
    // screen's height.
    void FitToDesktop();
    void SetDesktopColor(const QColor& color);
    QColor DesktopColor() const { return desktopColor_; }

signals:
    // The pointer moved over the picture, in picture coordinates.
    void cursorMoved(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QColor desktopColor_ = Qt::black;
};

// Size of a desktop whose monitors have these widths and whose primary screen
// has this height.
QSize DesktopPictureSize(const QList<int>& monitorWidths, int primaryHeight);

}  // namespace nvui
