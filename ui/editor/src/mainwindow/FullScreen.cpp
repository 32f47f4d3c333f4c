#include "nvui/mainwindow/FullScreen.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

TTaskBarMarker::TTaskBarMarker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TaskBarShape"));
    setAccessibleName(QStringLiteral("Task bar area"));
    setAccessibleDescription(QStringLiteral("Where a task bar or panel covers the desktop"));
    // Only a sign: clicks reach the desktop and the forms under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TTaskBarMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(QBrush(Qt::red, Qt::BDiagPattern));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QList<QRect> TaskBarStrips(const QRect& screen, const QRect& available) {
    const QRect inside = available & screen;
    if (inside.isEmpty() || inside == screen) return {};
    QList<QRect> strips;
    const auto add = [&strips](const QRect& strip) {
        if (!strip.isEmpty()) strips << strip;
    };
    add(QRect(QPoint(screen.left(), screen.top()), QPoint(screen.right(), inside.top() - 1)));
    add(QRect(QPoint(screen.left(), inside.bottom() + 1), QPoint(screen.right(), screen.bottom())));
    add(QRect(QPoint(screen.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())));
    add(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(screen.right(), inside.bottom())));
    return strips;
}

TFullScreenEdit::TFullScreenEdit(TveMain& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("FullScreen"));
}

void TFullScreenEdit::ShowMarkers(const QScreen& screen) {
    const QRect available = workArea_ ? workArea_(screen) : screen.availableGeometry();
    const QList<QRect> strips = TaskBarStrips(screen.geometry(), available);
    // The picture spans the virtual desktop; each marker sits where its
    // strip covers it.
    const QPoint origin = screen.virtualGeometry().topLeft();
    while (markers_.size() < strips.size()) markers_ << new TTaskBarMarker(main_.DesktopImage1);
    for (qsizetype i = 0; i < markers_.size(); ++i) {
        TTaskBarMarker* marker = markers_[i];
        if (i >= strips.size()) {
            marker->hide();
            continue;
        }
        marker->setGeometry(strips[i].translated(-origin));
        marker->raise();
        marker->show();
    }
}

void TFullScreenEdit::Toggle(TfsToolbar* toolbar) {
    if (active_) Leave(toolbar);
    else Enter(toolbar);
}

void TFullScreenEdit::Enter(TfsToolbar* toolbar) {
    if (active_) return;
    if (toolbar) toolbar->show();
    state_ = main_.windowState();
    if (state_ & (Qt::WindowMaximized | Qt::WindowFullScreen)) main_.showNormal();

    QScreen* screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
    if (screen) ShowMarkers(*screen);
    main_.statusBar()->hide();
    normalBounds_ = main_.geometry();
    active_ = true;

    // Without a border the menu bar and the tool bar lie above the top of the
    // screen, and the design area fills it. Window flags re-create the
    // window, so the place is set once they are final.
    main_.setWindowFlag(Qt::FramelessWindowHint, true);
    main_.ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main_.ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // On top for one repaint, so no other window hides the fresh picture.
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    main_.show();
    main_.raise();
    main_.repaint();
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    main_.show();
    const int screenHeight = screen ? screen->geometry().height() : main_.height();
    const QPoint screenTop = screen ? screen->geometry().topLeft() : QPoint(0, 0);
    // What lies above the design area (the menu bar and the tool bar), as
    // laid out at the new width.
    for (int pass = 0; pass < 2; ++pass) {
        if (main_.layout()) main_.layout()->activate();
        const int above = main_.ScrollBox1->mapTo(&main_, QPoint(0, 0)).y();
        main_.setGeometry(screenTop.x(), screenTop.y() - above, main_.DesktopImage1->width(), screenHeight + above);
    }
    if (toolbar) toolbar->raise();
}

void TFullScreenEdit::Leave(TfsToolbar* toolbar) {
    if (!active_) return;
    if (toolbar) toolbar->hide();
    active_ = false;
    main_.setWindowFlag(Qt::FramelessWindowHint, false);
    main_.setGeometry(normalBounds_);
    main_.statusBar()->show();
    for (TTaskBarMarker* marker : std::as_const(markers_)) marker->hide();
    main_.ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main_.ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (state_ & Qt::WindowMaximized) main_.showMaximized();
    else if (state_ & Qt::WindowFullScreen) main_.showFullScreen();
    else main_.showNormal();
}

}  // namespace nvui
