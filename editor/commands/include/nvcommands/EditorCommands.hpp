// `TEditorCommands`: the editing commands of the design surface over the
// session's document, selection, object clipboard and panels. Each user
// action is one step of the undo history. The windows call these functions
// from their menus, tool bars and keys; the user is reached only through the
// session's message boxes and the interfaces of CommandInterfaces.hpp.
//
// `origin` names the control a command came from (a component path such as
// "veMain.actionDelete"); the tutorial runner is told it while it waits.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nvinspector/ItemList.hpp>
#include <nvoptions/SystemClipboard.hpp>
#include <nvsession/EditorSession.hpp>

#include "nvcommands/CommandInterfaces.hpp"
#include "nvcommands/DocumentEdit.hpp"

namespace nv {

enum class TQuickPlace { Bottom, Left, Right, Top, StretchHorizontally, StretchVertically };
enum class TNudge { Left, Right, Up, Down };

// One general plug-in of the "Add sensor" menus, its sensors sorted.
struct TSensorMenuEntry {
    std::string PluginName;
    std::vector<std::string> Sensors;
};

// An item a visual plug-in adds to its visual's pop-up menu.
struct TPluginMenuItem {
    int Index = 0;
    std::string Caption;
    std::string Hint;
};

class TEditorCommands {
public:
    // Wires itself to the selection's change event and the history to the
    // session; the session must outlive it.
    explicit TEditorCommands(TEditorSession& session);
    ~TEditorCommands();
    TEditorCommands(const TEditorCommands&) = delete;
    TEditorCommands& operator=(const TEditorCommands&) = delete;

    // ---- the windows (each may be null)
    void SetSelectionViews(ISelectionViews* views) { views_ = views; }
    void SetNotifier(ICommandNotifier* notifier) { notifier_ = notifier; }
    void SetAddSensorDialog(IAddSensorDialog* dialog) { addSensor_ = dialog; }
    void SetAddTemplateDialog(IAddTemplateDialog* dialog) { addTemplate_ = dialog; }
    // Copy puts the copied NML on it as text; Paste takes NML text from it
    // that another program (or another editor) put there.
    void SetSystemClipboard(ISystemClipboard* clipboard) { systemClipboard_ = clipboard; }
    // Debug mode: the selection-changed handler announces its two builds.
    void SetDebugMode(bool debug) { debug_ = debug; }

    TEditorSession& Session() const { return session_; }
    TEditHistory& History() { return history_; }
    TOIItemList& ItemList() { return itemList_; }
    TOIContentList& ContentList() { return contentList_; }

    // ---- the selection
    // The selection's change event: item and content lists reloaded, the
    // snippet window and the inspector shown what is selected.
    void SelectionChanged();

    // ---- undo
    void Undo();
    void Redo();

    // ---- deleting, copying, pasting
    void Delete(const std::string& origin = std::string());
    // The form and visual pop-ups' "Delete", on the primary selected node.
    void DeleteFormFromPopup();
    void DeleteVisualFromPopup();
    void Copy(const std::string& origin = std::string());
    void Cut(const std::string& origin = std::string());
    void Paste(const std::string& origin = std::string());
    // Whether a paste onto the design surface would insert forms (visuals).
    bool ClipboardHoldsForms() const;
    bool ClipboardHoldsVisuals() const;

    // ---- moving and sizing
    // One pixel; a run of nudges of one selection is one undo step. A
    // waiting tutorial is not told (the origin is not reported).
    void Nudge(TNudge direction, const std::string& origin = std::string());
    void QuickPlace(TQuickPlace place);
    // Z-order of the primary selected form or visual among its siblings.
    void BringToFront();
    void SendToBack();
    void OptimizeFormSize();

