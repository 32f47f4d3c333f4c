// `TAddTempDlg`, "Add Template ...": turns the selected form, visual object
// or sensor into a new template.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nvui {

class TAddTempDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddTempDlg(QWidget* parent = nullptr);

    QLineEdit* edName = nullptr;
    QLineEdit* edCreator = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edCreationDate = nullptr;
    QLineEdit* edNmlType = nullptr;
    QRadioButton* rbSelectedOnly = nullptr;
    QRadioButton* rbEntireStructure = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace nvui
