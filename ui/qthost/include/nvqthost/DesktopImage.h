// `DesktopImage1`: the picture of the user's desktop in the design area, a
// view of the backdrop model (colour, wallpaper, grid), as wide as all
// monitors side by side and as high as the primary screen.
#pragma once

#include <QWidget>

class QImage;
class QPainter;
#include <nvdesigner/DesktopImage.hpp>

namespace nvui {

// What the backdrop model needs from the window system, answered by Qt: the
// screens it reports and its picture readers.
class TQtDesktopServices final : public nv::IDesktopServices {
public:
    std::vector<nv::TMonitor> Monitors() override;
    std::optional<nv::TPixelBuffer> DecodeImage(const std::filesystem::path& file) override;
};

class TDesktopImageView : public QWidget {
    Q_OBJECT
public:
    explicit TDesktopImageView(QWidget* parent = nullptr);

    // Shows the model's picture at its size from now on (not owned; null
    // shows nothing).
    void SetModel(nv::TDesktopImage* model);
    nv::TDesktopImage* Model() const { return model_; }
    // The model rebuilt its picture (its owner forwards the model's event).
    void PictureChanged();

signals:
    // The pointer moved over the picture, in picture (layout) pixels.
    void cursorMoved(const QPoint& position);
    // The left button went down on the picture itself (not on a form).
    void clicked(const QPoint& position);
    // The right button was released over the picture itself.
    void rightReleased(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    nv::TDesktopImage* model_ = nullptr;
};

// A platform colour (0x00BBGGRR, or a system colour) as Qt shows it.
QColor ToQColor(nv::TColor color);

// The design surface shows one layout pixel per device pixel, as the monitor
// draws the layout, whatever the screen's scale: layout coordinates are
// device pixels, widget coordinates are Qt's device-independent pixels.
// A point under the pointer in layout pixels.
QPoint ToLayoutPixels(const QWidget& widget, const QPointF& point);
// A layout length or position in the widget's device-independent pixels
// (exact where the scale divides it, else the nearest).
int ToWidgetPixels(const QWidget& widget, int layoutPixels);
// Draws the part `area` (widget pixels) of a picture whose pixels are device
// pixels, one to one.
void DrawDevicePixels(QPainter& painter, const QWidget& widget, const QImage& image, const QRect& area);

}  // namespace nvui
