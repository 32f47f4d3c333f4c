// `TveMain`, the main window: menus, tool bar, status bar, the design area,
// the start-up sequence behind the splash window, Exit and the window layout.
// It owns every long-lived engine object for the whole run.
#pragma once

#include <functional>

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include <nvcommands/EditorCommands.hpp>
#include <nvpolling/Clock.h>
#include <nvsession/EditorSession.hpp>
#include <nvtemplates/TemplateList.hpp>
#include <nvtutorials/TutorialList.hpp>

#include "nvqthost/CommandLine.h"
#include "nvqthost/DesktopImage.h"
#include "nvqthost/MessageServices.h"
#include "nvqthost/PanelViews.h"
#include "nvqthost/QtTimers.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTimer;
class QToolBar;

namespace nvui {

class TEditorWindows;
class TExtendedHints;
class TFullScreenEdit;
class TPaletteDropHandler;
class TPopupMenus;
class TQtSystemClipboard;
class TSelectionViews;
class TSplashScreen;
class TQtTutorialHost;

class TveMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TveMain(const TCommandLine& commandLine, QWidget* parent = nullptr);
    ~TveMain() override;

    // Called once every window of the application exists.
    void SetApplicationWindows(TEditorWindows* windows);
    TEditorWindows* Windows() const { return windows_; }

    bool DebugMode() const { return commandLine_.debug; }
    // The splash window while start-up runs, else null.
    TSplashScreen* Splash() const { return FSplash.get(); }
    bool StartupFinished() const { return startupFinished_; }

    // Exit: the save question, then saving of lists, options and the window
    // layout. Answers false when the user cancelled and the editor runs on.
    bool Exit();
    bool Ended() const { return ended_; }
    // PlugIn Manager: as Exit without saving options, then starts the plug-in
    // manager program with "/LaunchEditor".
    bool RunPlugInManager();
    // Run on Desktop: a modified layout is saved first (the save question;
    // an untitled one asks for a name), then the desktop monitor beside the
    // editor plays the file, or reloads it when it plays it already. False
    // when nothing was started.
    bool RunOnDesktop();

    // ---- file commands
    enum class TOpenMode { Open, Import };
    // Asks "Configuration has been changed, Save ?" for a modified document;
    // Yes saves it. False when the calling command must end (Cancel, or the
    // save did not happen).
    bool SaveQuestion();
    // Writes the templates that changed; failures are shown.
    void SaveTemplates();
    // Replaces the document by a new empty one; false when cancelled.
    bool NewDocument();
    // "Create New ...": the New Items dialog (an empty layout, or a template).
    // False when nothing was made (cancelled, refused).
    bool NewItems();
    // Opens or imports a file (empty name: asks with the open dialog). False
    // when nothing was opened; a file that does not parse raises.
    bool OpenFile(const QString& name, TOpenMode mode);
    // Runs an action that may bring in objects of plug-ins this machine
    // lacks (import, paste, a template) and then offers their repair when
    // it did.
    void WithRepairOffer(const std::function<void()>& action);
    // Saves the document, asking for a name when it has none or askName is
    // set. False when cancelled; a failed write raises and leaves the
    // document modified.
    bool SaveDocument(bool askName);
    // "Add Form to project": a new form at the display's default place,
    // selected (one undo step). Null when the document has no display.
    nv::TEdFormNode* AddForm();
    void SetCurrentFile(const QString& name);
    QString CurrentFile() const { return QString::fromStdString(FSession->CurrentFile()); }
    void UpdateCaption();

    // ---- the engine, owned for the whole run
    nv::TEditorSession& Session() const { return *FSession; }
    // Every editing command of the design surface, with the undo history.
    nv::TEditorCommands& Commands() const { return *FCommands; }
    nv::TedNV2Tree* Tree() const { return &FSession->Tree(); }
    nv::TSelect& Selection() { return FSession->Selection(); }
    nv::TClipboard& Clipboard() { return FSession->Clipboard(); }
    nv::TRecentList& RecentList() { return FSession->RecentList(); }
    nv::TDesktopImage* DesktopImage() const { return &FSession->DesktopImage(); }
    nv::TVISPlugInList* VisPlugins() const { return &FSession->VisPlugins(); }
    nv::TGenPlugInList* GenPlugins() const { return &FSession->GenPlugins(); }
    nv::TNMLXPlugInList* NMLXPlugins() const { return &FSession->NMLXPlugins(); }
    nv::TVarMgr* VarMgr() const { return &FSession->VarMgr(); }
    nv::TedFormMgr& FormManager() const { return FSession->FormManager(); }
    nv::TVisEditorSupportList& VisEditorSupport() { return FSession->VisEditorSupport(); }
    nv::TGenEditorSupportList& GenEditorSupport() { return FSession->GenEditorSupport(); }
    nv::TFormEditorSupportList& FormEditorSupport() { return FSession->FormEditorSupport(); }
    const std::string& PlugInManagerPath() const { return FSession->PlugInManagerPath(); }
    // The main window's handle as plug-ins see it.
    HWND Handle() const { return FHandle; }

    // Saves the layout of every window of the application (tool windows
    // rolled down first, so their full heights are kept).
    void SaveLayout();
    void RestoreLayout();

    // The editing actions follow the window that became active, by its name.
    void SetActiveWindowName(const QString& name);

