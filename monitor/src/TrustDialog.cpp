/*
 * Builds the dialog that lists a layout's commands and lets the user allow or block them. Allow
 * accepts the dialog and Block rejects it through the button box's roles, so the answer is the
 * dialog's result code. Escape or closing the window also rejects, which counts as Block.
 */
#include "nvmonitor/TrustDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvmon {

TTrustDialog::TTrustDialog(const QString& layout, const std::vector<std::string>& commands, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TrustDlg"));
    // Above the layout's forms, also those that stay on top.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Commands of a layout"));
    setAccessibleName(windowTitle());

    // The text takes the layout name exactly as the caller passes it.
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    lblQuestion->setText(
        QStringLiteral("The layout %1 runs these commands when its forms are clicked. "
                       "Allow them only if you trust whoever made the layout. "
                       "The layout plays either way; you are asked again when the file changes.")
            .arg(layout));
    lblQuestion->setAccessibleName(QStringLiteral("Question"));

    listCommands = new QListWidget(this);
    listCommands->setObjectName(QStringLiteral("listCommands"));
    listCommands->setAccessibleName(QStringLiteral("Commands of the layout"));
    // The list is only there to be read, so items cannot be selected.
    listCommands->setSelectionMode(QAbstractItemView::NoSelection);
    // A long command is read whole, not cut off.
    listCommands->setWordWrap(true);
    // With word wrap on and no horizontal scroll bar, each command wraps to the list's width
    // instead of running off to the side.
    listCommands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const std::string& line : commands) listCommands->addItem(QString::fromStdString(line));
    // Ties the label to the list, so the list is what the question labels.
    lblQuestion->setBuddy(listCommands);

    auto* buttons = new QDialogButtonBox(this);
    btnAllow = buttons->addButton(QStringLiteral("&Allow Commands"), QDialogButtonBox::AcceptRole);
    btnAllow->setObjectName(QStringLiteral("btnAllow"));
    btnAllow->setAccessibleName(QStringLiteral("Allow Commands"));
    btnBlock = buttons->addButton(QStringLiteral("&Block Commands"), QDialogButtonBox::RejectRole);
    btnBlock->setObjectName(QStringLiteral("btnBlock"));
    btnBlock->setAccessibleName(QStringLiteral("Block Commands"));
    // Enter alone must not allow what the user has not read.
    btnBlock->setDefault(true);
    // The button box's accepted and rejected signals map onto the dialog's accept and reject.
    // Which button fires which depends on the role each button was added with.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(lblQuestion);
    layoutBox->addWidget(listCommands);
    layoutBox->addWidget(buttons);
    // Starting size in pixels. The layout can still grow or shrink the dialog.
    resize(640, 320);
}

}  // namespace nvmon
