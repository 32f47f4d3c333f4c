// What a screen reader learns of the design surface: a form by its name, a
// visual object by its plug-in and the sensors it shows, each with its place
// and whether it is selected; read from the model whenever asked, so renames
// and new sensors are never out of date.
#pragma once

#include <QString>

namespace nv {
class TFormPanel;
class TVisualPanel;
}  // namespace nv

namespace nvui {

// Installs the accessibility of the panel views once; later calls do nothing.
void InstallPanelAccessibility();

// The accessible name and description of a panel.
QString AccessibleName(const nv::TFormPanel& panel);
QString AccessibleName(const nv::TVisualPanel& panel);
QString AccessibleDescription(const nv::TFormPanel& panel);
QString AccessibleDescription(const nv::TVisualPanel& panel);

}  // namespace nvui
