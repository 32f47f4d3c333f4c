// `TTempDlg`, "New Items": a new empty project or a form, visual object or
// sensor from a template.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QTabWidget;

namespace nvui {

class TTempDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTempDlg(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QListWidget* lvProjects = nullptr;
    QListWidget* lvForms = nullptr;
    QListWidget* lvVisuals = nullptr;
    QListWidget* lvSensors = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace nvui
