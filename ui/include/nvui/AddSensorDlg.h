// `TAddSensorDlg`, "Add new sensor": attaches a sensor of a general plug-in to
// a visual object or a parameter.
#pragma once

#include <QDialog>

namespace nvui {

class TAddSensorDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddSensorDlg(QWidget* parent = nullptr);
};

}  // namespace nvui
