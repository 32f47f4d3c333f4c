/*
 * Shows a frameless, always-on-top start-up window of fixed size, with a vertical gradient
 * background and three shadowed labels for the current step, a motto and the version. It is
 * centred on the primary screen when built. Step replaces the step text and repaints it at once,
 * so the text appears even while start-up keeps the event loop busy. It then passes the text to an
 * optional observer and, while the window is visible, sleeps for the step pause. The pause and the
 * observer are file-level statics shared by every instance and set through SetStepPause and
 * SetStepObserver.
 */
#include "nvui/app/SplashScreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "nvqthost/Version.h"

namespace nvui {
namespace {

// Milliseconds that Step sleeps while the window is visible. SetStepPause keeps it at zero or
// above.
int stepPause = 100;

std::function<void(const QString&)>& stepObserver() {
    // The function-local static is built on first use. It stays empty until SetStepObserver stores
    // a callable, and Step checks it before calling.
    static std::function<void(const QString&)> observer;
    return observer;
}

// A white bold text over a black copy one pixel down and right.
QLabel* addShadowedLabel(QWidget* parent, const QString& name, const QString& text,
                         const QRect& area, Qt::Alignment alignment, QLabel** shadowOut = nullptr) {
    QFont font = parent->font();
    font.setBold(true);
    auto* shadow = new QLabel(text, parent);
    shadow->setObjectName(name + QStringLiteral("Shadow"));
    // The shadow is created first so that the white label, a later sibling, stacks above it.
    shadow->setGeometry(area.translated(1, 1));
    shadow->setAlignment(alignment);
    shadow->setFont(font);
    shadow->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(area);
    label->setAlignment(alignment);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Only the step label asks for its shadow, because Step must change both texts. The motto and
    // version shadows are reached only as children of the parent.
    if (shadowOut) *shadowOut = shadow;
    return label;
}

}  // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("VorlettEd"));
    setFixedSize(PictureWidth, PictureHeight);

    // The step line sits at y=96 with 16-pixel side margins, so its width is PictureWidth minus
    // 32.
    lblStep_ = addShadowedLabel(this, QStringLiteral("lblStep"),
                                QStringLiteral("Loading :: Plugin Engine"),
                                QRect(16, 96, PictureWidth - 32, 18),
                                Qt::AlignLeft | Qt::AlignVCenter, &lblStepShadow_);
    lblMotto_ = addShadowedLabel(this, QStringLiteral("lblMotto"),
                                 QStringLiteral("Vorlett Ed - You break it, you buy it"),
                                 QRect(0, 40, PictureWidth, 20), Qt::AlignCenter);
    // The version line is anchored 24 pixels above the bottom edge and right-aligned inside the
    // same 16-pixel margins.
    lblVersion_ = addShadowedLabel(this, QStringLiteral("lblVersion"),
                                   QStringLiteral("Version: ") + ProgramFileVersion(),
                                   QRect(16, PictureHeight - 24, PictureWidth - 32, 18),
                                   Qt::AlignRight | Qt::AlignVCenter);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void TSplashScreen::Step(const QString& text) {
    lblStep_->setText(text);
    lblStepShadow_->setText(text);
    raise();
    // repaint() paints synchronously instead of scheduling an update. raise() first keeps the
    // window above others that start-up may have opened.
    lblStepShadow_->repaint();
    lblStep_->repaint();
    if (stepObserver()) stepObserver()(text);
    // The pause lets the user read the step; with the splash window hidden
    // (/NOSPLASH) it would only delay start-up.
    if (stepPause > 0 && isVisible()) QThread::msleep(static_cast<unsigned long>(stepPause));
}

QString TSplashScreen::StepText() const { return lblStep_->text(); }
QString TSplashScreen::VersionText() const { return lblVersion_->text(); }
QString TSplashScreen::MottoText() const { return lblMotto_->text(); }

// Negative values become 0, which turns the sleep off. For example, -50 stores 0.
void TSplashScreen::SetStepPause(int milliseconds) { stepPause = milliseconds < 0 ? 0 : milliseconds; }
int TSplashScreen::StepPause() { return stepPause; }

void TSplashScreen::SetStepObserver(std::function<void(const QString&)> observer) {
    stepObserver() = std::move(observer);
}

void TSplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x2a, 0x4d, 0x7a));
    gradient.setColorAt(1.0, QColor(0x0c, 0x16, 0x29));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(0x7f, 0x9c, 0xc4));
    // adjusted(0,0,-1,-1) keeps the one-pixel outline inside the widget. For a 300-pixel-wide
    // widget the right edge is drawn at x=299, not x=300.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace nvui
