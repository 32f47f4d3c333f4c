// `TParameterDetailsWindow`, "PlugIn Parameter Information": the parameter
// descriptions the plug-ins and the form declare, for reference.
#pragma once

#include "nvui/ToolWindow.h"

class QTreeWidget;

namespace nvui {

class TParameterDetailsWindow : public TToolWindow {
    Q_OBJECT
public:
    explicit TParameterDetailsWindow(QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
};

}  // namespace nvui
