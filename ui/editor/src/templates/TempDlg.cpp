/*
 * Lets the user pick a new project or a template from tabbed icon lists and turns the pick into a
 * creation command. Attach stores the template list and the session, then reads each plug-in
 * library's icon once. ExecuteNewItems refills the Forms, Visual Objects and Sensor Object lists
 * from the templates, opens the tab that suits the current selection and runs the dialog modally.
 * RunNewCommand hands the chosen page and template index to CreateFromTemplate. Each list item
 * carries its template index as user data, so accept and delete do not depend on the item's sorted
 * row.
 */
#include "nvui/templates/TempDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <nvdoc/Conversions.h>
#include <nvplatform/Registry.hpp>
#include <nvplatform/resources.h>
#include <nvtemplates/TemplateCommands.hpp>

#include "nvqthost/ExceptionReport.h"
#include "nvqthost/Icons.h"
#include "nvqthost/MessageBoxes.h"

namespace nvui {
namespace {

constexpr int kIconSize = 32;

// Builds one tab: a sorted, single-selection icon list whose items stay where the view puts them,
// with listName as its object name and caption as its accessible name.
QListWidget* addPage(QTabWidget* pages, const QString& caption, const QString& listName) {
    auto* list = new QListWidget(pages);
    list->setObjectName(listName);
    list->setAccessibleName(caption);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kIconSize, kIconSize));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(true);
    pages->addTab(list, caption);
    return list;
}

