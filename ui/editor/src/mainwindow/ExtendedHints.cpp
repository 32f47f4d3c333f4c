#include "nvui/mainwindow/ExtendedHints.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>

namespace nvui {

TExtendedHints::TExtendedHints(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

TExtendedHints::~TExtendedHints() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TExtendedHints::eventFilter(QObject* watched, QEvent* event) {
    // Taken here, the tip request goes no further: not to the control and
    // not to the controls around it.
    if (!everywhere_ && event->type() == QEvent::ToolTip && watched->isWidgetType() &&
        !qobject_cast<QToolButton*>(watched))
        return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace nvui
