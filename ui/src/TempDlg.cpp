/*
 * Builds the modal New Items dialog: four tabs, each a sorted icon-mode list, with OK and Cancel
 * right-aligned below them. Only the Projects list gets an entry and a tooltip here. Cancel
 * rejects the dialog, and OK is kept as a member.
 */
#include "nvui/TempDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nvui {
namespace {

// Unlike the palette's helper, this one makes the list itself the tab page, with no wrapper.
// Sorting is on, so items appear alphabetically whatever order they are added in.
QListWidget* addPage(QTabWidget* pages, const QString& caption, const QString& listName) {
    auto* list = new QListWidget(pages);
    list->setObjectName(listName);
    list->setViewMode(QListView::IconMode);
    list->setSortingEnabled(true);
    pages->addTab(list, caption);
    return list;
}

}  // namespace

TTempDlg::TTempDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TempDlg"));
    setWindowTitle(QStringLiteral("New Items"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lvProjects = addPage(PageControl1, QStringLiteral("Projects"), QStringLiteral("lvProjects"));
    lvProjects->setToolTip(QStringLiteral("Start a new NML Project from scratch"));
    lvProjects->addItem(QStringLiteral("NML Project"));
    lvForms = addPage(PageControl1, QStringLiteral("Forms"), QStringLiteral("lvForms"));
    lvVisuals = addPage(PageControl1, QStringLiteral("Visual Objects"), QStringLiteral("lvVisuals"));
    lvSensors = addPage(PageControl1, QStringLiteral("Sensor Object"), QStringLiteral("lvSensors"));
    layout->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    // The stretch comes first, so it pushes both buttons to the right edge.
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

}  // namespace nvui