// The first icon of the library that serves a class: its path from
// HKEY_CLASSES_ROOT, then the icon record inside the file. Null when any of
// them is missing.
QIcon LibraryIcon(const GUID& classId) {
    nv::RegistryKey key =
        nv::RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID\\" + nv::GuidToText(classId) + "\\InProcServer32");
    if (!key) return {};
    const std::optional<std::string> path = key.readString("");
    if (!path || path->empty()) return {};
    // The first call passes no buffer and only learns the size; a failure or a size of zero means
    // the library has no icon.
    DWORD size = 0;
    if (!NvGetFileIcon(path->c_str(), nullptr, &size) || size == 0) return {};
    QByteArray bytes(int(size), Qt::Uninitialized);
    if (!NvGetFileIcon(path->c_str(), reinterpret_cast<BYTE*>(bytes.data()), &size)) return {};
    QPixmap picture;
    // The picture format is read from the bytes; data that cannot be decoded gives a null icon.
    if (!picture.loadFromData(bytes)) return {};
    return QIcon(picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The icon of the plug-in whose class is the first required one, else the
// generic icon.
template <typename List, typename GuidOf>
QIcon IconFor(const std::vector<std::string>& required, const List& plugins, GuidOf guidOf,
              const std::vector<QIcon>& icons, const QIcon& generic) {
    // Only the first required class decides the icon, so a template that requires no plug-in shows
    // the generic icon.
    if (required.empty()) return generic;
    // Plug-in p matches icons[p] because ReadPlugInIcons pushes one icon per plug-in, in list
    // order; the loop stops at the shorter of the two.
    for (int p = 0; p < plugins.Count() && size_t(p) < icons.size(); ++p)
        if (guidOf(plugins, p) == required.front()) return icons[size_t(p)].isNull() ? generic : icons[size_t(p)];
    return generic;
}

}  // namespace

TTempDlg::TTempDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TempDlg"));
    setWindowTitle(QStringLiteral("New Items"));
    setModal(true);
    // Project entries use the style's file icon.
    projectIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
    // A form's own picture, as the lists and trees show forms; the style's
    // window button (drawn small) only where no icon set has one.
    formIcon_ = NodeKindIcon(nv::ntForm);
    if (formIcon_.isNull()) formIcon_ = style()->standardIcon(QStyle::SP_TitleBarNormalButton);
    genericIcon_ = style()->standardIcon(QStyle::SP_FileDialogDetailedView);

    auto* layout = new QVBoxLayout(this);
    // Tabs are added as Projects, Forms, Visual Objects, Sensor Object. PageList and
    // ExecuteNewItems treat tab indices as the nv::tp page numbers, so this order must match them.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lvProjects = addPage(PageControl1, QStringLiteral("Projects"), QStringLiteral("lvProjects"));
    lvProjects->setToolTip(QStringLiteral("Start a new NML Project from scratch"));
    // The Projects tab has one fixed item with no template index, and FillLists never clears it.
    lvProjects->addItem(new QListWidgetItem(projectIcon_, QStringLiteral("NML Project")));
    lvForms = addPage(PageControl1, QStringLiteral("Forms"), QStringLiteral("lvForms"));
    lvVisuals = addPage(PageControl1, QStringLiteral("Visual Objects"), QStringLiteral("lvVisuals"));
    lvSensors = addPage(PageControl1, QStringLiteral("Sensor Object"), QStringLiteral("lvSensors"));
    layout->addWidget(PageControl1, 1);

    // Every template list offers Delete on its items.
    Delete1 = new QAction(QStringLiteral("Delete"), this);
    Delete1->setObjectName(QStringLiteral("Delete1"));
    connect(Delete1, &QAction::triggered, this, [this] { RunGuarded([this] { DeleteSelected(); }); });
    // Delete is offered only on the template lists; the fixed project item cannot be deleted.
    for (QListWidget* list : {lvForms, lvVisuals, lvSensors}) {
        list->addAction(Delete1);
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // A double-click goes through the same check as OK.
    for (QListWidget* list : {lvProjects, lvForms, lvVisuals, lvSensors})
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { TryAccept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK closes the dialog only when the current tab has a selection; Cancel rejects it without
    // that check.
    connect(btnOK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(460, 320);
}

// Keeps pointers rather than copies, so both objects must outlive the dialog's use of them. Icons
// are read here once, not on every ExecuteNewItems.
void TTempDlg::Attach(nv::TTemplateList& templates, nv::TEditorSession& session) {
    templates_ = &templates;
    session_ = &session;
    ReadPlugInIcons();
}

// Keeps both icon vectors index-aligned with the session's plug-in lists. A missing general entry
// still gets a null icon, so later indices stay aligned.
void TTempDlg::ReadPlugInIcons() {
    visualIcons_.clear();
    generalIcons_.clear();
    const nv::TVISPlugInList& visuals = session_->VisPlugins();
    for (int i = 0; i < visuals.Count(); ++i) visualIcons_.push_back(LibraryIcon(visuals.Items(i).Guid()));
    const nv::TGenPlugInList& generals = session_->GenPlugins();
    for (int i = 0; i < generals.Count(); ++i) {
        const nv::TGenPlugIn* plugin = generals.Entry(i);
        generalIcons_.push_back(plugin ? LibraryIcon(plugin->Guid()) : QIcon());
    }
}

// Tab number to list. Any number outside the four pages gives null.
QListWidget* TTempDlg::PageList(int page) const {
    switch (page) {
    case nv::tpProjects: return lvProjects;
    case nv::tpForms: return lvForms;
    case nv::tpVisuals: return lvVisuals;
    case nv::tpSensors: return lvSensors;
    default: return nullptr;
    }
}

// The index is stored as text under Qt::UserRole, so "7" gives 7. A null item or text that is not
// a number gives -1.
int TTempDlg::TemplateIndexOf(const QListWidgetItem* item) {
    if (!item) return -1;
    bool ok = false;
    const int index = item->data(Qt::UserRole).toString().toInt(&ok);
    return ok ? index : -1;
}

// Rebuilds the three template lists in one pass over the template list. Each entry lands on a tab
// chosen by its NmlType, compared without case, so "visual" and "Visual" both go to lvVisuals.
// Forms share one icon, while visuals and sensors show their first required plug-in's icon.
void TTempDlg::FillLists() {
    for (QListWidget* list : {lvForms, lvVisuals, lvSensors}) list->clear();
    if (!templates_) return;
    auto visualGuid = [](const nv::TVISPlugInList& list, int i) { return nv::GuidToText(list.Items(i).Guid()); };
    auto generalGuid = [](const nv::TGenPlugInList& list, int i) {
        const nv::TGenPlugIn* plugin = list.Entry(i);
        return plugin ? nv::GuidToText(plugin->Guid()) : std::string();
    };
    for (int i = 0; i < templates_->Count(); ++i) {
        const nv::TTemplate entry = templates_->GetEntry(i);
        const std::string kind = nv::UpperCaseAscii(entry.Information.NmlType);
        QListWidget* list = nullptr;
        QIcon icon;
        if (kind == "FORM") {
            list = lvForms;
            icon = formIcon_;
        } else if (kind == "VISUAL") {
            list = lvVisuals;
            // Without a session there are no plug-in lists to search, so the generic icon is used.
            icon = session_ ? IconFor(entry.Required.Visual, session_->VisPlugins(), visualGuid, visualIcons_, genericIcon_)
                            : genericIcon_;
        } else if (kind == "SENSOR") {
            list = lvSensors;
            icon = session_ ? IconFor(entry.Required.General, session_->GenPlugins(), generalGuid, generalIcons_,
                                      genericIcon_)
                            : genericIcon_;
        } else {
            // An unknown type is skipped, but i still counts it, so later items keep their true
            // indices in the template list.
            continue;
        }
        const QString caption = QString::fromStdString(entry.Information.ScreenName);
        auto* item = new QListWidgetItem(icon, caption);
        // The template's index travels with the item, apart from its row,
        // which sorting decides.
        item->setData(Qt::UserRole, QString::number(i));
        item->setToolTip(caption + QStringLiteral("\n\nCreator: ") + QString::fromStdString(entry.Information.Creator) +
                         QStringLiteral("\nEmail: ") + QString::fromStdString(entry.Information.Email) +
                         QStringLiteral("\nCreation Date: ") +
                         QString::fromStdString(entry.Information.CreationDate));
        // Sorting is on, so the item's row can differ from i.
        list->addItem(item);
    }
}

TNewItemsChoice TTempDlg::ExecuteNewItems() {
    FillLists();
    // Clearing the Projects selection means a fresh open preselects nothing there, and OK stays
    // inert until the user picks.
    lvProjects->clearSelection();
    lvProjects->setCurrentItem(nullptr);
    // The starting tab follows the selection. One selected form opens Visual Objects and one
    // selected visual opens Sensor Object. No selection, several selected nodes, or any other node
    // type opens Projects.
    int page = nv::tpProjects;
    if (session_ && session_->Selection().Count() == 1) {
        const nv::TNodeType kind = session_->Selection().Primary()->NodeType();
        if (kind == nv::ntForm) page = nv::tpVisuals;
        else if (kind == nv::ntVisual) page = nv::tpSensors;
    }
    PageControl1->setCurrentIndex(page);

    TNewItemsChoice choice;
    // A cancelled dialog, or one accepted with nothing selected on the current tab, returns a
    // choice whose Accepted is false.
    if (exec() != QDialog::Accepted) return choice;
    choice.Page = PageControl1->currentIndex();
    QListWidget* list = PageList(choice.Page);
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return choice;
    choice.Accepted = true;
    choice.Item = list->row(selected.front());
    // The Projects page has no template behind its item, hence -1.
    choice.TemplateIndex = choice.Page == nv::tpProjects ? -1 : TemplateIndexOf(selected.front());
    return choice;
}

bool TTempDlg::RunNewCommand(nv::TEditorCommands& commands, const std::function<bool()>& newDocument) {
    const TNewItemsChoice choice = ExecuteNewItems();
    // Returns true only when something was created. When the outcome is NewDocument, the result
    // comes from the callback, and a missing callback gives false.
    if (!choice.Accepted || !templates_) return false;
    switch (nv::CreateFromTemplate(*templates_, commands, choice.Page, choice.TemplateIndex)) {
    case nv::TCreateOutcome::NewDocument: return newDocument && newDocument();
    case nv::TCreateOutcome::Created: return true;
    default: return false;
    }
}

void TTempDlg::TryAccept() {
    QListWidget* list = PageList(PageControl1->currentIndex());
    if (list && !list->selectedItems().isEmpty()) accept();
}

void TTempDlg::DeleteSelected() {
    const int page = PageControl1->currentIndex();
    // The Projects page holds no deletable templates.
    if (page == nv::tpProjects || !templates_) return;
    QListWidget* list = PageList(page);
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return;
    // The index is taken before the question so it belongs to the item the user confirms.
    const int index = TemplateIndexOf(selected.front());
    if (AskYesNo("Are you sure you wish to delete \"" + selected.front()->text().toStdString() + "\" ?") !=
        MsgAnswer::Yes)
        return;
    // FillLists then rebuilds every item, so each carries its index in the template list as it
    // stands after the deletion.
    if (index >= 0) templates_->DeleteEntry(index);
    FillLists();
}

}  // namespace nvui
