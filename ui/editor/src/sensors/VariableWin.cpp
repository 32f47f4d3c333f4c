/*
 * Sensor listing tool window with one row per variable-manager item, showing name, ID, value,
 * update text and parameters. On every show, RefreshAll rebuilds all rows. rows_ maps each key to
 * its rows in insertion order, so the change notifications can update the first row for a key,
 * append a row for an unknown key, or delete the last row when a sensor is removed. Notifications
 * arriving while the window is hidden are dropped, and the rebuild on the next show catches up. A
 * double-click shows the name of the manager item at the row's position.
 */
#include "nvui/sensors/VariableWin.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <nvdoc/Conversions.h>
#include <nvdoc/Nodes.h>
#include <nvinspector/ItemList.hpp>
#include <nvpolling/NV2VariableManager.h>

#include "nvqthost/MessageBoxes.h"

namespace nvui {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A sensor of a plug-in that is not installed has no value: its row says why.
QString NotInstalled() { return QString::fromLatin1(nv::kNotInstalledText); }

}  // namespace

TVariableWin::TVariableWin(QWidget* parent)
    : TToolWindow(QStringLiteral("VariableWin"), QStringLiteral("Sensor Listing"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::VarWin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Sensors"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderLabels({QStringLiteral("Sensor"), QStringLiteral("ID"), QStringLiteral("Value"),
                                QStringLiteral("Update"), QStringLiteral("Parameters")});
    ListView1->setColumnWidth(ColSensor, 125);
    ListView1->setColumnWidth(ColValue, 60);
    ListView1->setColumnWidth(ColUpdate, 60);
    ListView1->setColumnWidth(ColParameters, 120);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { RowDoubleClicked(ListView1->indexOfTopLevelItem(item)); });
    layout->addWidget(ListView1, 1);
    addAlphaTrackBar(layout);
    move(50, 50);
    resize(460, 220);
}

// Numbers go through FormatFloatGeneral and text is shown verbatim; any other result kind shows an
// empty cell.
QString TVariableWin::ValueText(const nv::TResult& result) {
    switch (result.Kind) {
    case nv::rkNumber: return FromUtf8(nv::FormatFloatGeneral(result.NumValue));
    case nv::rkText: return FromUtf8(result.StrValue);
    default: return QString();
    }
}

void TVariableWin::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Notifications are ignored while hidden, so a full rebuild on show brings the list up to
    // date.
    RefreshAll();
}

void TVariableWin::ClearRows() {
    rows_.clear();
    ListView1->clear();
}

void TVariableWin::RefreshAll() {
    if (!manager_) return;
    // Repaints are held off while the list is rebuilt, and all rows are added in one batch.
    ListView1->setUpdatesEnabled(false);
    ClearRows();
    QList<QTreeWidgetItem*> items;
    items.reserve(manager_->Count());
    for (int i = 0; i < manager_->Count(); ++i) {
        const nv::TVarItem& item = manager_->Items(i);
        auto* row = new QTreeWidgetItem(QStringList{FromUtf8(item.Name()), FromUtf8(item.ExportId()),
                                                    item.PlugInMissing() ? NotInstalled() : ValueText(item.Result()),
                                                    FromUtf8(item.GetUpdateText()), FromUtf8(item.Params())});
        // Rows are keyed by item name, and duplicate names keep every row in insertion order.
        rows_[item.Name()].push_back(row);
        items << row;
    }
    ListView1->addTopLevelItems(items);
    ListView1->setUpdatesEnabled(true);
}

QTreeWidgetItem* TVariableWin::FirstRow(const std::string& key) const {
    const auto found = rows_.find(key);
    // Returns null for an unknown key, and for a key whose row list is empty.
    return found == rows_.end() || found->second.empty() ? nullptr : found->second.front();
}

void TVariableWin::AppendRow(const std::string& key, const QStringList& cells) {
    auto* row = new QTreeWidgetItem(cells);
    ListView1->addTopLevelItem(row);
    rows_[key].push_back(row);
}

QStringList TVariableWin::CellsOf(nv::TEdSensorNode& node, const std::string& parameters) const {
    // The update text as the variable manager shows it, as in a rebuilt list.
    QString update = FromUtf8(node.FUpdate);
    if (manager_)
        if (const nv::TVarItem* item = manager_->Find(node.FVariableKey)) update = FromUtf8(item->GetUpdateText());
    return {FromUtf8(node.FVariableKey), FromUtf8(node.FID), ValueOf(node), update, FromUtf8(parameters)};
}

QString TVariableWin::ValueOf(const nv::TEdSensorNode& node) {
    return nv::IsPlugInMissing(node) ? NotInstalled() : ValueText(node.Result());
}

// Only acts while visible. A removal deletes the newest row for the key; a change updates the
// first row's value, or appends a full row when the key has none.
void TVariableWin::SensorChanged(nv::TEdSensorNode& node, bool removed) {
    if (!isVisible()) return;
    if (removed) {
        const auto found = rows_.find(node.FVariableKey);
        if (found == rows_.end() || found->second.empty()) return;
        // For example, rows [A, B] lose B and keep the key, while [A] loses A and the key is
        // erased so FirstRow stops finding it.
        QTreeWidgetItem* row = found->second.back();
        found->second.pop_back();
        if (found->second.empty()) rows_.erase(found);
        // Deleting the item also takes it out of ListView1.
        delete row;
        return;
    }
    if (QTreeWidgetItem* row = FirstRow(node.FVariableKey)) {
        row->setText(ColValue, ValueOf(node));
        return;
    }
    AppendRow(node.FVariableKey, CellsOf(node, node.GetParameterString()));
}

void TVariableWin::SensorParametersChanged(nv::TEdSensorNode& node, const std::string& parameters) {
    if (!isVisible()) return;
    // Parameters and ID are updated on the first row for the key only; other rows with the same
    // key keep their old text.
    if (QTreeWidgetItem* row = FirstRow(node.FVariableKey)) {
        row->setText(ColParameters, FromUtf8(parameters));
        row->setText(ColID, FromUtf8(node.FID));
        return;
    }
    AppendRow(node.FVariableKey, CellsOf(node, parameters));
}

void TVariableWin::RowDoubleClicked(int row) {
    // A row index of -1, or one beyond the manager's count, is ignored.
    if (!manager_ || row < 0 || row >= manager_->Count()) return;
    ShowMessage(MsgKind::Plain, manager_->Items(row).Name(), MsgButtons::Ok);
}

}  // namespace nvui
