// Base of the floating tool windows (inspector, palette, snippet window, sensor
// listing, parameter details, full-screen tool bar): a sizeable tool-window
// border that stays on top, and the transparency track bar most of them carry.
//
// The four windows that snap and roll up (inspector, palette, snippet window,
// sensor listing) draw a caption bar of their own: a window manager keeps
// double-clicks on its caption and the moves it runs to itself, so only our
// own caption lets a double-click roll the window and every step of a move
// snap. Moves made elsewhere (the window manager's keys, another program)
// are snapped once they are done.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>
#include <nvdesigner/ToolWindowRules.hpp>

class QBoxLayout;
class QLabel;
class QSlider;
class QToolButton;

namespace nvui {

class TToolWindow : public QWidget {
    Q_OBJECT
public:
    TToolWindow(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ~TToolWindow() override;

    // The window's alpha-blend value, 0-255 (255 opaque).
    int Alpha() const;
    void SetAlpha(int alpha);

    // Rolled up, only the caption and the track bar remain; rolling down
    // brings back the client height the window had before. A window starts
    // rolled down; asking for the current state does nothing.
    void SetRolledDown(bool rolledDown);
    bool RolledDown() const { return rollState_.RolledDown(); }
    int SavedClientHeight() const { return rollState_.SavedClientHeight(); }
    QSlider* TrackBar() const { return trackBar_; }

    // Which of the four tool windows this is, for the snapping and roll-up
    // options; none for windows without them.
    void SetToolWindowKind(nv::TToolWindowKind kind) { kind_ = kind; }
    std::optional<nv::TToolWindowKind> ToolWindowKind() const { return kind_; }

    // 999 while the window takes part in snapping (its "ToolWindows.Snapping"
    // option, read at each move so a change of the preferences holds at
    // once), 0 otherwise.
    int SnapTag() const;
    // The top-left corner a move to `proposed` (frame coordinates) ends at:
    // its edges jump to the facing edges of the other visible participating
    // windows, the main window first, then the tool windows in the order
    // they were made.
    QPoint SnapPosition(const QPoint& proposed) const;
    // A double-click on the caption: rolls up or down unless the window is
    // governed by automatic roll-up.
    void CaptionDoubleClicked();
    // Our own caption bar; null for windows without one.
    QWidget* CaptionBar() const { return captionBar_; }
    // The corner grip that sizes a window without the window manager's
    // border; null for windows without one.
    QWidget* SizeGrip() const { return sizeGrip_; }
    // The size a sizing to `proposed` (frame size, the top-left corner
    // staying) ends at: the moving right and bottom edges jump to the facing
    // edges of the other participating windows.
    QSize SnapSize(const QSize& proposed) const;
    // The full-screen tool bar's rule: a move ends at the screen's edges
    // when it comes within the snap distance of them.
    void SetSnapsToScreenEdges(bool snaps) { snapsToScreen_ = snaps; }
    // Moves and, where needed, shrinks the window so that its frame lies
    // inside the available area of its screen (the one holding its centre,
    // else the primary one). Done when the window is shown, rolled down,
    // sized with its grip or widened by its content, and when the window
    // layout is restored.
    void KeepInsideScreen();

protected:
    // Hints go to the main window's status bar; the caption follows the title.
    bool event(QEvent* event) override;
    // Governed windows roll down when activated and up when left.
    void changeEvent(QEvent* event) override;
    // A move made elsewhere snaps once it is done.
    void moveEvent(QMoveEvent* event) override;
    // A window that grows (its content asks for more room, a roll-down) and
    // would leave the screen by that is kept inside.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Adds `TrackBar1` (50 to 255, at 255) whose position sets the window's
    // alpha; the four snapping windows also get their caption bar at the top
    // of `layout` and a size grip beside the track bar.
    QSlider* addAlphaTrackBar(QBoxLayout* layout);

    // Called after the window rolled up or down.
    virtual void RollStateChanged() {}

private:
    friend class TCaptionBar;
    friend class TSizeGripBar;
    // Moves the window to the snapped position of `proposed`.
    void MoveSnapped(const QPoint& proposed);
    // Sizes the window to the snapped size of `proposed` (frame size).
    void ResizeSnapped(const QSize& proposed);
    int RolledUpHeight() const;
    std::vector<nv::TSnapWindow> SnapTargets() const;

    QSlider* trackBar_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* captionBar_ = nullptr;
    QWidget* sizeGrip_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    bool snapsToScreen_ = false;
    bool keepingInside_ = false;
    nv::TRollUpState rollState_;
    std::optional<nv::TToolWindowKind> kind_;
    QList<QWidget*> hiddenByRollUp_;
    // The position our own last snap moved to: its move event is not
    // snapped again, so two rules can never push the window back and forth.
    std::optional<QPoint> snappedTo_;
    bool snapping_ = false;
};

// Alpha of any window from its opacity, and back; values outside 0-255 clamp.
int WindowAlpha(const QWidget* window);
void SetWindowAlpha(QWidget* window, int alpha);

}  // namespace nvui
