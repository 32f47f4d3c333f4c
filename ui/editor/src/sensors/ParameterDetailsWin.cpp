/*
 * Tool window that shows plug-in parameter descriptions on three tabs. The general tab has a
 * plug-in/sensor tree beside a parameter list, the visual tab has a sorted plug-in list beside a
 * parameter list, and the form tab has a parameter list alone. The first show with a session calls
 * Fill, which builds the tree, the visual names and the form rows. Choosing a sensor or a visual
 * then looks up its editor support entries in the session, and FillRows rebuilds the matching
 * parameter list. If session_ is still unset at the first show, Fill leaves filled_ false, so it
 * tries again on the next show.
 */
#include "nvui/sensors/ParameterDetailsWin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include <nvsession/EditorSession.hpp>

namespace nvui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The six columns match the cell order FillRows writes. Rows are read-only and kept sorted by
// name.
QTreeWidget* MakeParameterList(QWidget* parent, const QString& name) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Required"), QStringLiteral("Description"),
                           QStringLiteral("Default Value"), QStringLiteral("ValueType"), QStringLiteral("ValueRange")});
    const int widths[] = {100, 60, 150, 80, 80, 80};
    for (int i = 0; i < 6; ++i) list->setColumnWidth(i, widths[i]);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

QWidget* MakePage(QTabWidget* pages, const QString& name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    pages->addTab(page, caption);
    return page;
}

}  // namespace

TParameterDetailsWindow::TParameterDetailsWindow(QWidget* parent)
    : TToolWindow(QStringLiteral("ParameterDetailsWindow"), QStringLiteral("PlugIn Parameter Information"),
                  parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    QWidget* general = MakePage(PageControl1, QStringLiteral("tabGeneral"), QStringLiteral("General PlugIns"));
    auto* generalSplit = new QSplitter(general);
    TreeView1 = new QTreeWidget(generalSplit);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("General plug-ins and their sensors"));
    TreeView1->setHeaderHidden(true);
    lvGeneral = MakeParameterList(generalSplit, QStringLiteral("lvGeneral"));
    lvGeneral->setAccessibleName(QStringLiteral("Sensor parameters"));
    // Index 1 is the parameter list, so it takes any extra width when the window grows.
    generalSplit->setStretchFactor(1, 1);
    (new QHBoxLayout(general))->addWidget(generalSplit);

    QWidget* visual = MakePage(PageControl1, QStringLiteral("tabVisual"), QStringLiteral("Visual Plugins"));
    auto* visualSplit = new QSplitter(visual);
    ListBox1 = new QListWidget(visualSplit);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Visual plug-ins"));
    lvVisual = MakeParameterList(visualSplit, QStringLiteral("lvVisual"));
    lvVisual->setAccessibleName(QStringLiteral("Visual plug-in parameters"));
    visualSplit->setStretchFactor(1, 1);
    (new QHBoxLayout(visual))->addWidget(visualSplit);

    QWidget* form = MakePage(PageControl1, QStringLiteral("tabForm"), QStringLiteral("Form"));
    lvForm = MakeParameterList(form, QStringLiteral("lvForm"));
    lvForm->setAccessibleName(QStringLiteral("Form parameters"));
    (new QHBoxLayout(form))->addWidget(lvForm);
    layout->addWidget(PageControl1, 1);
    addAlphaTrackBar(layout);

    // Selecting a visual name refills lvVisual through VisualChosen.
    connect(ListBox1, &QListWidget::currentTextChanged, this, &TParameterDetailsWindow::VisualChosen);
    // Both the sensor's text and its parent plug-in's text are needed, because support is looked
    // up by plug-in name and then by sensor name.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Only sensors (the second level) count.
        if (item && item->parent()) TreeNodeChosen(item->parent()->text(0), item->text(0));
    });
    resize(640, 360);
}

