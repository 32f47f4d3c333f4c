#include "nvui/tutorials/HintWin.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <nvoptions/Options.hpp>

namespace nvui {

namespace {

// Screen readers take the bubble for a tool tip and read its caption and text.
QAccessibleInterface* HintFactory(const QString&, QObject* object) {
    if (auto* hint = qobject_cast<THintWin*>(object)) return new QAccessibleWidget(hint, QAccessible::ToolTip);
    return nullptr;
}

constexpr int kDefaultTimeoutMs = 4000;
constexpr int kMargin = 80;  // width beyond the caption and the wrapping limit

}  // namespace

THintWin::THintWin(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    static const bool accessible = [] {
        QAccessible::installFactory(HintFactory);
        return true;
    }();
    (void)accessible;
    setObjectName(QStringLiteral("HintWin"));
    setWindowTitle(QStringLiteral("HintWin"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    ownFont_ = font();
    ownFont_.setPixelSize(11);
    captionFont_ = descriptionFont_ = ownFont_;
    fill_ = QColor(255, 255, 225);
    timer_ = new QTimer(this);
    timer_->setInterval(kDefaultTimeoutMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    // Another of our windows becoming active closes the bubble. Not
    // elsewhere: the window of the control it points at (a dialog or tool
    // window just shown is activated by the window system after the bubble
    // that explains it has appeared), nor no window at all (a dialog just
    // closed, before the window system hands the focus on; or the user in
    // another program, who finds the bubble on coming back).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* active) {
        if (!isVisible() || !active) return;
        if (pointedAt_ && pointedAt_->window()->windowHandle() == active) return;
        hide();
    });
    resize(293, 100);
}

THintWin::~THintWin() {
    if (rollUpSaved_) nv::Options().ToolWindows.AutoRollUp = savedAutoRollUp_;
}

int THintWin::TimeoutMs() const { return timer_->interval(); }

int THintWin::ChooseCorner(QPoint p, QSize size, const QRect& desktop, int corner) {
    if (corner < 0 || corner > 3) corner = 0;
    const int w = size.width(), h = size.height();
    const int right = desktop.left() + desktop.width(), bottom = desktop.top() + desktop.height();
    // Four corners: a choice that comes back means the bubble fits on
    // neither side, and the last pass's choice stays.
    bool seen[4] = {false, false, false, false};
    for (;;) {
        seen[corner] = true;
        int next = corner;
        switch (corner) {
        case 0:
            if (right < p.x() + w) next = 1;
            if (bottom < p.y() + h) next = 2;
            break;
        case 1:
            if (p.x() - w < desktop.left()) next = 0;
            if (bottom < p.y() + h) next = 3;
            break;
        case 2:
            if (right < p.x() + w) next = 3;
            if (p.y() - h < desktop.top()) next = 0;
            break;
        default:
            if (p.x() - w < desktop.left()) next = 2;
            if (p.y() - h < desktop.top()) next = 1;
            break;
        }
        if (next == corner || seen[next]) return next;
        corner = next;
    }
}

QStringList THintWin::WrapDescription(const QString& text, const QFontMetrics& metrics, int limit) {
    if (metrics.horizontalAdvance(text) <= limit || !text.contains(QLatin1Char(' '))) return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) < limit) {
            line = longer;
            continue;
        }
        lines << line;
        line = word;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

void THintWin::ShowAt(QPoint point, int corner, const QColor& border, const QColor& fill,
                      const QFont* descriptionFont, const QFont* captionFont, int timeoutMs,
                      const QString& description, const QString& caption) {
    pointedAt_ = nullptr;
    pressedThrough_ = nullptr;
    QString text = description, title = caption;
    const QString marker = QStringLiteral("[nl]");
    if (text.isEmpty() && title.count(marker, Qt::CaseInsensitive) == 1) {
        const int at = title.indexOf(marker, 0, Qt::CaseInsensitive);
        text = title.mid(at + marker.size());
        title = title.left(at);
    }
    border_ = border;
    fill_ = fill;
    captionFont_ = captionFont ? *captionFont : ownFont_;
    descriptionFont_ = descriptionFont ? *descriptionFont : ownFont_;
    caption_ = title;
    setAccessibleName(title.isEmpty() ? QStringLiteral("Hint") : title);
    setAccessibleDescription(text);

    // The size first, so the bubble is placed with its own size.
    const QFontMetrics captionMetrics(captionFont_), descriptionMetrics(descriptionFont_);
    const int w = captionMetrics.horizontalAdvance(title);
    const int width = w < 214 ? 293 : w + kMargin;
    captionX_ = (width - w) / 2;
    lines_ = WrapDescription(text, descriptionMetrics, width - kMargin);
    lineHeight_ = descriptionMetrics.height() + 2;
    const int height = captionMetrics.height() + int(lines_.size()) * lineHeight_ + 70;
    resize(width, height);

    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    corner_ = corner == kAutoCorner ? ChooseCorner(point, size(), desktop, 0) : std::clamp(corner, 0, 3);
    const int left = corner_ == 1 || corner_ == 3 ? point.x() - width : point.x();
    const int top = corner_ == 2 || corner_ == 3 ? point.y() - height : point.y();
    move(left, top);

    timer_->stop();
    timer_->setInterval(timeoutMs);
    if (timeoutMs > 0) timer_->start();
    RenderBubble();
    if (!isVisible()) {
        // Tool windows do not roll up while the bubble shows, although they
        // lose the focus.
        savedAutoRollUp_ = nv::Options().ToolWindows.AutoRollUp;
        rollUpSaved_ = true;
        nv::Options().ToolWindows.AutoRollUp = false;
        qApp->installEventFilter(this);
        show();
        raise();
    }
    update();
}

void THintWin::ShowBeside(const QWidget* control, int corner, const QColor& border, const QColor& fill,
                          const QFont* descriptionFont, const QFont* captionFont, int timeoutMs,
                          const QString& description, const QString& caption) {
    const QPoint anchor = control ? control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2)) : QPoint();
    ShowAt(anchor, corner, border, fill, descriptionFont, captionFont, timeoutMs, description, caption);
    pointedAt_ = const_cast<QWidget*>(control);
}