    // The hint of the control under the pointer, in the status bar (or in the
    // full-screen tool bar's in full-screen mode).
    void ShowHint(const QString& text);
    // The scroll box takes the desktop colour of the backdrop.
    void ApplyDesktopColour();
    // The inspector shown on its property page, its grid focused.
    void ShowInspectorProperties();
    // The tutorial runner, told which control started a command while it
    // waits (not owned; null for none).
    void SetNotifier(nv::ICommandNotifier* notifier);
    void NotifyTutorial(const QObject* control);
    // The tutorials found beside the program; null until the windows exist.
    nv::TTutorialList* Tutorials() const { return FTutorials.get(); }
    // Runs the tutorial of that index of Help -> Tutorials; returns when it ended.
    void RunTutorial(int index);
    // One line "path=hint" per named component of every window.
    void DumpObjectList(const QString& fileName) const;

    // Components, named as the tutorials and the layout address them.
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Tools1 = nullptr;
    QMenu* Debug1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* Reopen1 = nullptr;
    QMenu* Presets1 = nullptr;
    QMenu* Tutorials1 = nullptr;
    QMenu* TSSCreationTools1 = nullptr;

    QAction* actionNew = nullptr;
    QAction* actionLoad = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionQuit = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* ImportNML1 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* actionUndo = nullptr;
    QAction* actionRedo = nullptr;
    QAction* actionDelete = nullptr;
    QAction* actionCopy = nullptr;
    QAction* actionCut = nullptr;
    QAction* actionPaste = nullptr;
    QAction* actionLeft = nullptr;
    QAction* actionRight = nullptr;
    QAction* actionUp = nullptr;
    QAction* actionDown = nullptr;
    QAction* actionOI = nullptr;
    QAction* actionPluginPalette = nullptr;
    QAction* actionSnippet = nullptr;
    QAction* actionSensorListing = nullptr;
    QAction* actionParameterDetails = nullptr;
    QAction* FullScreenEdit = nullptr;
    QAction* actionAddForm = nullptr;
    QAction* ObjectInspector1 = nullptr;
    QAction* PluginPalette1 = nullptr;
    QAction* CodeSnippetWindow1 = nullptr;
    QAction* SensorListingWindow1 = nullptr;
    QAction* Simple1 = nullptr;
    QAction* Advanced1 = nullptr;
    QAction* Hardcore1 = nullptr;
    QAction* PlugInManager1 = nullptr;
    QAction* actionRunOnDesktop = nullptr;
    QAction* Extendedhints1 = nullptr;
    QAction* ObjectTracer1 = nullptr;
    QAction* ShowEventPaths1 = nullptr;
    QAction* About1 = nullptr;
    QAction* ShowEventManager1 = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TDesktopImageView* DesktopImage1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QTimer* StartUpTimer = nullptr;
    // The pop-up menus of the desktop and the panels, and full-screen editing.
    TPopupMenus* Popups = nullptr;
    QMenu* Popup_Desktop = nullptr;
    QMenu* Popup_FormPanels = nullptr;
    QMenu* Popup_Visuals = nullptr;
    TFullScreenEdit* FullScreen = nullptr;

signals:
    void startupCompleted();
    // Exit or the plug-in manager finished; the application should end now.
    void applicationEnded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void StartUpTimerTimer();
    void SplashStep(const QString& text);
    void createActions();
    void createMenus();
    void createDebugMenu(QMenuBar* bar);
    void connectEditCommands();
    void updateUndoActions();
    void createToolBar();
    void createStatusBar();
    void createDesignArea();
    void ToggleWindow(QWidget* window, QAction* toggle);
    void ApplyPreset(bool inspector, bool palette, bool snippet, bool sensorListing);
    void updateViewChecks();
    void selectRootWithRefresh();
    void rebuildRecentMenu(const nv::TRecentMenu& menu);
    void OpenStartupDocument();
    void AttachTutorials();
    void DetachTutorials();
    void FindTutorials();

    // Declared in the order of creation; destroyed in reverse, so the
    // engine (and with it the document and every plug-in) goes before the
    // services it was given.
    TMessageBoxes FMessages;
    std::unique_ptr<TPlatformTimerDriver> FTimerDriver;
    std::array<uint32_t, 1> FHandlePixels{};
    HWND FHandle = 0;
    TQtTimerFactory FTimerFactory;
    nv::TSystemClock FClock;
    TQtDesktopServices FDesktopServices;
    std::unique_ptr<TPaletteDropHandler> FPaletteDrops;
    std::unique_ptr<TPanelViewFactory> FPanelViews;
    std::unique_ptr<TQtSystemClipboard> FSystemClipboard;
    std::unique_ptr<nv::TEditorSession> FSession;
    std::unique_ptr<nv::TEditorCommands> FCommands;
    // The template repository, loaded at start-up and saved at exit.
    std::unique_ptr<nv::TTemplateList> FTemplates;
    std::unique_ptr<TSelectionViews> FSelectionViews;
    // Help -> Extended hints; it outlives the runner, which switches it.
    std::unique_ptr<TExtendedHints> FExtendedHints;
    // The runner after its host: it goes first.
    std::unique_ptr<TQtTutorialHost> FTutorialHost;
    std::unique_ptr<nv::TTutorialList> FTutorials;
    int tutorialDepth_ = 0;
    nv::ICommandNotifier* notifier_ = nullptr;

    TCommandLine commandLine_;
    TEditorWindows* windows_ = nullptr;
    std::unique_ptr<TSplashScreen> FSplash;
    bool firstShowDone_ = false;
    // FormCreate has run to its end.
    bool formCreated_ = false;
    bool startupFinished_ = false;
    bool ended_ = false;
};

}  // namespace nvui
