#include "nvui/mainwindow/FullScreen.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

TTaskBarMarker::TTaskBarMarker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TaskBarShape"));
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

QRect TaskBarRect(const QScreen& screen) {
    const QRegion reserved = QRegion(screen.geometry()) - QRegion(screen.availableGeometry());
    return reserved.boundingRect();
}

TFullScreenEdit::TFullScreenEdit(TveMain& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("FullScreen"));
    marker_ = new TTaskBarMarker(main_.DesktopImage1);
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
    if (screen) {
        // The picture spans the virtual desktop; the marker sits where the
        // task bar covers it.
        if (const QRect taskBar = TaskBarRect(*screen); !taskBar.isEmpty()) {
            marker_->setGeometry(taskBar.translated(-screen->virtualGeometry().topLeft()));
            marker_->raise();
            marker_->show();
        }
    }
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
    marker_->hide();
    main_.ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main_.ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (state_ & Qt::WindowMaximized) main_.showMaximized();
    else if (state_ & Qt::WindowFullScreen) main_.showFullScreen();
    else main_.showNormal();
}

}  // namespace nvui
