/*
 * Fills the snippet editor and the inspector from the current selection. ShowNode and
 * ShowUnavailable follow the same steps as the snippet window's methods of the same names, working
 * on its widgets from outside. BuildGrid lists the commands' property items as name/value rows,
 * and BuildContent lists the content nodes by caption. Both builders clear their widget first, so
 * each call rebuilds it from scratch.
 */
#include "nvui/mainwindow/SelectionViews.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTableWidget>
#include <QTreeWidget>

#include "nvui/Inspector.h"
#include "nvui/SnipWin.h"

namespace nvui {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// How a content entry is listed: its own name where it has one.
QString ContentCaption(const nv::TEdRawNode& node) {
    // Forms, visuals and sensors are listed by their form, plugin or sensor name, and every other
    // type falls back to FName. The static casts rely on NodeType matching the node's real class.
    switch (node.NodeType()) {
    case nv::ntForm:
        return Text(static_cast<const nv::TEdFormNode&>(node).FFormName);
    case nv::ntVisual:
        return Text(static_cast<const nv::TEdVisualNode&>(node).FPluginName);
    case nv::ntSensor:
        return Text(static_cast<const nv::TEdSensorNode&>(node).FSensorName);
    default:
        return Text(node.FName);
    }
}

}  // namespace

void TSelectionViews::ShowNode(nv::TEdRawNode& node) {
    QsciScintilla* editor = snippet_.Editor;
    // Editing the text comes with the snippet window's Apply; until then it
    // shows the node.
    editor->setReadOnly(false);
    // Scintilla refuses text changes while read-only, so the flag is lifted just for setText.
    editor->setText(Text(node.GetXML()));
    editor->setReadOnly(true);
    editor->setEnabled(true);
    snippet_.tbUp->setEnabled(node.Parent() != nullptr);
}

void TSelectionViews::ShowUnavailable() {
    QsciScintilla* editor = snippet_.Editor;
    editor->setReadOnly(false);
    editor->setText(Text(kSnippetUnavailableText));
    editor->setReadOnly(true);
    editor->setEnabled(false);
    snippet_.ChangesBar->hide();
    snippet_.tbUp->setEnabled(false);
}

void TSelectionViews::SetContentEnabled(bool enabled) { inspector_.contentLV->setEnabled(enabled); }

void TSelectionViews::BuildGrid() {
    QTableWidget* grid = inspector_.listProps;
    const std::vector<nv::TOIItem>& items = commands_.ItemList().Items();
    // clearContents deletes the old items but keeps the headers, and setRowCount then sizes the
    // table to the new list, so no stale rows remain.
    grid->clearContents();
    grid->setRowCount(int(items.size()));
    for (int row = 0; row < int(items.size()); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(Text(items[size_t(row)].Name)));
        grid->setItem(row, 1, new QTableWidgetItem(Text(items[size_t(row)].Value)));
    }
    // An empty item list leaves the grid disabled.
    grid->setEnabled(!items.empty());
}

void TSelectionViews::BuildContent() {
    QTreeWidget* list = inspector_.contentLV;
    list->clear();
    // Null entries are skipped, and each node becomes one single-column top-level row.
    for (const nv::TEdRawNode* node : commands_.ContentList().Nodes())
        if (node) list->addTopLevelItem(new QTreeWidgetItem(QStringList{ContentCaption(*node)}));
}

}  // namespace nvui
