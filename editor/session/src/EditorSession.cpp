/*
 * Builds and tears down the headless editor engine and carries out its document operations. The
 * constructor creates the services in member order, stops early through `Required` when a
 * mandatory service is null, fills the document context and installs an empty document last.
 * Opening, reading text and reloading all read into a fresh tree before `InstallTree` swaps it in.
 * `InstallTree` clears the selection, releases the old tree and then reports the replacement and
 * the modified flag. Plug-in loading and unloading run every list even after a failure, keep the
 * first exception and raise it at the end.
 */
#include "nvsession/EditorSession.hpp"

#include <exception>
#include <sstream>
#include <system_error>

#include <nvdoc/Reader.h>
#include <nvoptions/Color.hpp>
#include <nvoptions/Options.hpp>
#include <nvpanels/Composition.hpp>
#include <nvpanels/PanelErrors.hpp>
#include <nvpanels/PanelSelection.hpp>

namespace nv {

namespace {

template <typename T>
T& Required(T* service, const char* name) {
    // Used inside member initialisers, so a missing service ends construction before any object
    // depends on it.
    if (!service) throw EPanelError(std::string("The editor session needs ") + name);
    return *service;
}

// The last element child of `parent` whose name equals `name` ignoring case.
pugi::xml_node LastElementNamed(pugi::xml_node parent, const char* name) {
    // Each match overwrites `found`, so the last matching element wins; text, comment and other
    // non-element children are skipped.
    pugi::xml_node found;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && SameTextAscii(child.name(), name)) found = child;
    return found;
}

}  // namespace

// Initialisers run in declaration order: `messageSink_` needs `messages_`, `backdrop_` needs
// `desktopImage_`, and `varMgr_` needs `genPlugins_`. Null options fall back to the process-wide
// object.
TEditorSession::TEditorSession(const TSessionServices& services)
    : messages_(Required(services.Messages, "message boxes")),
      options_(services.Options ? *services.Options : nv::Options()),
      messageSink_(messages_),
      desktopImage_(std::make_unique<TDesktopImage>(Required(services.Desktop, "desktop services"))),
      backdrop_(*desktopImage_),
      visPlugins_(std::make_unique<TVISPlugInList>(&messageSink_)),
      genPlugins_(std::make_unique<TGenPlugInList>(services.PlugInParentWindow, &messageSink_)),
      nmlxPlugins_(std::make_unique<TNMLXPlugInList>(services.PlugInParentWindow, &messageSink_)),
      varMgr_(std::make_unique<TVarMgr>(Required(services.Timers, "a timer factory"), Required(services.Clock, "a clock"),
                                        genPlugins_.get())),
      visAdapter_(*visPlugins_),
      genAdapter_(*genPlugins_),
      varAdapter_(*varMgr_),
      documentOptions_(options_) {
    // The environment holds addresses of session members, so the form manager must not outlive the
    // session.
    TPanelEnvironment env;
    env.Options = &options_;
    env.Backdrop = &backdrop_;
    env.Selection = &selection_;
    env.VisEditorSupport = &visEditorSupport_;
    env.HostForm = &hostForm_;
    env.Views = services.Views;
    formManager_ = std::make_unique<TedFormMgr>(env);
    ConnectPanelsToSelection(selection_);
    desktopImage_->SetOnPictureChanged([this] { DesktopPictureChanged(); });
    // The recent-list length is taken from the options as they are now; `LoadOptions` applies it
    // again after the registry has been read.
    recentList_.SetMaximumLength(options_.Files.RecentLength);

    context_.FormManager = formManager_.get();
    context_.VisPlugins = &visAdapter_;
    context_.GenPlugins = &genAdapter_;
    context_.VarMgr = &varAdapter_;
    context_.GenEditorSupport = &genEditorSupport_;
    context_.FormEditorSupport = &formEditorSupport_;
    context_.SensorListing = &sensorListing_;
    context_.Selection = &selection_;
    context_.Tutorial = &tutorial_;
    context_.Desktop = &backdrop_;
    context_.Options = &documentOptions_;
    context_.Messages = &messages_;
    context_.NmlTextToColor = [](std::string_view text) { return NmlTextToColor(text); };
    // The item's name is passed as the key that `SensorStopped` splits.
    varMgr_->SetOnItemStopped([this](const TVarItem& item, const std::string& reason) {
        SensorStopped(item.Name(), reason);
    });
    // Runs last because building the document reads the now complete `context_`.
    InstallTree(CreateEmptyDocument(context_));
}

