/*
 * Modal dialog where the user picks a mouse event type and a modifier-key combination, types a
 * command, and adds the three values as a row in the events list below the form. The constructor
 * builds the input group and the three-column list, fills both drop-downs and wires the add
 * button. Clicking that button is the only way rows get added here. It copies whatever the inputs
 * hold at that moment.
 */
#include "nvui/sensors/EventMgrDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nvui {

TEventMgrDlg::TEventMgrDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EventMgrDlg"));
    setWindowTitle(QStringLiteral("Event Manager"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Add Event "), this);
    auto* form = new QFormLayout(group);
    cbEventType = new QComboBox(group);
    cbEventType->setObjectName(QStringLiteral("cbEventType"));
    cbModKeys = new QComboBox(group);
    cbModKeys->setObjectName(QStringLiteral("cbModKeys"));
    edCommand = new QLineEdit(group);
    edCommand->setObjectName(QStringLiteral("edCommand"));
    btnAddEvent = new QPushButton(QStringLiteral("&Add event"), group);
    btnAddEvent->setObjectName(QStringLiteral("btnAddEvent"));
    form->addRow(QStringLiteral("Eventtype"), cbEventType);
    form->addRow(QStringLiteral("Modifier keys"), cbModKeys);
    form->addRow(QStringLiteral("Command to execute"), edCommand);
    form->addRow(btnAddEvent);
    layout->addWidget(group);

    lvEvents = new QTreeWidget(this);
    lvEvents->setObjectName(QStringLiteral("lvEvents"));
    lvEvents->setAccessibleName(QStringLiteral("Events"));
    lvEvents->setRootIsDecorated(false);
    lvEvents->setHeaderLabels({QStringLiteral("Event Type"), QStringLiteral("Mod Keys"), QStringLiteral("Command")});
    // Widths follow the header order: event type, modifier keys, then the wider command column.
    lvEvents->setColumnWidth(0, 125);
    lvEvents->setColumnWidth(1, 125);
    lvEvents->setColumnWidth(2, 300);
    layout->addWidget(lvEvents, 1);

    // Each item's text is stored unchanged as the first cell of an added row.
    cbEventType->addItems({QStringLiteral("OnMouseLeftDown"), QStringLiteral("OnMouseLeftUp"),
                           QStringLiteral("OnMouseMiddleDown"), QStringLiteral("OnMouseMiddleUp"),
                           QStringLiteral("OnMouseRightDown"), QStringLiteral("OnMouseRightUp"),
                           QStringLiteral("OnMouseWheelDown"), QStringLiteral("OnMouseWheelUp"),
                           QStringLiteral("OnMouseWheelAny"), QStringLiteral("OnMouseMove")});
    cbModKeys->addItems({QStringLiteral("None"), QStringLiteral("Shift"), QStringLiteral("Ctrl"), QStringLiteral("Alt"),
                         QStringLiteral("Alt+Shift"), QStringLiteral("Alt+Ctrl"), QStringLiteral("Ctrl+Shift"),
                         QStringLiteral("Alt+Ctrl+Shift"), QStringLiteral("Any")});
    // Drop-down lists start without a choice.
    cbEventType->setCurrentIndex(-1);
    cbModKeys->setCurrentIndex(-1);
    // The button's clicked signal is the only trigger for adding a row.
    connect(btnAddEvent, &QPushButton::clicked, this, &TEventMgrDlg::AddEventClicked);
    resize(580, 360);
}

// Blocks in the modal loop until the dialog closes, then returns false whatever the user did.
bool TEventMgrDlg::Execute() {
    exec();
    return false;
}

// If a drop-down still has no choice (index -1), currentText() is empty, so that cell of the new
// row is blank; an empty command is added just the same.
void TEventMgrDlg::AddEventClicked() {
    lvEvents->addTopLevelItem(
        new QTreeWidgetItem(QStringList{cbEventType->currentText(), cbModKeys->currentText(), edCommand->text()}));
}

}  // namespace nvui
