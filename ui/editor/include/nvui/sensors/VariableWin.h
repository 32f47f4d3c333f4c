// `TVariableWin`, the "Sensor Listing": every sensor of the open document
// with its latest value, kept current by the sensor nodes while the window
// is visible and rebuilt from the variable manager whenever it is shown.
#pragma once

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

#include <nvdoc/Services.h>

#include "nvui/toolwindow/ToolWindow.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace nv {
class TEdSensorNode;
class TVarMgr;
struct TResult;
}  // namespace nv

namespace nvui {

class TVariableWin : public TToolWindow, public nv::ISensorListing {
    Q_OBJECT
public:
    explicit TVariableWin(QWidget* parent = nullptr);

    // The variable manager whose items the rows show (not owned; null while
    // there is none).
    void SetVariableManager(nv::TVarMgr* manager) { manager_ = manager; }

    // ---- what the sensor nodes call
    // Rebuilds every row from the variable manager's items, in their order.
    void RefreshAll() override;
    // While visible: a removed sensor loses the last row of its key; else the
    // first row of its key gets the node's value, or a row is added for it.
    void SensorChanged(nv::TEdSensorNode& node, bool removed) override;
    // While visible: the first row of its key gets the parameters and the
    // node's id, or a row is added for it.
    void SensorParametersChanged(nv::TEdSensorNode& node, const std::string& parameters) override;
    bool IsVisible() const override { return isVisible(); }

    // The Value cell's text of a result: a number in the general float
    // format, a text as it is, nothing otherwise.
    static QString ValueText(const nv::TResult& result);
    // The Value cell of a sensor: "(not installed)" when its general
    // plug-in is not installed (it polls nothing), else its latest result.
    static QString ValueOf(const nv::TEdSensorNode& node);
    // A double-click on a row: the key of the variable manager's item at the
    // same position, in a message box.
    void RowDoubleClicked(int row);

    QTreeWidget* ListView1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum Column { ColSensor, ColID, ColValue, ColUpdate, ColParameters };
    QTreeWidgetItem* FirstRow(const std::string& key) const;
    void AppendRow(const std::string& key, const QStringList& cells);
    QStringList CellsOf(nv::TEdSensorNode& node, const std::string& parameters) const;
    void ClearRows();

    nv::TVarMgr* manager_ = nullptr;
    // The rows of each key in list order: sensor results arrive for every
    // sensor every second, and must not search the whole list each time.
    std::unordered_map<std::string, std::vector<QTreeWidgetItem*>> rows_;
};

}  // namespace nvui
