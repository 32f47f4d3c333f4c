/*
 * Builds the modal "Add Template" dialog. It holds five labelled line edits in a form layout, two
 * radio buttons choosing the selected object or the entire structure, and OK and Cancel buttons.
 * Cancel is connected to reject; OK is made the default button and connected to nothing here.
 */
#include "nvui/AddTempDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvui {
namespace {

// Creates an edit owned by parent, names it for lookup by object name, and adds it as a row under
// label.
QLineEdit* addField(QFormLayout* form, QWidget* parent, const QString& label, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

TAddTempDlg::TAddTempDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddTempDlg"));
    setWindowTitle(QStringLiteral("Add Template ..."));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edName = addField(form, this, QStringLiteral("Name"), QStringLiteral("edName"));
    edCreator = addField(form, this, QStringLiteral("Creator"), QStringLiteral("edCreator"));
    edEmail = addField(form, this, QStringLiteral("Email"), QStringLiteral("edEmail"));
    edCreationDate = addField(form, this, QStringLiteral("Creation Date"), QStringLiteral("edCreationDate"));
    edNmlType = addField(form, this, QStringLiteral("NML Type"), QStringLiteral("edNmlType"));
    // The NML type is shown but cannot be edited, focused or reached with Tab.
    edNmlType->setReadOnly(true);
    edNmlType->setEnabled(false);
    edNmlType->setFocusPolicy(Qt::NoFocus);
    layout->addLayout(form);

    rbSelectedOnly = new QRadioButton(QStringLiteral("Selected Object Only"), this);
    rbSelectedOnly->setObjectName(QStringLiteral("rbSelectedOnly"));
    // Both radio buttons share this parent, so Qt makes them mutually exclusive; Selected Object
    // Only starts checked.
    rbSelectedOnly->setChecked(true);
    rbEntireStructure = new QRadioButton(QStringLiteral("Entire Structure"), this);
    rbEntireStructure->setObjectName(QStringLiteral("rbEntireStructure"));
    layout->addWidget(rbSelectedOnly);
    layout->addWidget(rbEntireStructure);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is the one Enter triggers in the dialog.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

}  // namespace nvui
