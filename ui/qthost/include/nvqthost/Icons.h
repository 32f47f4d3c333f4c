// Icons of the editor: standard commands take the desktop icon theme's
// freedesktop names, the editor's own small SVG set (resource ":/icons") is
// their fallback and draws what no theme has (forms, visuals, sensors, events).
#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace nvui {

// The theme's icon of that name, else the editor's own; a null icon when
// neither has one.
QIcon NamedIcon(const QString& name);

// The icon name for an action, menu or tool button by its object name
// ("actionSave" -> "document-save"); empty when the table has none.
QString IconNameFor(const QString& objectName);

// Sets the icon of every action, sub-menu and tool button under the window
// whose object name the table knows, and of the fixed entries of the plug-in
// palette's events page and the New Items dialog.
void ApplyActionIcons(QWidget* window);

// The image of a node kind (nv::TNodeType) in lists and trees.
QIcon NodeKindIcon(unsigned nodeType);

// The application's own icon (also the windows' icon).
QIcon ApplicationIcon();

}  // namespace nvui
