// `TvePlugin`, the "Plugin Palette": the loaded plug-ins on four tabs, the
// drag source for new visual objects and sensors.
#pragma once

#include "nvui/ToolWindow.h"

class QListWidget;
class QTabWidget;

namespace nvui {

class TvePlugin : public TToolWindow {
    Q_OBJECT
public:
    explicit TvePlugin(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QListWidget* listVis = nullptr;
    QListWidget* listGen = nullptr;
    QListWidget* listEx = nullptr;
    QListWidget* listEvent = nullptr;
};

}  // namespace nvui
