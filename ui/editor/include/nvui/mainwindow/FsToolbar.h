// `TfsToolbar`, the "Fullscreen Menu": a small stay-on-top tool bar with the
// main window's commands and a one-panel status bar for hints in full-screen
// mode.
#pragma once

#include "nvui/toolwindow/ToolWindow.h"

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;

namespace nvui {

class TveMain;

class TfsToolbar : public TToolWindow {
    Q_OBJECT
public:
    explicit TfsToolbar(TveMain& main, QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QAction* CreateAForm1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TveMain& main_;
};

}  // namespace nvui
