// `TveMain`, the main window: menus, tool bar, status bar, the design area,
// the start-up sequence behind the splash window, Exit and the window layout.
// It owns every long-lived engine object for the whole run.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "nvui/CommandLine.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;

namespace nvui {

class TDesktopImageView;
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

    TCommandLine commandLine_;
    TEditorWindows* windows_ = nullptr;
    std::unique_ptr<TSplashScreen> FSplash;
    bool firstShowDone_ = false;
    bool startupFinished_ = false;
    bool ended_ = false;
};

}  // namespace nvui
