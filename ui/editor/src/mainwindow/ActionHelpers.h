// Small helpers of the main window's menus and command glue: named actions
// with their hints, menu items that mirror an action, and actions that run a
// command under the global exception report.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>

#include "nvqthost/ExceptionReport.h"

namespace nvui::mainwindow {

inline QAction* newAction(QObject* owner, const QString& name, const QString& caption,
                   const QKeySequence& shortcut = {}, const QString& hint = {}) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// A menu item of its own name that runs an action and shows its state, the
// way a menu entry linked to an action does.
inline QAction* linkedMenuItem(QMenu* menu, const QString& name, QAction* source) {
    auto* item = new QAction(menu);
    item->setObjectName(name);
    const auto mirror = [item, source] {
        item->setText(source->text());
        item->setStatusTip(source->statusTip());
        item->setCheckable(source->isCheckable());
        item->setChecked(source->isChecked());
        item->setEnabled(source->isEnabled());
        item->setVisible(source->isVisible());
    };
    mirror();
    QObject::connect(source, &QAction::changed, item, mirror);
    QObject::connect(item, &QAction::triggered, source, [source, mirror] {
        source->trigger();
        mirror();
    });
    menu->addAction(item);
    return item;
}

// Runs a command; failures go to the global exception report.
template <typename F>
void connectCommand(QAction* action, QObject* context, F command) {
    QObject::connect(action, &QAction::triggered, context, [command] { RunGuarded(command); });
}

}  // namespace nvui::mainwindow
