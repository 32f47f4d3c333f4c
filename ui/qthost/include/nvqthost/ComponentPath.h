// Component paths: a window's name, then "." and the name of a component
// inside it, however deep Qt nests it ("veMain.actionDelete"). Tutorials and
// the tutorial notification address controls by these paths.
#pragma once

#include <QString>
#include <vector>

class QObject;
class QWidget;

namespace nvui {

// True for a name the editor gave: not empty, and not one of the "qt_..."
// names Qt gives the widgets it makes inside others (several to a window).
bool IsComponentName(const QString& name);

// The path of a named object: its top-level ancestor's name + "." + its own
// name; a top-level object's path is its name. Empty for an object without
// a component name.
QString ComponentPath(const QObject* component);

// The hint a component shows (status tip, else tool tip); empty for others.
QString ComponentHint(const QObject* component);

// One line "path=hint" for every named component of the windows, each
// window followed by everything it holds, recursively.
QStringList ComponentList(const std::vector<QWidget*>& windows);

}  // namespace nvui