void TEditorSession::SensorStopped(const std::string& key, const std::string& reason) {
    // Items are keyed "SENSOR#n|plug-in.sensor"; the user knows the sensor by the second part.
    const size_t bar = key.find('|');
    // For example "SENSOR#1|CPU Info.Percent Usage" gives "CPU Info.Percent Usage"; a key without
    // a bar is shown whole.
    const std::string name = bar == std::string::npos ? key : key.substr(bar + 1);
    if (sensorListing_.IsVisible()) sensorListing_.RefreshAll();
    if (onSensorStopped_) onSensorStopped_("Sensor " + name + " stopped: " + reason);
}

TEditorSession::~TEditorSession() {
    // The selection's handlers are cleared before the tree is released, so no selection event
    // reaches them during teardown.
    selection_.SetOnChange({});
    selection_.SetOnSelect({});
    selection_.SetOnDeselect({});
    if (tree_) {
        // Cleared before release, so destroying the tree does not call back into a session that is
        // being destroyed.
        tree_->FOnModifiedChange = nullptr;
        tree_.reset();
    }
    try {
        // Plug-ins are unloaded only after the tree, and with it every plug-in instance, has been
        // released.
        UnloadPlugIns();
    } catch (...) {
        // Nobody is left to tell.
    }
    // The picture callback captures `this`; it is removed last.
    desktopImage_->SetOnPictureChanged({});
}

// ---------------------------------------------------------------- start-up

void TEditorSession::LoadOptions() {
    // Also fills `plugInManagerPath_`, and the recent-list length is re-applied from the loaded
    // options.
    nv::LoadOptions(options_, &plugInManagerPath_);
    recentList_.SetMaximumLength(options_.Files.RecentLength);
}

void TEditorSession::ApplyDesktopOptions() { desktopImage_->ApplyOptions(options_); }

namespace {

// Loads a plug-in list; its editor-support list is built from what loaded,
// also when a plug-in failed part-way.
template <typename List, typename Support>
void LoadList(List& list, Support& support, const TProgressCallback& progress) {
    // The callback is replaced on every call; the default empty callback clears it.
    list.OnProgress = progress;
    try {
        list.LoadAll();
    } catch (...) {
        // Support is built on both paths, so plug-ins loaded before a failure still get their
        // editor support; the original exception is rethrown.
        support.Build(list);
        throw;
    }
    support.Build(list);
}

}  // namespace

void TEditorSession::LoadVisualPlugIns(const TProgressCallback& progress) {
    LoadList(*visPlugins_, visEditorSupport_, progress);
}

void TEditorSession::LoadGeneralPlugIns(const TProgressCallback& progress) {
    LoadList(*genPlugins_, genEditorSupport_, progress);
}

void TEditorSession::LoadNMLXPlugIns(const TProgressCallback& progress) {
    // NMLX plug-ins have no editor-support list to build.
    nmlxPlugins_->OnProgress = progress;
    nmlxPlugins_->LoadAll();
}

