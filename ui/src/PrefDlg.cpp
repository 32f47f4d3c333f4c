/*
 * Builds the modal Preferences dialog. On the left is a headerless tree with a Close button
 * beneath it; on the right is a stacked page area with stretch 1, so it takes the spare width.
 * Close only accepts the dialog, and the tree and the page stack start empty.
 */
#include "nvui/PrefDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nvui {

TPrefDlg::TPrefDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrefDlg"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    left->addWidget(btnClose);
    layout->addLayout(left);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
}

}  // namespace nvui
