/*
 * Gathers the editor's commands around one session. The constructor builds the undo history and
 * the inspector's item list from the session's editor support lists, and hooks the selection so
 * each change rebuilds the item and content lists and the views; the destructor unhooks it. Notify
 * passes a command's origin to a waiting notifier. The menu helpers list visual plug-in names, and
 * each generic plug-in with its sensors, sorted alphabetically ignoring case. Each grid switch
 * sets its option, updates the desktop image or repaints the form panels where the setting shows,
 * and saves the options at once.
 */
#include "nvcommands/EditorCommands.hpp"

#include <algorithm>

#include <nvdoc/Conversions.h>
#include <nvoptions/Options.hpp>

namespace nv {

namespace {

// Menus list names alphabetically, whatever their case.
bool AlphabeticallyBefore(const std::string& a, const std::string& b) {
    const std::string ua = UpperCaseAscii(a), ub = UpperCaseAscii(b);
    // Names that differ only in case fall back to a plain compare. For example, "ABC" and "abc"
    // are equal in upper case, so "ABC" sorts first, which keeps the order strict.
    return ua != ub ? ua < ub : a < b;
}

}  // namespace

TEditorCommands::TEditorCommands(TEditorSession& session)
    : session_(session),
      history_(session),
      itemList_(session.VisEditorSupport(), session.GenEditorSupport(), session.FormEditorSupport(),
                &session.Messages()) {
    // The callback ignores the node list it is given and reads the selection itself.
    session_.Selection().SetOnChange([this](const std::vector<TEdRawNode*>*) { SelectionChanged(); });
}

// The hook is cleared so the selection never calls into a destroyed object.
TEditorCommands::~TEditorCommands() { session_.Selection().SetOnChange({}); }

void TEditorCommands::Notify(const std::string& origin) {
    // Without a notifier, or when it is not waiting, the origin is dropped.
    if (notifier_ && notifier_->IsWaiting()) notifier_->NotifyControl(origin);
}

// ---------------------------------------------------------------- selection

void TEditorCommands::SelectionChanged() {
    TSelect& selection = session_.Selection();
    itemList_.Clear();
    contentList_.Clear();
    // Only a single node gets its own view and content list. With none or several selected, the
    // item list merges the rows of all the selected nodes.
    if (selection.Count() == 1 && selection.Primary()) {
        TEdRawNode* node = selection.Primary();
        if (views_) views_->ShowNode(*node);
        if (views_) views_->SetContentEnabled(true);
        itemList_.LoadNode(node);
        contentList_.Load(node);
    } else {
        if (views_) {
            views_->ShowUnavailable();
            views_->SetContentEnabled(false);
        }
        itemList_.LoadNodes(selection.Nodes());
    }
    // The debug messages bracket the grid build so its progress shows in the message log.
    if (debug_) session_.Messages().Message("BUILDFromOIIL");
    // The views are built last, after both lists are loaded, because they display those lists.
    if (views_) views_->BuildGrid();
    if (debug_) session_.Messages().Message("BuildFromOIContent");
    if (views_) views_->BuildContent();
}

// ---------------------------------------------------------------- undo

void TEditorCommands::Undo() { history_.Undo(); }

void TEditorCommands::Redo() { history_.Redo(); }

// ---------------------------------------------------------------- menus

std::vector<std::string> TEditorCommands::VisualPluginNames() const {
    std::vector<std::string> names;
    TVISPlugInList& list = session_.VisPlugins();
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i).Name());
    std::sort(names.begin(), names.end(), AlphabeticallyBefore);
    return names;
}

std::vector<TSensorMenuEntry> TEditorCommands::SensorMenu() const {
    std::vector<TSensorMenuEntry> menu;
    TGenPlugInList& list = session_.GenPlugins();
    for (int i = 0; i < list.Count(); ++i) {
        TGenPlugIn* plugin = list.Entry(i);
        // Null plug-in entries are skipped.
        if (!plugin) continue;
        TSensorMenuEntry entry{plugin->Name(), {}};
        for (int s = 0; s < plugin->SensorList().Count(); ++s) entry.Sensors.push_back(plugin->SensorList().Get(s).Name);
        std::sort(entry.Sensors.begin(), entry.Sensors.end(), AlphabeticallyBefore);
        menu.push_back(std::move(entry));
    }
    // Plug-ins are sorted by name, and each plug-in's sensors were already sorted within its
    // entry.
    std::sort(menu.begin(), menu.end(),
              [](const TSensorMenuEntry& a, const TSensorMenuEntry& b) { return AlphabeticallyBefore(a.PluginName, b.PluginName); });
    return menu;
}

// ---------------------------------------------------------------- grid switches

void TEditorCommands::SaveOptions() { nv::SaveOptions(session_.Options()); }

void TEditorCommands::SetDesktopShowGrid(bool show) {
    session_.Options().Visual.ShowGrid = show;
    session_.DesktopImage().SetShowGrid(show);
    // Each switch saves the options immediately, so a setting survives even if the editor is not
    // closed normally.
    SaveOptions();
}

void TEditorCommands::SetDesktopSnapToGrid(bool snap) {
    session_.Options().Visual.SnapToGrid = snap;
    // Snapping changes nothing on screen, so nothing is repainted.
    SaveOptions();
}

void TEditorCommands::SetDesktopShowDots(bool dots) {
    session_.Options().Visual.ShowDot = dots;
    session_.DesktopImage().SetShowDot(dots);
    SaveOptions();
}

void TEditorCommands::SetFormShowGrid(bool show) {
    session_.Options().Visual.FormPanelOptions.ShowGrid = show;
    session_.FormManager().RepaintAll();
    SaveOptions();
}

void TEditorCommands::SetFormSnapToGrid(bool snap) {
    session_.Options().Visual.FormPanelOptions.SnapToGrid = snap;
    SaveOptions();
}

void TEditorCommands::SetFormShowDots(bool dots) {
    session_.Options().Visual.FormPanelOptions.ShowDot = dots;
    session_.FormManager().RepaintAll();
    SaveOptions();
}

void TEditorCommands::ReloadDesktop() {
    // The image is fitted to the desktop before its picture is built, so the picture uses the new
    // size.
    session_.DesktopImage().FitToDesktop();
    session_.DesktopImage().BuildPicture();
}

}  // namespace nv