// Kinds 0 to 6 map the same for both lists. Kind 7 only reads "Editor" when visual is true;
// otherwise it falls through with every other value, e.g. kind 7 for a form gives "Unknown (7)"
// and kind 9 gives "Unknown (9)".
QString TParameterDetailsWindow::ValueTypeText(unsigned editorKind, bool visual) {
    switch (editorKind) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("Fixed List");
    case 2: return QStringLiteral("Ranged (Min|Max)");
    case 3: return QStringLiteral("Color");
    case 4: return QStringLiteral("Font Name");
    case 5: return QStringLiteral("File Path");
    case 6: return QStringLiteral("Font Extended");
    case 7:
        if (visual) return QStringLiteral("Editor");
        break;
    default: break;
    }
    return QStringLiteral("Unknown (%1)").arg(editorKind);
}

void TParameterDetailsWindow::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Once a fill has succeeded, later shows keep the same contents, so changes to the session's
    // plug-in lists after that are not picked up.
    if (!filled_) Fill();
}

void TParameterDetailsWindow::Fill() {
    // Without a session nothing is filled and filled_ stays false, so the next show retries.
    if (!session_) return;
    filled_ = true;
    TreeView1->clear();
    const nv::TGenPlugInList& general = session_->GenPlugins();
    for (int i = 0; i < general.Count(); ++i) {
        const nv::TGenPlugIn* plugin = general.Entry(i);
        // Null entries in the general list are skipped, so the tree has no row for them.
        if (!plugin) continue;
        auto* root = new QTreeWidgetItem(TreeView1, QStringList{FromUtf8(plugin->Name())});
        for (const nv::TSensor& sensor : plugin->SensorList())
            new QTreeWidgetItem(root, QStringList{FromUtf8(sensor.Name)});
    }
    QStringList visuals;
    const nv::TVISPlugInList& visual = session_->VisPlugins();
    for (int i = 0; i < visual.Count(); ++i) visuals << FromUtf8(visual.Items(i).Name());
    // The sort ignores case, so "alpha" lands before "Beta".
    std::sort(visuals.begin(), visuals.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Keeps currentTextChanged from reaching VisualChosen while the list is emptied and refilled;
    // lvVisual keeps its rows until a name is chosen.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(visuals);
    FillRows(lvForm, session_->FormEditorSupport(), false);
}

void TParameterDetailsWindow::FillRows(QTreeWidget* list, const nv::TEditorSupportEntries& entries, bool visual) {
    // Sorting is turned off while rows are inserted so each insert is not placed by the sort. It
    // is turned back on afterwards and the list is sorted by name once.
    list->setSortingEnabled(false);
    list->clear();
    for (const nv::TVisPlugEditorSupport& entry : entries.Items()) {
        auto* row = new QTreeWidgetItem(
            list, QStringList{FromUtf8(entry.Name), entry.Required ? QStringLiteral("True") : QStringLiteral("False"),
                              FromUtf8(entry.Description), FromUtf8(entry.DefaultValue),
                              ValueTypeText(entry.EditorKind, visual), FromUtf8(entry.EditorData)});
        // Required, default, value type and range are centred; name and description keep the
        // default alignment.
        for (int column : {1, 3, 4, 5}) row->setTextAlignment(column, Qt::AlignCenter);
    }
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
}

void TParameterDetailsWindow::VisualChosen(const QString& name) {
    if (!session_) return;
    const nv::TVisEditorSupportList& support = session_->VisEditorSupport();
    const int index = support.IndexOfPlugin(name.toStdString());
    // A name with no support entry, or an empty name, leaves lvVisual as it was.
    if (index < 0) return;
    FillRows(lvVisual, support.Items(index), true);
}

void TParameterDetailsWindow::TreeNodeChosen(const QString& pluginName, const QString& sensorName) {
    if (!session_) return;
    const nv::TGenEditorSupportList& support = session_->GenEditorSupport();
    for (int i = 0; i < support.Count(); ++i) {
        const nv::TGenPlugEditorsupportList& plugin = support.Items(i);
        // Only the first entry with a matching plug-in name is searched. If its sensors do not
        // match, the function returns without trying later entries, and lvGeneral keeps its old
        // rows.
        if (plugin.PluginName != pluginName.toStdString()) continue;
        for (int s = 0; s < plugin.SensorCount(); ++s) {
            if (plugin.Sensor(s).SensorName != sensorName.toStdString()) continue;
            FillRows(lvGeneral, plugin.Sensor(s), false);
            return;
        }
        return;
    }
}

}  // namespace nvui
