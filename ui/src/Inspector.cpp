/*
 * Builds the Object Inspector tool window. It holds a toolbar with Up, Add, Delete, Move Up and
 * Move Down buttons, a Properties tab with a two-column name/value grid, and a Content tab listing
 * entries. A context menu for content entries and an alpha track bar complete it. The grid, the
 * toolbar and the move buttons start disabled, with a placeholder row. BuildGrid and BuildContent
 * later refill the grid and list from commands_, and SetContentEnabled toggles the list.
 */
#include "nvui/Inspector.h"

#include <nvcommands/EditorCommands.hpp>

#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nvui {
namespace {

// Each button is owned by the bar and named so it can be found by object name.
QToolButton* addToolButton(QToolBar* bar, const QString& name, const QString& text) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    bar->addWidget(button);
    return button;
}

}  // namespace

TveInspector::TveInspector(QWidget* parent)
    : TToolWindow(QStringLiteral("veInspector"), QStringLiteral("Object Inspector"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::OI);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = addToolButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral("Up"));
    ToolButton3 = addToolButton(ToolBar1, QStringLiteral("ToolButton3"), QStringLiteral("Add"));
    adddropdownmenu = new QMenu(ToolButton3);
    adddropdownmenu->setObjectName(QStringLiteral("adddropdownmenu"));
    ToolButton3->setMenu(adddropdownmenu);
    // With MenuButtonPopup, clicking the button and opening its drop-down menu from the arrow are
    // separate actions.
    ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton4 = addToolButton(ToolBar1, QStringLiteral("ToolButton4"), QStringLiteral("Delete"));
    ToolBar1->addSeparator();
    ToolButton6 = addToolButton(ToolBar1, QStringLiteral("ToolButton6"), QStringLiteral("Move Up"));
    ToolButton7 = addToolButton(ToolBar1, QStringLiteral("ToolButton7"), QStringLiteral("Move Down"));
    ToolButton6->setEnabled(false);
    ToolButton7->setEnabled(false);
    layout->addWidget(ToolBar1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tabProps = new QWidget(PageControl1);
    tabProps->setObjectName(QStringLiteral("tabProps"));
    auto* propsLayout = new QVBoxLayout(tabProps);
    propsLayout->setContentsMargins(0, 0, 0, 0);
    // One placeholder row of dashes shows until BuildGrid replaces it.
    listProps = new QTableWidget(1, 2, tabProps);
    listProps->setObjectName(QStringLiteral("listProps"));
    listProps->horizontalHeader()->hide();
    listProps->verticalHeader()->hide();
    listProps->setColumnWidth(0, 90);
    listProps->setColumnWidth(1, 86);
    listProps->verticalHeader()->setDefaultSectionSize(18);
    listProps->setItem(0, 0, new QTableWidgetItem(QStringLiteral("-")));
    listProps->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-")));
    listProps->setEnabled(false);
    ToolBar1->setEnabled(false);
    propsLayout->addWidget(listProps);
    PageControl1->addTab(tabProps, QStringLiteral("Properties"));

    auto* tabContent = new QWidget(PageControl1);
    tabContent->setObjectName(QStringLiteral("tabContent"));
    auto* contentLayout = new QVBoxLayout(tabContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLV = new QTreeWidget(tabContent);
    contentLV->setObjectName(QStringLiteral("contentLV"));
    contentLV->setColumnCount(1);
    contentLV->setHeaderLabels({QStringLiteral("Item Name")});
    // One headerless column without expand decorations makes the tree behave as a flat list.
    // CustomContextMenu makes right-clicks emit customContextMenuRequested instead of showing a
    // default menu.
    contentLV->setHeaderHidden(true);
    contentLV->setRootIsDecorated(false);
    contentLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    contentLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contentLV->setContextMenuPolicy(Qt::CustomContextMenu);
    contentLayout->addWidget(contentLV);
    PageControl1->addTab(tabContent, QStringLiteral("Content"));
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1);

    ContentPopup = new QMenu(this);
    ContentPopup->setObjectName(QStringLiteral("ContentPopup"));
    // The "Replace With" submenu is created empty here.
    ReplaceWith1 = ContentPopup->addMenu(QStringLiteral("Replace With"));
    ReplaceWith1->setObjectName(QStringLiteral("ReplaceWith1"));
    ContentPopup->addSeparator();
    AddToTemplate1 = ContentPopup->addAction(QStringLiteral("Add To Template ..."));
    AddToTemplate1->setObjectName(QStringLiteral("AddToTemplate1"));
    ContentPopup->addSeparator();
    Delete1 = ContentPopup->addAction(QStringLiteral("Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));

    addAlphaTrackBar(layout);
    resize(200, 400);
}

namespace {

// How a content entry is listed: its own name where it has one.
QString ContentCaption(const nv::TEdRawNode& node) {
    // Forms are listed by form name, visuals by plug-in name and sensors by sensor name; any other
    // node uses its FName. Each static_cast relies on NodeType matching the node's concrete class.
    switch (node.NodeType()) {
    case nv::ntForm:
        return QString::fromStdString(static_cast<const nv::TEdFormNode&>(node).FFormName);
    case nv::ntVisual:
        return QString::fromStdString(static_cast<const nv::TEdVisualNode&>(node).FPluginName);
    case nv::ntSensor:
        return QString::fromStdString(static_cast<const nv::TEdSensorNode&>(node).FSensorName);
    default:
        return QString::fromStdString(node.FName);
    }
}

}  // namespace

void TveInspector::SetContentEnabled(bool enabled) { contentLV->setEnabled(enabled); }

void TveInspector::BuildGrid() {
    // clearContents deletes the old items but keeps the row count, so both paths set the count
    // explicitly.
    listProps->clearContents();
    if (!commands_) {
        listProps->setRowCount(0);
        return;
    }
    const std::vector<nv::TOIItem>& items = commands_->ItemList().Items();
    listProps->setRowCount(int(items.size()));
    // Row r shows item r's Name and Value; with no items the grid ends up empty and disabled.
    for (int row = 0; row < int(items.size()); ++row) {
        listProps->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(items[size_t(row)].Name)));
        listProps->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(items[size_t(row)].Value)));
    }
    listProps->setEnabled(!items.empty());
}

void TveInspector::BuildContent() {
    // The list is cleared first, so a missing commands_ leaves it empty; null nodes are skipped.
    contentLV->clear();
    if (!commands_) return;
    for (const nv::TEdRawNode* node : commands_->ContentList().Nodes())
        if (node) contentLV->addTopLevelItem(new QTreeWidgetItem(QStringList{ContentCaption(*node)}));
}

}  // namespace nvui
