/*
 * Names the editor's named objects as "window.component" and lists them with their hint text, one
 * "path=hint" line each, for every descendant of a set of windows.
 */
#include "nvqthost/ComponentPath.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

namespace nvui {

// Empty names and Qt's own "qt_" objects are not components.
bool IsComponentName(const QString& name) { return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")); }

QString ComponentPath(const QObject* component) {
    if (!component || !IsComponentName(component->objectName())) return {};
    const QObject* window = component;
    while (window->parent()) window = window->parent();
    // Only the top-level ancestor and the object itself appear; any parents between them are left
    // out of the path.
    if (window == component) return component->objectName();
    return window->objectName() + QLatin1Char('.') + component->objectName();
}

QString ComponentHint(const QObject* component) {
    if (const auto* action = qobject_cast<const QAction*>(component))
        return action->statusTip().isEmpty() ? action->toolTip() : action->statusTip();
    if (const auto* widget = qobject_cast<const QWidget*>(component))
        return widget->statusTip().isEmpty() ? widget->toolTip() : widget->statusTip();
    return {};
}

namespace {

void AddComponents(const QObject* owner, QStringList& lines) {
    for (const QObject* child : owner->children()) {
        if (const QString path = ComponentPath(child); !path.isEmpty())
            lines << path + QLatin1Char('=') + ComponentHint(child);
        // Descends under objects without a component name too, so named children of unnamed
        // containers are still listed, depth first.
        AddComponents(child, lines);
    }
}

}  // namespace

QStringList ComponentList(const std::vector<QWidget*>& windows) {
    QStringList lines;
    for (const QWidget* window : windows) {
        if (const QString path = ComponentPath(window); !path.isEmpty())
            lines << path + QLatin1Char('=') + ComponentHint(window);
        AddComponents(window, lines);
    }
    return lines;
}

}  // namespace nvui
