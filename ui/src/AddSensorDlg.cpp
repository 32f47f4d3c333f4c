/*
 * Sets up an empty modal dialog titled "Add new sensor", with an object name for lookup.
 */
#include "nvui/AddSensorDlg.h"

namespace nvui {

TAddSensorDlg::TAddSensorDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddSensorDlg"));
    setWindowTitle(QStringLiteral("Add new sensor"));
    setModal(true);
}

}  // namespace nvui
