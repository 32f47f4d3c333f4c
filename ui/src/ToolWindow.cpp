/*
 * Base for the tool windows: an always-on-top tool window whose opacity is handled as a 0–255
 * alpha, with an optional slider to set it. For a kind governed by auto roll-up, losing activation
 * rolls the window up to the slider's height and regaining it rolls the window back down.
 * rollState_ does the height arithmetic, and this class hides and re-shows the children.
 */
#include "nvui/ToolWindow.h"

#include <QBoxLayout>
#include <QLayout>
#include <QEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace nvui {

int WindowAlpha(const QWidget* window) {
    // Maps opacity 0.0–1.0 to 0–255 with rounding; for example, 0.5 gives 127.5, which rounds to
    // 128.
    return static_cast<int>(std::lround(window->windowOpacity() * 255.0));
}

void SetWindowAlpha(QWidget* window, int alpha) {
    // Out-of-range values are clamped first, so 300 acts as 255 (fully opaque) and -5 as 0.
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

TToolWindow::TToolWindow(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(name);
    setWindowTitle(caption);
}

int TToolWindow::Alpha() const { return WindowAlpha(this); }
void TToolWindow::SetAlpha(int alpha) { SetWindowAlpha(this, alpha); }

QSlider* TToolWindow::addAlphaTrackBar(QBoxLayout* layout) {
    auto* trackBar = new QSlider(Qt::Horizontal, this);
    trackBar->setObjectName(QStringLiteral("TrackBar1"));
    // The slider goes no lower than 50, about 20% opacity, and starts at full opacity.
    trackBar->setRange(50, 255);
    trackBar->setValue(255);
    connect(trackBar, &QSlider::valueChanged, this, [this](int value) { SetAlpha(value); });
    layout->addWidget(trackBar);
    // Remembered so SetRolledDown keeps the slider visible and counts its height.
    trackBar_ = trackBar;
    return trackBar;
}

void TToolWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && kind_ && nv::GovernedByAutoRollUp(nv::Options(), *kind_))
        SetRolledDown(isActiveWindow());
}

void TToolWindow::SetRolledDown(bool rolledDown) {
    // Activating the layout first brings its geometry up to date before any height is read.
    if (layout()) layout()->activate();
    const int margins = layout() ? layout()->contentsMargins().top() + layout()->contentsMargins().bottom() : 0;
    // The rolled-up height is the slider's preferred height plus the top and bottom margins; for
    // example, a 20-pixel slider with 2-pixel margins gives 24.
    const int trackBarHeight = (trackBar_ ? trackBar_->sizeHint().height() : 0) + margins;
    const std::optional<int32_t> clientHeight = rollState_.SetRolledDown(rolledDown, height(), trackBarHeight);
    // An empty result from rollState_ leaves the window exactly as it is.
    if (!clientHeight) return;
    if (!rolledDown) {
        hiddenByRollUp_.clear();
        // Only direct, visible, non-window children other than the slider are hidden, and each is
        // recorded so rolling down re-shows exactly those and not children hidden for other
        // reasons.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == trackBar_ || child->isWindow() || child->isHidden()) continue;
            child->hide();
            hiddenByRollUp_ << child;
        }
        if (layout()) layout()->activate();
    } else {
        for (QWidget* child : std::as_const(hiddenByRollUp_)) child->show();
        hiddenByRollUp_.clear();
    }
    // The width is kept; only the height follows the roll state.
    resize(width(), *clientHeight);
}

}  // namespace nvui
