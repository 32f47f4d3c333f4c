// `TVariableWin`, the "Sensor Listing": every sensor of the open document
// with its latest value.
#pragma once

#include "nvui/ToolWindow.h"

class QTreeWidget;

namespace nvui {

class TVariableWin : public TToolWindow {
    Q_OBJECT
public:
    explicit TVariableWin(QWidget* parent = nullptr);

    QTreeWidget* ListView1 = nullptr;
};

}  // namespace nvui
