// `TEventMgrDlg`, the "Event Manager": a small modal editor of mouse-event
// bindings.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace nvui {

class TEventMgrDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEventMgrDlg(QWidget* parent = nullptr);

    // Shows the dialog modally; its buttons never accept it, so the answer
    // is false however it closes.
    bool Execute();
    // "&Add event": a row of the three inputs as they are, empty or not.
    void AddEventClicked();

    QComboBox* cbEventType = nullptr;
    QComboBox* cbModKeys = nullptr;
    QLineEdit* edCommand = nullptr;
    QPushButton* btnAddEvent = nullptr;
    QTreeWidget* lvEvents = nullptr;
};

}  // namespace nvui