    // ---- adding
    // A new form at the display's default place (200, 200), selected.
    TEdFormNode* AddForm(const std::string& origin = std::string());
    // A new form at a point of the desktop picture (the desktop pop-up).
    TEdFormNode* AddFormAt(int left, int top);
    // A visual of the plug-in of exactly that name on the primary selected
    // form, at its panel's last right-click point.
    TEdVisualNode* AddVisual(const std::string& pluginName);
    // A visual of a plug-in class on a form at a point (a drop).
    TEdVisualNode* AddVisualAt(TEdFormNode& form, const GUID& classId, int left, int top);
    // A text in the primary selected visual's content, selected alone.
    TEdTextNode* AddText();
    // "Add sensor" → plug-in → sensor: the add-sensor dialog for the primary
    // selected visual (without a dialog the sensor is added at once, polled
    // every second).
    void AddSensorFromMenu(const std::string& pluginName, const std::string& sensorName);
    // The add-sensor dialog's result: a new sensor in the visual's content,
    // selected alone.
    TEdSensorNode* AddSensor(TEdVisualNode& visual, const std::string& pluginName, const std::string& sensorName,
                             bool dedicated, const std::string& update);
    // Opens the add-sensor dialog (the debug menu's call: the first general
    // plug-in and no visual).
    void ExecuteAddSensor(const GUID& classId, TEdVisualNode* visual, const std::string& sensorName,
                          const std::string& pluginName);
    // Opens the add-sensor dialog for parameters (nothing without a dialog).
    void ExecuteAddSensorToParameters(const GUID& classId, const std::vector<TEdParameterNode*>& parameters);
    // "Add To Template ..." for the primary selected node, or for a given one.
    void AddToTemplate();
    void AddToTemplate(TEdRawNode& node);
    // Appends the forms of another layout's display (File, Import).
    bool ImportDocument(const std::filesystem::path& file);

    // ---- replacing and the plug-ins' own items
    TEdVisualNode* ReplaceWith(const std::string& pluginName);
    // The items the primary selected visual's plug-in offers (asked afresh).
    std::vector<TPluginMenuItem> PluginMenuItems();
    void RunPluginMenuItem(int index);

    // ---- repairing a layout whose plug-ins are not all installed
    // (the session's MissingPlugIns lists them); each is one undo step.
    // Every visual of the missing visual plug-in `missing` becomes a visual
    // of the installed plug-in `installed` at the same place in the
    // document: each parameter the new plug-in has takes the value (or the
    // sensor) of the old parameter of the same name, which keeps place and
    // size; the texts and sensors are kept. Answers how many were replaced,
    // 0 when `installed` is not an installed visual plug-in.
    int ReplaceMissingVisualPlugIn(const std::string& missing, const std::string& installed);
    // Every sensor of the missing general plug-in `missing` becomes the
    // sensor `sensor` of the installed plug-in `installed`, at the same
    // place, with the same update, dedicated flag and identifier and the
    // values of the parameters of the same name. Answers how many were
    // replaced, 0 when there is no such installed plug-in and sensor.
    int ReplaceMissingGeneralPlugIn(const std::string& missing, const std::string& installed,
                                    const std::string& sensor);

    // ---- menus
    std::vector<std::string> VisualPluginNames() const;
    std::vector<TSensorMenuEntry> SensorMenu() const;

    // ---- grid switches (each saves the options)
    void SetDesktopShowGrid(bool show);
    void SetDesktopSnapToGrid(bool snap);
    void SetDesktopShowDots(bool dots);
    void SetFormShowGrid(bool show);
    void SetFormSnapToGrid(bool snap);
    void SetFormShowDots(bool dots);
    void ReloadDesktop();

    // Tells a waiting tutorial that the control at that component path has
    // done its work (the windows' own reporting controls call it too).
    void Notify(const std::string& origin);

private:
    // The selected nodes onto the object clipboard (and the system's);
    // false, with the message, when they are of different kinds.
    bool CopySelection();
    void DeleteNodes(const std::vector<TEdRawNode*>& nodes, TDocumentEdit& edit);
    void PasteNML(const std::string& text, TNodeType kind);
    bool TakeSystemClipboard();
    void SaveOptions();

    TEditorSession& session_;
    TEditHistory history_;
    TOIItemList itemList_;
    TOIContentList contentList_;
    ISelectionViews* views_ = nullptr;
    ICommandNotifier* notifier_ = nullptr;
    IAddSensorDialog* addSensor_ = nullptr;
    IAddTemplateDialog* addTemplate_ = nullptr;
    ISystemClipboard* systemClipboard_ = nullptr;
    // What Copy last put on the system clipboard: text that differs came
    // from elsewhere.
    std::string lastSystemText_;
    bool debug_ = false;
};

}  // namespace nv
