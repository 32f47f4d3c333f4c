/*
 * Gives the editor's tool windows snapping moves and resizes, an opacity slider, clamping to the
 * screen, and rolling up to a caption. Every TToolWindow registers itself in a static list, which
 * SnapTargets reads together with the main window. Drags on the caption and the grip call
 * MoveSnapped and ResizeSnapped, which pass the proposed geometry to the nv snapping functions;
 * moveEvent also snaps moves made elsewhere. A window with a kind_ becomes frameless when
 * addAlphaTrackBar runs and then draws its own caption, outline and size grip. Rolling up hides
 * the client children and shrinks the window to its bars, while rollState_ remembers the height to
 * return to.
 */
#include "nvui/toolwindow/ToolWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionSizeGrip>
#include <QSlider>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include <nvoptions/Options.hpp>

namespace nvui {
namespace {

// Every tool window in the order it was made: the order in which other
// windows are tried as snap targets.
std::vector<TToolWindow*>& ToolWindows() {
    // Created on first use. Constructors append to it and destructors erase from it, so it never
    // holds a destroyed window.
    static std::vector<TToolWindow*> windows;
    return windows;
}

// The application's main window (the one top-level QMainWindow), or null.
QMainWindow* MainWindow() {
    // Takes the first QMainWindow in the order topLevelWidgets reports.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
    return nullptr;
}

nv::TSnapWindow SnapWindowOf(const QWidget& window, int tag) {
    // Uses frameGeometry, so snapping compares outer edges, window-manager border included.
    const QRect frame = window.frameGeometry();
    nv::TSnapWindow snap;
    snap.Left = frame.x();
    snap.Top = frame.y();
    snap.Width = frame.width();
    snap.Height = frame.height();
    snap.Tag = tag;
    snap.Visible = window.isVisible();
    return snap;
}

// The caption's title: long titles are cut short with "...", so that a
// title never widens the window.
class TCaptionLabel final : public QLabel {
public:
    TCaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        // The Ignored policy and the zero minimum width below let the layout shrink the label
        // narrower than its text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QScreen* ScreenHolding(const QRect& frame) {
    // Uses the screen under the frame's centre, or the primary screen when the centre is on no
    // screen; the result can still be null with no screens at all.
    if (QScreen* screen = QGuiApplication::screenAt(frame.center())) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

// The corner grip of a tool window without the window manager's border: a
// drag sizes the window, its edges snapping at every step as a move does.
class TSizeGripBar final : public QWidget {
public:
    explicit TSizeGripBar(TToolWindow& window, QWidget* parent) : QWidget(parent), window_(window) {
        setObjectName(QStringLiteral("SizeGrip"));
        setAccessibleName(QStringLiteral("Size grip"));
        setAccessibleDescription(QStringLiteral("Drag to size the window"));
        setCursor(Qt::SizeFDiagCursor);
        // A square the size of the style's grip metric.
        const int side = style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, this);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionSizeGrip option;
        option.initFrom(this);
        option.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        pressedAt_ = event->globalPosition().toPoint();
        // Starts from the outer size. For example, a 200x150 frame pressed at (100,100) and
        // dragged to (130,90) proposes 230x140, and ResizeSnapped removes the border again.
        sizeAt_ = window_.frameGeometry().size();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
        const QPoint moved = event->globalPosition().toPoint() - pressedAt_;
        window_.ResizeSnapped(sizeAt_ + QSize(moved.x(), moved.y()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragging_ = false;
    }

private:
    TToolWindow& window_;
    QPoint pressedAt_;
    QSize sizeAt_;
    bool dragging_ = false;
};

// The caption of a snapping tool window: its title and a close button; a
// drag moves the window (snapping at every step), a double-click rolls it.
class TCaptionBar final : public QWidget {
public:
    explicit TCaptionBar(TToolWindow& window) : QWidget(&window), window_(window) {
        setObjectName(QStringLiteral("CaptionBar"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        // The caption is drawn in the palette's highlight colours.
        colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
        colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
        setPalette(colours);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 1, 1, 1);
        row->setSpacing(2);
        label_ = new TCaptionLabel(window.windowTitle(), this);
        label_->setObjectName(QStringLiteral("CaptionLabel"));
        QFont bold = label_->font();
        bold.setBold(true);
        label_->setFont(bold);
        row->addWidget(label_, 1);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("btnCaptionClose"));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setIconSize(QSize(10, 10));
        close->setToolTip(QStringLiteral("Close"));
        // An icon alone names nothing to a screen reader.
        close->setAccessibleName(QStringLiteral("Close"));
        close->setAccessibleDescription(QStringLiteral("Hides this tool window"));
        connect(close, &QToolButton::clicked, &window, &QWidget::close);
        row->addWidget(close);
    }
    QLabel* Label() const { return label_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        pressedAt_ = event->globalPosition().toPoint();
        // Remembers the window's position; each move adds the pointer's travel from the press
        // point to it.
        windowAt_ = window_.pos();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
        window_.MoveSnapped(windowAt_ + (event->globalPosition().toPoint() - pressedAt_));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragging_ = false;
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // Ends any drag the first press started, so moving with the button still held after the
        // double-click does not move the window.
        dragging_ = false;
        window_.CaptionDoubleClicked();
    }

private:
    TToolWindow& window_;
    QLabel* label_ = nullptr;
    QPoint pressedAt_;
    QPoint windowAt_;
    bool dragging_ = false;
};

int WindowAlpha(const QWidget* window) {
    // Maps opacity 0..1 to 0..255, rounding; 0.5 gives 128.
    return static_cast<int>(std::lround(window->windowOpacity() * 255.0));
}

void SetWindowAlpha(QWidget* window, int alpha) {
    // Values are clamped, so 300 gives full opacity and -5 gives none.
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

TToolWindow::TToolWindow(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(name);
    setWindowTitle(caption);
    // Registration order is the order in which this window is offered to others as a snap target.
    ToolWindows().push_back(this);
}

TToolWindow::~TToolWindow() { std::erase(ToolWindows(), this); }

int TToolWindow::Alpha() const { return WindowAlpha(this); }
void TToolWindow::SetAlpha(int alpha) { SetWindowAlpha(this, alpha); }

QSlider* TToolWindow::addAlphaTrackBar(QBoxLayout* layout) {
    QWidget* holder = this;
    // Only windows with a kind_ get the frameless caption, so kind_ must be set before this call,
    // and the window's layout must already exist.
    if (kind_) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        auto* caption = new TCaptionBar(*this);
        captionLabel_ = caption->Label();
        captionBar_ = caption;
        // Index 0 puts the caption above the existing content.
        layout->insertWidget(0, captionBar_);
        bottomBar_ = new QWidget(this);
        bottomBar_->setObjectName(QStringLiteral("TrackBarPanel"));
        holder = bottomBar_;
    }
    auto* trackBar = new QSlider(Qt::Horizontal, holder);
    trackBar->setObjectName(QStringLiteral("TrackBar1"));
    trackBar->setAccessibleName(QStringLiteral("Window opacity"));
    // The lower bound of 50 keeps the window from fading below about a fifth of full opacity.
    trackBar->setRange(50, 255);
    trackBar->setValue(255);
    connect(trackBar, &QSlider::valueChanged, this, [this](int value) { SetAlpha(value); });
    trackBar_ = trackBar;
    if (bottomBar_) {
        auto* row = new QHBoxLayout(bottomBar_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(trackBar, 1);
        // Without the window manager's border, the corner grip sizes the window.
        sizeGrip_ = new TSizeGripBar(*this, bottomBar_);
        row->addWidget(sizeGrip_, 0, Qt::AlignBottom | Qt::AlignRight);
        layout->addWidget(bottomBar_);
    } else {
        // Without a caption, the slider itself is the bottom bar that RolledUpHeight counts.
        bottomBar_ = trackBar;
        layout->addWidget(trackBar);
    }
    return trackBar;
}

bool TToolWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StatusTip:
        // Qt hands a hint to the widget's own window; the editor shows hints
        // in the main window's status bar.
        if (QMainWindow* main = MainWindow()) {
            QCoreApplication::sendEvent(main, event);
            return true;
        }
        break;
    case QEvent::WindowTitleChange:
        // Keeps the drawn caption in step with setWindowTitle.
        if (captionLabel_) captionLabel_->setText(windowTitle());
        break;
    case QEvent::Paint:
        if (captionBar_) {
            // A frameless window draws its own outline.
            QWidget::event(event);
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TToolWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // For kinds governed by auto roll-up, gaining activation rolls the window down and losing it
    // rolls the window up.
    if (event->type() == QEvent::ActivationChange && kind_ && nv::GovernedByAutoRollUp(nv::Options(), *kind_))
        SetRolledDown(isActiveWindow());
}

// Windows without a kind_ snap with tag 0.
int TToolWindow::SnapTag() const { return kind_ ? nv::SnapTagFor(nv::Options(), *kind_) : 0; }

std::vector<nv::TSnapWindow> TToolWindow::SnapTargets() const {
    std::vector<nv::TSnapWindow> others;
    // The main window comes first, then the other tool windows in creation order. Hidden windows
    // are included, with Visible false.
    if (QMainWindow* main = MainWindow())
        others.push_back(SnapWindowOf(*main, nv::SnapTagFor(nv::Options(), nv::TToolWindowKind::Main)));
    for (const TToolWindow* window : ToolWindows())
        if (window != this) others.push_back(SnapWindowOf(*window, window->SnapTag()));
    return others;
}

QPoint TToolWindow::SnapPosition(const QPoint& proposed) const {
    const std::vector<nv::TSnapWindow> others = SnapTargets();
    // The ranges are compared where the window is going: a drag of our own
    // may jump far in one step, and a move made elsewhere is already done.
    nv::TSnapWindow self = SnapWindowOf(*this, SnapTag());
    self.Left = proposed.x();
    self.Top = proposed.y();
    nv::TWindowPos pos{proposed.x(), proposed.y(), self.Width, self.Height};
    nv::SnapToWindows(pos, self, others);
    // Screen-edge snapping runs after window snapping, on the screen that holds the
    // already-snapped rectangle, and only when snapsToScreen_ is set.
    if (const QScreen* screen = snapsToScreen_ ? ScreenHolding(QRect(pos.x, pos.y, pos.cx, pos.cy)) : nullptr) {
        const QRect edges = screen->geometry();
        nv::SnapToScreenEdges(pos, {edges.x(), edges.y(), edges.width(), edges.height()});
    }
    return {pos.x, pos.y};
}

QSize TToolWindow::SnapSize(const QSize& proposed) const {
    const std::vector<nv::TSnapWindow> others = SnapTargets();
    const nv::TSnapWindow self = SnapWindowOf(*this, SnapTag());
    // The current top-left stays put and only the proposed size is snapped, so the right and
    // bottom edges are the ones that move.
    nv::TWindowPos pos{self.Left, self.Top, proposed.width(), proposed.height()};
    nv::SnapResize(pos, self, others);
    return {pos.cx, pos.cy};
}

void TToolWindow::ResizeSnapped(const QSize& proposed) {
    const QSize frame = SnapSize(proposed);
    // resize takes a client size while snapping worked on the frame. For example, a 230x140 frame
    // with a 2x24 border gives a 228x116 client, never below minimumSize.
    const QSize border = frameGeometry().size() - size();
    resize((frame - border).expandedTo(minimumSize()));
    KeepInsideScreen();
}

void TToolWindow::KeepInsideScreen() {
    // keepingInside_ stops the resize and move events this triggers from re-entering.
    if (!isWindow() || keepingInside_) return;
    const QRect frame = frameGeometry();
    const QScreen* screen = ScreenHolding(frame);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize border = frame.size() - size();
    // Shrinks the client to fit the available area less the border, but not below minimumSize,
    // which may still overflow.
    const QSize inner = size().boundedTo(area.size() - border).expandedTo(minimumSize());
    const QSize outer = inner + border;
    // The max covers windows wider than the area, which are pinned to its left edge. For example,
    // an area of 0..1919, an outer width of 400 and a frame x of 1700 give an upper bound of 1520,
    // so x becomes 1520.
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (inner == size() && QPoint(x, y) == frame.topLeft()) return;
    keepingInside_ = true;
    // snapping_ stops moveEvent from snapping this move, and snappedTo_ records the result.
    snapping_ = true;
    if (inner != size()) resize(inner);
    move(x, y);
    snappedTo_ = QPoint(x, y);
    snapping_ = false;
    keepingInside_ = false;
}

void TToolWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeepInsideScreen();
}

void TToolWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isWindow() || !isVisible() || keepingInside_) return;
    const QSize old = event->oldSize();
    // Only growth in at least one direction is checked; a window that only shrinks cannot leave
    // the screen.
    if (!old.isValid() || (event->size().width() <= old.width() && event->size().height() <= old.height())) return;
    // Grown where it stands: kept inside when it was inside at its old size.
    // A window placed off the screen on purpose is left where it is.
    const QRect frame = frameGeometry();
    // The old frame is rebuilt from the old client size plus the current border.
    const QRect before(frame.topLeft(), old + (frame.size() - size()));
    const QScreen* screen = ScreenHolding(before);
    if (screen && screen->availableGeometry().contains(before) && !screen->availableGeometry().contains(frame))
        KeepInsideScreen();
}

void TToolWindow::MoveSnapped(const QPoint& proposed) {
    const QPoint target = SnapPosition(proposed);
    // Recorded before the move so moveEvent recognises the position as one it placed.
    snappedTo_ = target;
    snapping_ = true;
    move(target);
    snapping_ = false;
}

void TToolWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Ignores moves made by MoveSnapped and KeepInsideScreen, moves of embedded widgets, and moves
    // of hidden windows.
    if (snapping_ || !isWindow() || !isVisible()) return;
    const QPoint now = pos();
    // Any other new position came from elsewhere, such as a window-manager drag or code, and is
    // snapped once.
    if (snappedTo_ == now) return;
    snappedTo_.reset();
    const QPoint target = SnapPosition(now);
    if (target != now) MoveSnapped(target);
}

void TToolWindow::CaptionDoubleClicked() {
    // Activating the layout first brings size hints up to date before anything is measured.
    if (layout()) layout()->activate();
    const bool governed = kind_ && nv::GovernedByAutoRollUp(nv::Options(), *kind_);
    // Governed kinds roll only with activation, so a double-click does nothing for them.
    if (governed) return;
    SetRolledDown(!RolledDown());
}

// Sums the layout's top and bottom margins, the bottom bar, and the caption plus one spacing. For
// example, margins of 4 and 4, a 20-pixel slider, an 18-pixel caption and a spacing of 2 give 48.
int TToolWindow::RolledUpHeight() const {
    const QLayout* box = layout();
    int height = box ? box->contentsMargins().top() + box->contentsMargins().bottom() : 0;
    if (bottomBar_) height += bottomBar_->sizeHint().height();
    if (captionBar_) height += captionBar_->sizeHint().height() + (box ? std::max(0, box->spacing()) : 0);
    return height;
}

void TToolWindow::SetRolledDown(bool rolledDown) {
    if (layout()) layout()->activate();
    // rollState_ returns the height to apply, or nothing when the window is already in the
    // requested state.
    const std::optional<int32_t> clientHeight = rollState_.SetRolledDown(rolledDown, height(), RolledUpHeight());
    if (!clientHeight) return;
    if (!rolledDown) {
        hiddenByRollUp_.clear();
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Bars, separate windows and already-hidden children are skipped, so rolling down
            // shows only what rolling up hid.
            if (child == bottomBar_ || child == captionBar_ || child->isWindow() || child->isHidden()) continue;
            child->hide();
            hiddenByRollUp_ << child;
        }
        if (layout()) layout()->activate();
    } else {
        for (QWidget* child : std::as_const(hiddenByRollUp_)) child->show();
        hiddenByRollUp_.clear();
        if (layout()) layout()->activate();
    }
    resize(width(), *clientHeight);
    // RollStateChanged runs after the new height is applied.
    RollStateChanged();
}

}  // namespace nvui
