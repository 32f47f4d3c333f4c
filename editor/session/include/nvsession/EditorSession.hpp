// `TEditorSession`: the editor's engine without a user interface. It owns
// every long-lived object in start-up order (options, desktop picture,
// plug-in lists, editor-support lists, selection, clipboard, recent list,
// form-panel registry, variable manager) and the open document, and builds
// the document context from them. The editor's main window drives it and
// shows its panels; command-line tools and tests run it headless.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nvdesigner/DesktopImage.hpp>
#include <nvdesigner/ObjectClipboard.hpp>
#include <nvdesigner/Select.hpp>
#include <nvdoc/Tree.h>
#include <nvinspector/EditorSupportLists.hpp>
#include <nvoptions/RecentList.hpp>
#include <nvpanels/FormMgr.hpp>
#include <nvplugins/HostMainForm.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2NMLXPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvpolling/NV2VariableManager.h>

#include "nvsession/Adapters.hpp"
#include "nvsession/Listeners.hpp"
#include "nvsession/MissingPlugIns.hpp"

namespace nv {

// What the session takes from its host. The four marked required must be
// given and outlive the session; the others may be null.
struct TSessionServices {
    IMessageBoxes* Messages = nullptr;     // required: the editor's message boxes
    IClock* Clock = nullptr;               // required: the system clock, or a manual one
    ITimerFactory* Timers = nullptr;       // required: Qt timers, or manual ones
    IDesktopServices* Desktop = nullptr;   // required: monitors and picture decoding
    TOptions* Options = nullptr;           // null: the process-wide options
    IPanelViewFactory* Views = nullptr;    // null: panels without views
    HWND PlugInParentWindow = 0;           // handed to general and NMLX plug-ins
};

class TEditorSession {
public:
    // Creates the engine objects in start-up order, with empty plug-in lists
    // and an empty untitled document. EPanelError when a required service
    // is missing.
    explicit TEditorSession(const TSessionServices& services);
    // Releases the document (every panel, plug-in instance and sensor item),
    // then unloads the plug-ins.
    ~TEditorSession();
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

    // ---- start-up steps, in the editor's order
    // The options from the registry (and the plug-in manager's path).
    void LoadOptions();
    // The desktop picture's grid from the options; rebuilds the picture.
    void ApplyDesktopOptions();
    // Each loads the plug-ins of its registry list and builds its
    // editor-support list from what loaded. A plug-in that fails ends its
    // list's loading and the error propagates; what loaded before it stays.
    void LoadVisualPlugIns(const TProgressCallback& progress = {});
    void LoadGeneralPlugIns(const TProgressCallback& progress = {});
    void LoadNMLXPlugIns(const TProgressCallback& progress = {});
    // The three above in that order, each whatever the others did; the first
    // failure is raised at the end.
    void LoadPlugIns(const TProgressCallback& progress = {});
    void LoadRecentList();
    // "DVGeneral.xml", "DVVisual.xml", "DVForm.xml" beside the program in
    // programFolder, each the user's copy when there is one (BesideProgram);
    // answers the reports of files that could not be read.
    std::vector<std::string> LoadDefaultValueFiles(const std::filesystem::path& programFolder);

    // ---- the document
    TedNV2Tree& Tree() const { return *tree_; }
    // Replaces the document by an empty untitled one (no question asked) and
    // selects its root.
    void NewDocument();
    // Reads the file into a fresh tree; only when that succeeded the old
    // document is replaced and then released. Visuals whose plug-in is not
    // installed show as placeholders (see MissingPlugIns). False (nothing
    // changed) when the file does not exist; a file that cannot be read or
    // shown raises and leaves the open document as it was.
    bool OpenDocument(const std::filesystem::path& file);
    // Appends the forms of another file's display to the open document, all
    // or nothing. False with an error box when the file has no NML root or no
    // display; raises when it cannot be read.
    bool ImportDocument(const std::filesystem::path& file);
    // A layout given as text (a recovered autosave) replaces the document,
    // all or nothing as OpenDocument, under the name file (empty: untitled).
    // The new document counts as modified: it is not what file holds.
    void OpenText(const std::string& text, const std::string& file);
    // Reads the current file again into a fresh tree that replaces the
    // document (a new history, the root selected); the current file and the
    // recent list stay. False when there is no current file or it does not
    // exist; a file that does not read raises and changes nothing.
    bool ReloadDocument();
    // Writes the document atomically and then marks it unmodified and makes
    // the file the current one. On failure EFileError is raised, the old file
    // is untouched and the document stays modified.
    void SaveDocument(const std::filesystem::path& file);
    // The plug-ins the open document names that are not installed (its
    // visuals of such plug-ins show as placeholders, its sensors of such
    // plug-ins poll nothing), for the question after an open.
    std::vector<TMissingPlugIn> MissingPlugIns() const;
    // The name a chosen file is saved under: ".nml" appended unless the name
    // already ends in it (ignoring case).
    static std::string WithNmlExtension(const std::string& file);

    const std::string& CurrentFile() const { return currentFile_; }
    // The old current file enters the recent list (which is saved), the menu
    // is rebuilt, then the name is taken.
    void SetCurrentFile(const std::string& file);
    // "Vorlett Ed :: " and "Untitled", the full name or the file name.
    std::string Caption() const;

