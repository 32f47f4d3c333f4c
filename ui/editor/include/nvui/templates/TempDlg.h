// `TTempDlg`, "New Items": a new empty project or a form, visual object or
// sensor from a template.
#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>
#include <vector>

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace nv {
class TEditorCommands;
class TEditorSession;
class TTemplateList;
}  // namespace nv

namespace nvui {

// What the user chose: the page, the item's row as displayed, and the index
// in the template list that the item carries (-1 on "Projects").
struct TNewItemsChoice {
    bool Accepted = false;
    int Page = 0;
    int Item = -1;
    int TemplateIndex = -1;
};

class TTempDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTempDlg(QWidget* parent = nullptr);

    // The templates listed and the session whose plug-ins give the icons and
    // whose selection chooses the opening page; both outlive the dialog's use.
    // The plug-in icons are read here, so call it once the plug-ins loaded.
    void Attach(nv::TTemplateList& templates, nv::TEditorSession& session);

    // Fills the lists, opens on the page the selection suggests and runs the
    // dialog modally.
    TNewItemsChoice ExecuteNewItems();
    // "Create New ...": the dialog, then on "NML Project" newDocument (which
    // asks the save question and answers whether it went ahead), on a
    // template its nodes as one undo step. Answers whether anything was made.
    bool RunNewCommand(nv::TEditorCommands& commands, const std::function<bool()>& newDocument);

    // Empties and refills the Forms, Visual Objects and Sensor Object lists.
    void FillLists();
    // The list view of a page (0 to 3).
    QListWidget* PageList(int page) const;
    // The template index an item carries; -1 for the project item.
    static int TemplateIndexOf(const QListWidgetItem* item);
    // Delete: the selected template of the active page, after the question.
    void DeleteSelected();

    QTabWidget* PageControl1 = nullptr;
    QListWidget* lvProjects = nullptr;
    QListWidget* lvForms = nullptr;
    QListWidget* lvVisuals = nullptr;
    QListWidget* lvSensors = nullptr;
    QAction* Delete1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void TryAccept();
    void ReadPlugInIcons();

    nv::TTemplateList* templates_ = nullptr;
    nv::TEditorSession* session_ = nullptr;
    QIcon projectIcon_;
    QIcon formIcon_;
    QIcon genericIcon_;
    // One per loaded plug-in, in list order; null where it has no icon.
    std::vector<QIcon> visualIcons_;
    std::vector<QIcon> generalIcons_;
};

}  // namespace nvui
