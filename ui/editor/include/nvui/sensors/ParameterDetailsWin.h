// `TParameterDetailsWindow`, "PlugIn Parameter Information": the parameter
// descriptions the plug-ins and the form declare, for reference.
#pragma once

#include <QString>

#include "nvui/toolwindow/ToolWindow.h"

class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace nv {
class TEditorSession;
class TEditorSupportEntries;
}  // namespace nv

namespace nvui {

class TParameterDetailsWindow : public TToolWindow {
    Q_OBJECT
public:
    explicit TParameterDetailsWindow(QWidget* parent = nullptr);

    // The session whose plug-ins and editor-support lists are shown (not
    // owned; null while there is none).
    void SetSession(nv::TEditorSession* session) { session_ = session; }
    // The tree, the visual plug-in list and the form's parameters, once:
    // at the first showing.
    void Fill();
    bool Filled() const { return filled_; }
    // The ValueType text of an editor kind as the plug-in declared it;
    // "Editor" (7) only for visual plug-ins.
    static QString ValueTypeText(unsigned editorKind, bool visual);

    // A visual plug-in chosen by name; a sensor node of the tree chosen.
    void VisualChosen(const QString& name);
    void TreeNodeChosen(const QString& pluginName, const QString& sensorName);

    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* lvGeneral = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTreeWidget* lvVisual = nullptr;
    QTreeWidget* lvForm = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void FillRows(QTreeWidget* list, const nv::TEditorSupportEntries& entries, bool visual);

    nv::TEditorSession* session_ = nullptr;
    bool filled_ = false;
};

}  // namespace nvui
