// `TPrefDlg`, "Preferences": every option and the user default values of the
// plug-ins, reached through a navigation tree.
#pragma once

#include <QDialog>

class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace nvui {

class TPrefDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrefDlg(QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QPushButton* btnClose = nullptr;
};

}  // namespace nvui
