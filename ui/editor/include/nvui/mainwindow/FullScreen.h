// Full-screen editing of the main window: the border, status bar and scroll
// bars go, the menu and tool bar lie above the top of the screen, the design
// area covers the whole screen, and the full-screen tool bar carries the
// commands. A red hatched marker shows where the task bar covers the desktop.
#pragma once

#include <QList>
#include <QObject>
#include <functional>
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

// The strips of the screen its available area leaves out (task bars and
// panels), one per edge that has one: top and bottom across the whole
// width, left and right between them. None when nothing is reserved.
QList<QRect> TaskBarStrips(const QRect& screen, const QRect& available);

class TFullScreenEdit : public QObject {
    Q_OBJECT
public:
    explicit TFullScreenEdit(TveMain& main);

    bool Active() const { return active_; }
    // Switches between the normal and the full-screen mode.
    void Toggle(TfsToolbar* toolbar);
    void Enter(TfsToolbar* toolbar);
    void Leave(TfsToolbar* toolbar);

    // One marker per reserved strip, shown in full-screen mode.
    const QList<TTaskBarMarker*>& Markers() const { return markers_; }
    // Where the screen's available area lies; by default what the screen
    // says (the window manager's work area).
    using TWorkArea = std::function<QRect(const QScreen&)>;
    void SetWorkArea(TWorkArea workArea) { workArea_ = std::move(workArea); }

private:
    void ShowMarkers(const QScreen& screen);

    TveMain& main_;
    QList<TTaskBarMarker*> markers_;
    TWorkArea workArea_;
    bool active_ = false;
    QRect normalBounds_;
    Qt::WindowStates state_;
};

}  // namespace nvui