void TEditorSession::LoadPlugIns(const TProgressCallback& progress) {
    // Only the first exception is kept; later ones are dropped, and every loader runs regardless.
    std::exception_ptr first;
    for (void (TEditorSession::*load)(const TProgressCallback&) :
         {&TEditorSession::LoadVisualPlugIns, &TEditorSession::LoadGeneralPlugIns, &TEditorSession::LoadNMLXPlugIns}) {
        try {
            (this->*load)(progress);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void TEditorSession::LoadRecentList() { recentList_.Load(); }

std::vector<std::string> TEditorSession::LoadDefaultValueFiles(const std::filesystem::path& programFolder) {
    return nv::LoadDefaultValueFiles(programFolder, genEditorSupport_, visEditorSupport_, formEditorSupport_);
}

void TEditorSession::UnloadPlugIns() {
    std::exception_ptr first;
    auto unload = [&](auto& list) {
        try {
            list.UnloadAll();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    // Unloading runs in the reverse of the loading order.
    unload(*nmlxPlugins_);
    unload(*genPlugins_);
    unload(*visPlugins_);
    if (first) std::rethrow_exception(first);
}

// ---------------------------------------------------------------- the document

void TEditorSession::SetOnModifiedChange(std::function<void(bool)> handler) {
    onModifiedChange_ = std::move(handler);
}

void TEditorSession::InstallTree(std::unique_ptr<TedNV2Tree> tree) {
    // The selection holds nodes of the old tree: empty it while they live.
    selection_.Clear();
    // Installed on the incoming tree before the swap, so its later flag changes reach the handler
    // and the listeners.
    tree->FOnModifiedChange = [this](TedNV2Tree& t) {
        if (onModifiedChange_) onModifiedChange_(t.Modified());
        modifiedListeners_.Notify(t.Modified());
    };
    // `tree_` already points at the new tree when the old one is destroyed, and the old tree's
    // callback is cleared so its release reports nothing.
    std::unique_ptr<TedNV2Tree> old = std::exchange(tree_, std::move(tree));
    if (old) {
        old->FOnModifiedChange = nullptr;
        old.reset();  // releases its panels, plug-in instances and sensor items
    }
    // The replacement is reported first, then the new tree's modified flag once, whatever its
    // value.
    if (onReplaced_) onReplaced_();
    replacedListeners_.Notify();
    if (onModifiedChange_) onModifiedChange_(tree_->Modified());
    modifiedListeners_.Notify(tree_->Modified());
}

TListenerId TEditorSession::AddModifiedListener(std::function<void(bool)> handler) {
    modifiedListeners_.Add(nextListener_, std::move(handler));
    // Ids come from one counter shared by the four lists, so each id is unique within the session
    // and `RemoveListener` can try every list.
    return nextListener_++;
}

TListenerId TEditorSession::AddReplacedListener(std::function<void()> handler) {
    replacedListeners_.Add(nextListener_, std::move(handler));
    return nextListener_++;
}

TListenerId TEditorSession::AddSavedListener(std::function<void()> handler) {
    savedListeners_.Add(nextListener_, std::move(handler));
    return nextListener_++;
}

TListenerId TEditorSession::AddCurrentFileListener(std::function<void()> handler) {
    fileListeners_.Add(nextListener_, std::move(handler));
    return nextListener_++;
}

void TEditorSession::RemoveListener(TListenerId id) {
    // Short-circuiting stops at the first list that held the id.
    modifiedListeners_.Remove(id) || replacedListeners_.Remove(id) || savedListeners_.Remove(id) ||
        fileListeners_.Remove(id);
}

void TEditorSession::SelectRoot() {
    // A tree without a root leaves the selection empty.
    if (TEdRootNode* root = tree_->Root()) ReselectWithRefresh(&selection_, *root);
}

void TEditorSession::NewDocument() {
    // The old name goes into the recent list before the document is replaced.
    SetCurrentFile(std::string());
    InstallTree(CreateEmptyDocument(context_));
    SelectRoot();
}

bool TEditorSession::OpenDocument(const std::filesystem::path& file) {
    std::error_code ec;
    // A filesystem error is swallowed into `ec` and counts as a missing file: the answer is false
    // with nothing read.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    // If reading raises, nothing has been installed and the open document stays.
    std::unique_ptr<TedNV2Tree> fresh = ReadDocument(file, context_);
    InstallTree(std::move(fresh));
    SetCurrentFile(file.string());
    SelectRoot();
    desktopImage_->Repaint();
    return true;
}

void TEditorSession::OpenText(const std::string& text, const std::string& file) {
    std::unique_ptr<TedNV2Tree> fresh = ReadDocumentText(text, context_);
    // Set before the tree is installed, so every listener sees a modified
    // document from the start (the history has no clean state to go back to).
    fresh->SetModified(true);
    InstallTree(std::move(fresh));
    // An empty name makes the document untitled; a previous name still enters the recent list.
    SetCurrentFile(file);
    SelectRoot();
    desktopImage_->Repaint();
}

bool TEditorSession::ReloadDocument() {
    std::error_code ec;
    // `currentFile_` is kept and `SetCurrentFile` is not called, so the recent list is not
    // touched.
    if (currentFile_.empty() || !std::filesystem::is_regular_file(currentFile_, ec)) return false;
    InstallTree(ReadDocument(currentFile_, context_));
    SelectRoot();
    desktopImage_->Repaint();
    return true;
}

bool TEditorSession::ImportDocument(const std::filesystem::path& file) {
    TNmlDocument parsed;
    parsed.LoadFile(file);
    pugi::xml_node nml = LastElementNamed(parsed.Document(), "NML");
    if (!nml) {
        messages_.Error("Could not find NML root node in the import file. Nothing has been imported.");
        return false;
    }
    pugi::xml_node display = LastElementNamed(nml, "DISPLAY");
    if (!display) {
        messages_.Error("Could not find Display node in the import file. Nothing has been imported.");
        return false;
    }
    TedDisplayNode* target = tree_->GetDisplayNode();
    // A tree without a display node answers false without an error box.
    if (!target) return false;
    // The file's display element is the fragment's wrapper: its children are
    // appended all or nothing.
    std::ostringstream text;
    // The element is printed whole, tag included, without indentation or declaration;
    // `LoadFragment` treats it as the wrapper.
    display.print(text, "", pugi::format_raw | pugi::format_no_declaration);
    LoadFragment(*target, text.str());
    // The target display takes the imported element's name.
    target->FName = display.name();
    // The imported forms exist only in memory, so the document counts as modified.
    tree_->SetModified(true);
    SelectRoot();
    desktopImage_->Repaint();
    return true;
}

void TEditorSession::SaveDocument(const std::filesystem::path& file) {
    // A failed write raises here, so the flag, the current file and the listeners stay as they
    // were.
    tree_->WriteDocument(file);
    // `onSaved_` runs while the flag is still set; `savedListeners_` run only after the flag is
    // clear and the file is current.
    if (onSaved_) onSaved_();
    tree_->SetModified(false);
    // Saving under the current name does not put it into the recent list.
    if (file.string() != currentFile_) SetCurrentFile(file.string());
    savedListeners_.Notify();
}

std::vector<TMissingPlugIn> TEditorSession::MissingPlugIns() const {
    const TEdRootNode* root = tree_->Root();
    return root ? FindMissingPlugIns(*root) : std::vector<TMissingPlugIn>();
}

std::string TEditorSession::WithNmlExtension(const std::string& file) {
    // Examples: "a.Nml" gives ".NML" and is kept as is; "a.txt" becomes "a.txt.nml"; "a" becomes
    // "a.nml".
    const std::string ext = UpperCaseAscii(std::filesystem::path(file).extension().string());
    return ext == ".NML" ? file : file + ".nml";
}

void TEditorSession::SetCurrentFile(const std::string& file) {
    // Any non-empty old name is added and the list saved, even when it equals the new name.
    if (!currentFile_.empty()) {
        recentList_.Add(currentFile_);
        recentList_.Save();
    }
    recentList_.RebuildMenu();
    // Listeners are told only when the name really changes.
    const bool changed = file != currentFile_;
    currentFile_ = file;
    if (changed) fileListeners_.Notify();
}

std::string TEditorSession::Caption() const {
    std::string shown = "Untitled";
    if (!currentFile_.empty())
        shown = options_.Files.ShowFullPathInCaption ? currentFile_
                                                     : std::filesystem::path(currentFile_).filename().string();
    return "Vorlett Ed :: " + shown;
}

// ---------------------------------------------------------------- design surface

void TEditorSession::SetBackdropOrigin(int32_t left, int32_t top) {
    // Moving the origin repaints every form panel.
    backdrop_.SetOrigin(left, top);
    formManager_->RepaintAll();
}

void TEditorSession::DesktopPictureChanged() {
    // The panels are repainted before the host's handler runs.
    formManager_->RepaintAll();
    if (onDesktopChanged_) onDesktopChanged_();
}

// Composes the backdrop with every panel the form manager holds.
TPixelBuffer TEditorSession::RenderDesignSurface() { return ComposeDesignSurface(*formManager_, backdrop_); }

}  // namespace nv
