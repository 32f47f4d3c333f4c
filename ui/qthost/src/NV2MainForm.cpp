/*
 * Qt tool window standing in for the host's main form. It takes its object name, title and size
 * from nv::TNV2MainForm and shows the model's tray text and hint in a line edit. The model's hint
 * callback is bound to this widget in the constructor and cleared in the destructor, so the model
 * cannot call into a destroyed form.
 */
#include "nvqthost/NV2MainForm.h"

#include <QLineEdit>

#include <nvplugins/HostMainForm.h>

namespace nvui {

TNV2MainForm::TNV2MainForm(nv::TNV2MainForm& model, QWidget* parent) : QWidget(parent, Qt::Tool), model_(model) {
    setObjectName(QString::fromLatin1(nv::TNV2MainForm::FormName));
    setWindowTitle(QString::fromLatin1(nv::TNV2MainForm::FormName));
    resize(nv::TNV2MainForm::Width, nv::TNV2MainForm::Height);
    tray = new QLineEdit(this);
    tray->setObjectName(QString::fromLatin1(nv::TNV2MainForm::TrayName));
    tray->setText(QString::fromStdString(model_.TrayText()));
    tray->setToolTip(QString::fromStdString(model_.TrayHint()));
    // A plug-in's SET_TOOLTIP becomes the hint of the edit.
    model_.OnTrayHintChanged = [this](const std::string& hint) { tray->setToolTip(QString::fromStdString(hint)); };
}

TNV2MainForm::~TNV2MainForm() { model_.OnTrayHintChanged = nullptr; }

}  // namespace nvui
