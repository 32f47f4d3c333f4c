/*
 * Asks for a template's name, creator, email and creation date, and whether to store only the
 * selected object or the whole structure, then adds the node as a template. RunAddTemplate fills
 * in the date and the read-only type field, and refuses nodes with no template kind before the
 * dialog opens. After acceptance it passes the fields to nv::AddTemplate and notifies the command
 * set. OK goes through TryAccept, which keeps the dialog open until a name is given.
 */
#include "nvui/templates/AddTempDlg.h"

#include <QDate>
#include <QFormLayout>
#include <QLocale>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <nvcommands/EditorCommands.hpp>
#include <nvtemplates/TemplateCommands.hpp>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/MessageBoxes.h"

namespace nvui {
namespace {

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
    edNmlType->setReadOnly(true);
    // The type comes from the node and cannot be edited or tabbed to.
    edNmlType->setEnabled(false);
    edNmlType->setFocusPolicy(Qt::NoFocus);
    layout->addLayout(form);

    rbSelectedOnly = new QRadioButton(QStringLiteral("Selected Object Only"), this);
    rbSelectedOnly->setObjectName(QStringLiteral("rbSelectedOnly"));
    // Selected Object Only is the default, and its checked state is what reaches AddTemplate.
    rbSelectedOnly->setChecked(true);
    rbEntireStructure = new QRadioButton(QStringLiteral("Entire Structure"), this);
    rbEntireStructure->setObjectName(QStringLiteral("rbEntireStructure"));
    layout->addWidget(rbSelectedOnly);
    layout->addWidget(rbEntireStructure);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK, which Enter also presses since it is the default button, runs the name check rather than
    // accepting at once.
    connect(btnOK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

bool TAddTempDlg::RunAddTemplate(nv::TEdRawNode& node) {
    // The date is filled in using the locale's short format and stays editable.
    edCreationDate->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const std::string kind = nv::TemplateKindOf(node);
    if (kind.empty()) {
        ShowInformation("You cannot add this node type as template.");
        return false;
    }
    edNmlType->setText(QString::fromStdString(kind));
    edName->setFocus();
    // The dialog runs modally; both Cancel and a missing template store end here with false.
    if (exec() != QDialog::Accepted || !templates_) return false;
    nv::TTemplateInformation information;
    information.ScreenName = edName->text().toStdString();
    information.Creator = edCreator->text().toStdString();
    information.Email = edEmail->text().toStdString();
    information.CreationDate = edCreationDate->text().toStdString();
    // The last argument is true for Selected Object Only and false for Entire Structure.
    nv::AddTemplate(*templates_, node, information, rbSelectedOnly->isChecked());
    // Notify receives the OK button's component path, and only when a command set is attached.
    if (commands_) commands_->Notify(ComponentPath(btnOK).toStdString());
    return true;
}

void TAddTempDlg::TryAccept() {
    if (edName->text().isEmpty()) {
        ShowInformation("You must give the template a name");
        edName->setFocus();
        return;
    }
    accept();
}

}  // namespace nvui