    // Told with the new flag whenever the document's modified flag changes,
    // and once after every replacement of the document.
    void SetOnModifiedChange(std::function<void(bool)> handler);
    // Told after the desktop picture was rebuilt (the form panels have been
    // told already). Use this instead of the picture's own event.
    void SetOnDesktopPictureChanged(std::function<void()> handler) { onDesktopChanged_ = std::move(handler); }
    // Told after the document was replaced (New, Open) and after it was saved.
    void SetOnDocumentReplaced(std::function<void()> handler) { onReplaced_ = std::move(handler); }
    void SetOnDocumentSaved(std::function<void()> handler) { onSaved_ = std::move(handler); }
    // Told once with a line naming a sensor that stopped polling because its
    // plug-in failed: "Sensor CPU Info.Percent Usage stopped: ...".
    void SetOnSensorStopped(std::function<void(const std::string&)> handler) { onSensorStopped_ = std::move(handler); }
    // Further listeners beside the handlers above, each told after them:
    // the modified flag; the document replaced; the document saved (told
    // once the flag is clear and the file is the current one); the current
    // file's name changed. RemoveListener takes any of them back.
    TListenerId AddModifiedListener(std::function<void(bool)> handler);
    TListenerId AddReplacedListener(std::function<void()> handler);
    TListenerId AddSavedListener(std::function<void()> handler);
    TListenerId AddCurrentFileListener(std::function<void()> handler);
    void RemoveListener(TListenerId id);

    // ---- the design surface
    // The backdrop control's position in the design area.
    void SetBackdropOrigin(int32_t left, int32_t top);
    // Backdrop, forms and visual objects as one picture.
    TPixelBuffer RenderDesignSurface();
    // The views of panels created from now on.
    void SetPanelViews(IPanelViewFactory* views) { formManager_->Environment().Views = views; }
    // Windows that exist only after the engine: they receive the document's
    // notifications from then on.
    void SetSensorListing(ISensorListing* listing) { sensorListing_.Target = listing; }
    void SetTutorialNotifier(ITutorialNotifier* tutorial) { tutorial_.Target = tutorial; }

    // ---- shut-down
    // Unloads every plug-in of the three lists (the open document's plug-in
    // instances keep their own objects). The first failure is raised after
    // all lists were emptied.
    void UnloadPlugIns();

    // ---- the engine objects
    TOptions& Options() const { return options_; }
    const std::string& PlugInManagerPath() const { return plugInManagerPath_; }
    IMessageBoxes& Messages() const { return messages_; }
    TDesktopImage& DesktopImage() const { return *desktopImage_; }
    TDesktopBackdrop& Backdrop() { return backdrop_; }
    TedFormMgr& FormManager() const { return *formManager_; }
    TVarMgr& VarMgr() const { return *varMgr_; }
    TVISPlugInList& VisPlugins() const { return *visPlugins_; }
    TGenPlugInList& GenPlugins() const { return *genPlugins_; }
    TNMLXPlugInList& NMLXPlugins() const { return *nmlxPlugins_; }
    TVisEditorSupportList& VisEditorSupport() { return visEditorSupport_; }
    TGenEditorSupportList& GenEditorSupport() { return genEditorSupport_; }
    TFormEditorSupportList& FormEditorSupport() { return formEditorSupport_; }
    // Its select and deselect events mark the panels; the change event is
    // free for the user interface.
    TSelect& Selection() { return selection_; }
    TClipboard& Clipboard() { return clipboard_; }
    TRecentList& RecentList() { return recentList_; }
    TNV2MainForm& HostForm() { return hostForm_; }
    // The context every document of this session is built with.
    const TDocumentContext& Context() const { return context_; }

private:
    void InstallTree(std::unique_ptr<TedNV2Tree> tree);
    void SelectRoot();
    void DesktopPictureChanged();
    void SensorStopped(const std::string& key, const std::string& reason);

    IMessageBoxes& messages_;
    TOptions& options_;
    std::string plugInManagerPath_;
    TMessageSinkAdapter messageSink_;
    std::unique_ptr<TDesktopImage> desktopImage_;
    TDesktopBackdrop backdrop_;
    TNV2MainForm hostForm_;
    std::unique_ptr<TVISPlugInList> visPlugins_;
    std::unique_ptr<TGenPlugInList> genPlugins_;
    std::unique_ptr<TNMLXPlugInList> nmlxPlugins_;
    TVisEditorSupportList visEditorSupport_;
    TGenEditorSupportList genEditorSupport_;
    TFormEditorSupportList formEditorSupport_;
    TSelect selection_;
    TClipboard clipboard_;
    TRecentList recentList_;
    std::unique_ptr<TedFormMgr> formManager_;
    std::unique_ptr<TVarMgr> varMgr_;
    TVisPluginListAdapter visAdapter_;
    TGenPluginListAdapter genAdapter_;
    TVarMgrAdapter varAdapter_;
    TDocumentOptionsAdapter documentOptions_;
    TSensorListingForward sensorListing_;
    TTutorialForward tutorial_;
    TDocumentContext context_;
    std::unique_ptr<TedNV2Tree> tree_;
    std::string currentFile_;
    std::function<void(bool)> onModifiedChange_;
    std::function<void()> onDesktopChanged_;
    std::function<void()> onReplaced_;
    std::function<void()> onSaved_;
    std::function<void(const std::string&)> onSensorStopped_;
    TListenerId nextListener_ = 1;
    TListeners<bool> modifiedListeners_;
    TListeners<> replacedListeners_;
    TListeners<> savedListeners_;
    TListeners<> fileListeners_;
};

}  // namespace nv
