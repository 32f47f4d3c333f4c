// `TveMain`, the main window: menus, tool bar, status bar, the design area,
// the start-up sequence behind the splash window, Exit and the window layout.
// It owns every long-lived engine object for the whole run.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include <nvdesigner/DesktopImage.hpp>
#include <nvdesigner/ObjectClipboard.hpp>
#include <nvdesigner/Select.hpp>
#include <nvdoc/Tree.h>
#include <nvinspector/EditorSupportLists.hpp>
#include <nvoptions/RecentList.hpp>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2NMLXPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvpolling/Clock.h>
#include <nvpolling/NV2VariableManager.h>

#include "nvui/CommandLine.h"
#include "nvui/DesktopImage.h"
#include "nvui/MessageServices.h"
#include "nvui/QtTimers.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;

namespace nvui {

class TEditorWindows;
class TSplashScreen;

class TveMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TveMain(const TCommandLine& commandLine, QWidget* parent = nullptr);
    ~TveMain() override;

    // Called once every window of the application exists.
    void SetApplicationWindows(TEditorWindows* windows);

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

    // ---- file commands
    enum class TOpenMode { Open, Import };
    // Asks "Configuration has been changed, Save ?" for a modified document;
    // Yes saves it. False when the calling command must end (Cancel, or the
    // save did not happen).
    bool SaveQuestion();
    // Replaces the document by a new empty one; false when cancelled.
    bool NewDocument();
    // Opens or imports a file (empty name: asks with the open dialog). False
    // when nothing was opened; a file that does not parse raises.
    bool OpenFile(const QString& name, TOpenMode mode);
    // Saves the document, asking for a name when it has none or askName is
    // set. False when cancelled; a failed write raises and leaves the
    // document modified.
    bool SaveDocument(bool askName);
    void SetCurrentFile(const QString& name);
    QString CurrentFile() const { return currentFile_; }
    void UpdateCaption();

    // ---- the engine, owned for the whole run
    nv::TedNV2Tree* Tree() const { return FTree.get(); }
    nv::TSelect& Selection() { return FSelect; }
    nv::TClipboard& Clipboard() { return *FClipboard; }
    nv::TRecentList& RecentList() { return *FRecentList; }
    nv::TDesktopImage* DesktopImage() const { return FDesktopImage.get(); }
    nv::TVISPlugInList* VisPlugins() const { return FVisPlugins.get(); }
    nv::TGenPlugInList* GenPlugins() const { return FGenPlugins.get(); }
    nv::TNMLXPlugInList* NMLXPlugins() const { return FNMLXPlugins.get(); }
    nv::TVarMgr* VarMgr() const { return FVarMgr.get(); }
    nv::TVisEditorSupportList& VisEditorSupport() { return FVisEditorSupport; }
    nv::TGenEditorSupportList& GenEditorSupport() { return FGenEditorSupport; }
    nv::TFormEditorSupportList& FormEditorSupport() { return FFormEditorSupport; }
    const std::string& PlugInManagerPath() const { return plugInManagerPath_; }
    // The main window's handle as plug-ins see it.
    HWND Handle() const { return FHandle; }

    // Saves the layout of every window of the application (tool windows
    // rolled down first, so their full heights are kept).
    void SaveLayout();
    void RestoreLayout();

    // The editing actions follow the window that became active, by its name.
    void SetActiveWindowName(const QString& name);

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
    void createToolBar();
    void createStatusBar();
    void createDesignArea();
    void watchToolWindow(QWidget* window, QAction* toggle);
    void ToggleWindow(QWidget* window);
    void ApplyPreset(bool inspector, bool palette, bool snippet, bool sensorListing);
    void updateViewChecks();
    void installTree(std::unique_ptr<nv::TedNV2Tree> tree);
    void selectRootWithRefresh();
    void rebuildRecentMenu(const nv::TRecentMenu& menu);
    void OpenLastConfig();
    nv::TDocumentContext documentContext();

    // Answers the document's questions about the options.
    class TDocumentOptions final : public nv::IDocumentOptions {
    public:
        std::string NMLIndent() const override;
        bool SnapToGrid() const override;
        void SetSnapToGrid(bool snap) override;
    };
    // Where the desktop picture lies: at the origin of the design area.
    class TDesktopPicture final : public nv::IDesktopPicture {
    public:
        explicit TDesktopPicture(TveMain& main) : main_(main) {}
        nv::TDesktopGeometry Geometry() const override;

    private:
        TveMain& main_;
    };

    // Declared in the order of creation; destroyed in reverse, so the
    // document goes before the engine its live objects use.
    TMessageBoxes FMessages;
    TDocumentOptions FDocumentOptions;
    TDesktopPicture FDesktopPicture{*this};
    std::unique_ptr<TPlatformTimerDriver> FTimerDriver;
    std::array<uint32_t, 1> FHandlePixels{};
    HWND FHandle = 0;
    TQtTimerFactory FTimerFactory;
    nv::TSystemClock FClock;
    TQtDesktopServices FDesktopServices;
    std::unique_ptr<nv::TDesktopImage> FDesktopImage;
    nv::TFormEditorSupportList FFormEditorSupport;
    nv::TVisEditorSupportList FVisEditorSupport;
    nv::TGenEditorSupportList FGenEditorSupport;
    std::unique_ptr<nv::TVISPlugInList> FVisPlugins;
    std::unique_ptr<nv::TGenPlugInList> FGenPlugins;
    std::unique_ptr<nv::TNMLXPlugInList> FNMLXPlugins;
    std::unique_ptr<nv::TVarMgr> FVarMgr;
    std::unique_ptr<nv::TRecentList> FRecentList;
    nv::TSelect FSelect;
    std::unique_ptr<nv::TClipboard> FClipboard;
    std::unique_ptr<nv::TedNV2Tree> FTree;
    QString currentFile_;
    std::string plugInManagerPath_;

    TCommandLine commandLine_;
    TEditorWindows* windows_ = nullptr;
    std::unique_ptr<TSplashScreen> FSplash;
    bool firstShowDone_ = false;
    bool startupFinished_ = false;
    bool ended_ = false;
};

}  // namespace nvui
