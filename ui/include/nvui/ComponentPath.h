// Component paths: a window's name, then "." and the name of a component
// inside it, however deep Qt nests it ("veMain.actionDelete"). Tutorials and
// the tutorial notification address controls by these paths.
#pragma once

#include <QString>
#include <vector>

class QObject;
class QWidget;

namespace nvui {

// The path of a named object: its top-level ancestor's name + "." + its own
// name; a top-level object's path is its name. Empty for an unnamed object.
QString ComponentPath(const QObject* component);

// The hint a component shows (status tip, else tool tip); empty for others.
QString ComponentHint(const QObject* component);

// One line "path=hint" for every named component of the windows, each
// window followed by everything it holds, recursively.
QStringList ComponentList(const std::vector<QWidget*>& windows);

}  // namespace nvui
