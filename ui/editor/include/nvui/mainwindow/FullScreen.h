// Full-screen editing of the main window: the border, status bar and scroll
// bars go, the menu and tool bar lie above the top of the screen, the design
// area covers the whole screen, and the full-screen tool bar carries the
// commands. A red hatched marker shows where the task bar covers the desktop.
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

class QScreen;

namespace nvui {

class TveMain;
class TfsToolbar;

// The marker of the task bar's place on the desktop picture.
class TTaskBarMarker : public QWidget {
    Q_OBJECT
public:
    explicit TTaskBarMarker(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The part of the screen its available area leaves out (task bars and
// panels), as one rectangle; empty when nothing is reserved.
QRect TaskBarRect(const QScreen& screen);

class TFullScreenEdit : public QObject {
    Q_OBJECT
public:
    explicit TFullScreenEdit(TveMain& main);

    bool Active() const { return active_; }
    // Switches between the normal and the full-screen mode.
    void Toggle(TfsToolbar* toolbar);
    void Enter(TfsToolbar* toolbar);
    void Leave(TfsToolbar* toolbar);

    TTaskBarMarker* Marker() const { return marker_; }

private:
    TveMain& main_;
    TTaskBarMarker* marker_ = nullptr;
    bool active_ = false;
    QRect normalBounds_;
    Qt::WindowStates state_;
};

}  // namespace nvui
