// `THintWin`, the speech-bubble hint window of the tutorials, the add-sensor
// dialog and the inspector: borderless, always on top, one instance. It
// never takes the focus; it hides on a click anywhere, a change of the
// active window, its timer, or a button release on itself. Its tip covers
// the point it shows: a click there goes on to the control it points at.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFontMetrics;
class QTimer;

namespace nvui {

class THintWin : public QWidget {
    Q_OBJECT
public:
    // Corners of the tip: 0 top-left, 1 top-right, 2 bottom-left, 3
    // bottom-right; kAutoCorner lets the window choose.
    static constexpr int kAutoCorner = 4;

    explicit THintWin(QWidget* parent = nullptr);
    ~THintWin() override;

    // The bubble with its tip at a screen point. Null fonts stand for the
    // window's own; a timeout of 0 never hides it.
    void ShowAt(QPoint point, int corner, const QColor& border, const QColor& fill, const QFont* descriptionFont,
                const QFont* captionFont, int timeoutMs, const QString& description, const QString& caption);
    // The tip at the centre of a control.
    void ShowBeside(const QWidget* control, int corner, const QColor& border, const QColor& fill,
                    const QFont* descriptionFont, const QFont* captionFont, int timeoutMs, const QString& description,
                    const QString& caption);
    // Called whenever the window hides; empty to clear.
    void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    // The corner for a bubble of that size at point inside desktop, starting
    // from corner; a bubble that fits on neither side keeps the last choice.
    static int ChooseCorner(QPoint point, QSize size, const QRect& desktop, int corner);
    // The description in lines no wider than limit where spaces allow.
    static QStringList WrapDescription(const QString& text, const QFontMetrics& metrics, int limit);

    int Corner() const { return corner_; }
    QString Caption() const { return caption_; }
    QStringList Lines() const { return lines_; }
    int CaptionX() const { return captionX_; }
    int LineHeight() const { return lineHeight_; }
    int TimeoutMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RenderBubble();

    QTimer* timer_ = nullptr;
    std::function<void()> onClose_;
    QColor border_ = Qt::black;
    QColor fill_;
    QFont ownFont_;
    QFont captionFont_;
    QFont descriptionFont_;
    QString caption_;
    QStringList lines_;
    int captionX_ = 0;
    int lineHeight_ = 0;
    int corner_ = 0;
    QImage bubble_;
    // The control ShowBeside points at, and the one a press on the tip went
    // to until the release that follows reaches it too.
    QPointer<QWidget> pointedAt_;
    QPointer<QWidget> pressedThrough_;
    bool savedAutoRollUp_ = false;
    bool rollUpSaved_ = false;
};

}  // namespace nvui
