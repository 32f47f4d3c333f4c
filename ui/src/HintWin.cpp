/*
 * Creates a frameless, always-on-top, tooltip-style window with a translucent background that
 * appears without taking focus.
 */
#include "nvui/HintWin.h"

namespace nvui {

THintWin::THintWin(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("HintWin"));
    setWindowTitle(QStringLiteral("HintWin"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace nvui
