// Base of the floating tool windows (inspector, palette, snippet window, sensor
// listing, parameter details, full-screen tool bar): a sizeable tool-window
// border that stays on top, and the transparency track bar most of them carry.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <nvdesigner/ToolWindowRules.hpp>

class QBoxLayout;
class QSlider;

namespace nvui {

class TToolWindow : public QWidget {
    Q_OBJECT
public:
    TToolWindow(const QString& name, const QString& caption, QWidget* parent = nullptr);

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

    // Which of the four tool windows this is, for the roll-up options; none
    // for windows without them.
    void SetToolWindowKind(nv::TToolWindowKind kind) { kind_ = kind; }

protected:
    // Governed windows roll down when activated and up when left.
    void changeEvent(QEvent* event) override;

    // Adds `TrackBar1` (50 to 255, at 255) whose position sets the window's alpha.
    QSlider* addAlphaTrackBar(QBoxLayout* layout);

private:
    QSlider* trackBar_ = nullptr;
    nv::TRollUpState rollState_;
    std::optional<nv::TToolWindowKind> kind_;
    QList<QWidget*> hiddenByRollUp_;
};

// Alpha of any window from its opacity, and back; values outside 0-255 clamp.
int WindowAlpha(const QWidget* window);
void SetWindowAlpha(QWidget* window, int alpha);

}  // namespace nvui
