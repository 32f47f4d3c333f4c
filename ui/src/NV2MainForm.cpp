/*
 * Creates a bare tool window whose object name and title are both NV2MainForm.
 */
#include "nvui/NV2MainForm.h"

namespace nvui {

TNV2MainForm::TNV2MainForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("NV2MainForm"));
    setWindowTitle(QStringLiteral("NV2MainForm"));
}

}  // namespace nvui
