// `TAddTempDlg`, "Add Template ...": turns the selected form, visual object
// or sensor into a new template. It is the editing commands' add-to-template
// dialog. Created once: Name, Creator and Email keep what was typed last.
#pragma once

#include <QDialog>

#include <nvcommands/CommandInterfaces.hpp>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nv {
class TEditorCommands;
class TTemplateList;
}

namespace nvui {

class TAddTempDlg : public QDialog, public nv::IAddTemplateDialog {
    Q_OBJECT
public:
    explicit TAddTempDlg(QWidget* parent = nullptr);

    // The list new templates are added to (written at exit); it outlives
    // the dialog's use.
    void Attach(nv::TTemplateList& templates) { templates_ = &templates; }
    // A waiting tutorial hears of every template added, from btnOK (null
    // for none).
    void SetCommands(nv::TEditorCommands* commands) { commands_ = commands; }

    // Refuses other kinds than form, visual object and sensor with a
    // message; otherwise runs the dialog and on OK adds the template.
    // Answers whether one was added.
    bool RunAddTemplate(nv::TEdRawNode& node);
    void ExecuteAddTemplate(nv::TEdRawNode& node) override { RunAddTemplate(node); }

    QLineEdit* edName = nullptr;
    QLineEdit* edCreator = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edCreationDate = nullptr;
    QLineEdit* edNmlType = nullptr;
    QRadioButton* rbSelectedOnly = nullptr;
    QRadioButton* rbEntireStructure = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void TryAccept();

    nv::TTemplateList* templates_ = nullptr;
    nv::TEditorCommands* commands_ = nullptr;
};

}  // namespace nvui