void THintWin::RenderBubble() {
    const int W = width(), H = height();
    bubble_ = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    bubble_.fill(Qt::transparent);
    QPainter p(&bubble_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(border_);
    p.setBrush(fill_);
    p.drawRoundedRect(QRect(20, 20, W - 40 - 1, H - 40 - 1), 20, 20);

    QPoint tip, a, b;
    switch (corner_) {
    case 0: tip = {0, 0}, a = {20, 40}, b = {40, 20}; break;
    case 1: tip = {W - 1, 0}, a = {W - 21, 40}, b = {W - 41, 20}; break;
    case 2: tip = {0, H - 1}, a = {20, H - 41}, b = {40, H - 21}; break;
    default: tip = {W - 1, H - 1}, a = {W - 21, H - 41}, b = {W - 41, H - 21}; break;
    }
    // The tip opens into the body: its edge along the body is drawn in the
    // fill colour.
    p.setPen(fill_);
    p.setBrush(fill_);
    p.drawPolygon(QPolygon({tip, a, b}));
    p.setPen(border_);
    p.drawLine(tip, a);
    p.drawLine(b, tip);
    p.setPen(fill_);
    p.drawLine(a, b);
    p.setPen(border_);
    p.drawPoint(a);

    p.setPen(Qt::black);
    p.setFont(captionFont_);
    p.drawText(captionX_, 30 + QFontMetrics(captionFont_).ascent(), caption_);
    p.setFont(descriptionFont_);
    const int ascent = QFontMetrics(descriptionFont_).ascent();
    for (int i = 0; i < lines_.size(); ++i) p.drawText(40, 60 + i * lineHeight_ + ascent, lines_[i]);
    p.end();
    // Only the bubble is the window; the margin around it is see-through
    // without a compositor too.
    setMask(QBitmap::fromImage(bubble_.createAlphaMask()));
}

void THintWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, bubble_);
}

void THintWin::mousePressEvent(QMouseEvent* event) {
    // Outside the body is the tip, which lies over the control it points
    // at: the user clicked that control.
    const QPoint global = event->globalPosition().toPoint();
    QWidget* control = pointedAt_;
    if (control && !QRect(20, 20, width() - 40, height() - 40).contains(event->position().toPoint()) &&
        control->rect().contains(control->mapFromGlobal(global))) {
        pressedThrough_ = control;
        hide();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(control->mapFromGlobal(global)), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers());
        QApplication::sendEvent(control, &press);
        return;
    }
    QWidget::mousePressEvent(event);
}

void THintWin::mouseReleaseEvent(QMouseEvent*) { hide(); }

bool THintWin::eventFilter(QObject* watched, QEvent* event) {
    // The release of a press that went through the tip belongs to that
    // control, wherever the window system sends it (here: to the bubble's
    // own window, now hidden, which would drop it).
    if (event->type() == QEvent::MouseButtonRelease && pressedThrough_) {
        QWidget* control = pressedThrough_;
        pressedThrough_ = nullptr;
        if (!isVisible()) qApp->removeEventFilter(this);
        if (watched == control) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(control->mapFromGlobal(mouse->globalPosition().toPoint())),
                            mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(control, &release);
        return true;
    }
    if (isVisible() && event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != this) hide();
    }
    return QWidget::eventFilter(watched, event);
}

void THintWin::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
    if (!pressedThrough_) qApp->removeEventFilter(this);
    if (rollUpSaved_) {
        nv::Options().ToolWindows.AutoRollUp = savedAutoRollUp_;
        rollUpSaved_ = false;
    }
    if (onClose_) onClose_();
}

}  // namespace nvui
