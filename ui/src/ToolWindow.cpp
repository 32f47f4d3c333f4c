#include "nvui/ToolWindow.h"

#include <QBoxLayout>
#include <QLayout>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace nvui {

int WindowAlpha(const QWidget* window) {
    return static_cast<int>(std::lround(window->windowOpacity() * 255.0));
}

void SetWindowAlpha(QWidget* window, int alpha) {
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

TToolWindow::TToolWindow(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(name);
    setWindowTitle(caption);
    savedClientHeight_ = height();
}

int TToolWindow::Alpha() const { return WindowAlpha(this); }
void TToolWindow::SetAlpha(int alpha) { SetWindowAlpha(this, alpha); }

QSlider* TToolWindow::addAlphaTrackBar(QBoxLayout* layout) {
    auto* trackBar = new QSlider(Qt::Horizontal, this);
    trackBar->setObjectName(QStringLiteral("TrackBar1"));
    trackBar->setRange(50, 255);
    trackBar->setValue(255);
    connect(trackBar, &QSlider::valueChanged, this, [this](int value) { SetAlpha(value); });
    layout->addWidget(trackBar);
    trackBar_ = trackBar;
    return trackBar;
}

void TToolWindow::SetRolledDown(bool rolledDown) {
    if (rolledDown == rolledDown_) return;
    if (!rolledDown) {
        savedClientHeight_ = height();
        hiddenByRollUp_.clear();
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == trackBar_ || child->isWindow() || child->isHidden()) continue;
            child->hide();
            hiddenByRollUp_ << child;
        }
        const int margins = layout() ? layout()->contentsMargins().top() + layout()->contentsMargins().bottom() : 0;
        if (layout()) layout()->activate();
        resize(width(), (trackBar_ ? trackBar_->sizeHint().height() : 0) + margins);
    } else {
        for (QWidget* child : std::as_const(hiddenByRollUp_)) child->show();
        hiddenByRollUp_.clear();
        if (savedClientHeight_ > 0) resize(width(), savedClientHeight_);
    }
    rolledDown_ = rolledDown;
}

}  // namespace nvui
