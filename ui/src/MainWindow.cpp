/*
 * Builds the editor's main window: its actions, menus, tool bar, scrolling design area and
 * two-panel status bar, and then the editing engine, which comes up behind a splash window and has
 * its callbacks (recent list, clipboard, modified state, desktop picture) wired back to these
 * widgets. Start-up runs in two parts: the constructor ends in FormCreate, and a 100 ms timer
 * finishes the work once the event loop runs. The tool windows arrive later through
 * SetApplicationWindows, so every method that uses them checks windows_ first. Document commands
 * pass SaveQuestion before they change anything, and the application ends only through Exit or
 * RunPlugInManager, which emit applicationEnded.
 */
#include "nvui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <nvpanels/PanelSelection.hpp>
#include <nvoptions/Color.hpp>
#include <nvoptions/Options.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplatform/gdi.h>

#include "nvui/AboutDlg.h"
#include "nvui/DesktopImage.h"
#include "nvui/EditorWindows.h"
#include "nvui/EventMgrDlg.h"
#include "nvui/ExceptionReport.h"
#include "nvui/FileDialogs.h"
#include "nvui/MessageBoxes.h"
#include "nvui/Inspector.h"
#include "nvui/ParameterDetailsWin.h"
#include "nvui/PluginPalette.h"
#include "nvui/SnipWin.h"
#include "nvui/SplashScreen.h"
#include "nvui/ToolWindow.h"
#include "nvui/VariableWin.h"
#include "nvui/WindowLayout.h"

namespace nvui {
namespace {

// Creates an action owned by owner. Shortcut and hint are applied only when they are non-empty.
// The hint serves as both tool tip and status tip, and status tips reach the first status panel
// through event().
QAction* newAction(QObject* owner, const QString& name, const QString& caption,
                   const QKeySequence& shortcut = {}, const QString& hint = {}) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// A menu item of its own name that runs an action and shows its state, the
// way a menu entry linked to an action does.
QAction* linkedMenuItem(QMenu* menu, const QString& name, QAction* source) {
    // The item copies text, status tip, checkable and checked state, enabled and visible state
    // from source now and on every changed signal of source. Triggering the item triggers source
    // and then copies again, so the check mark shows the state the source's handlers left. The
    // item is owned by menu.
    auto* item = new QAction(menu);
    item->setObjectName(name);
    const auto mirror = [item, source] {
        item->setText(source->text());
        item->setStatusTip(source->statusTip());
        item->setCheckable(source->isCheckable());
        item->setChecked(source->isChecked());
        item->setEnabled(source->isEnabled());
        item->setVisible(source->isVisible());
    };
    mirror();
    QObject::connect(source, &QAction::changed, item, mirror);
    QObject::connect(item, &QAction::triggered, source, [source, mirror] {
        source->trigger();
        mirror();
    });
    menu->addAction(item);
    return item;
}

// Runs a command; failures go to the global exception report.
template <typename F>
void connectCommand(QAction* action, QObject* context, F command) {
    // The lambda holds its own copy of command. The connection ends when context is destroyed.
    QObject::connect(action, &QAction::triggered, context, [command] { RunGuarded(command); });
}

}  // namespace

// The order of these calls matters: actions exist before the menus and tool bar add them, and the
// design area, status labels and popup menus exist before FormCreate hands them to the engine.
// FormCreate therefore runs last.
TveMain::TveMain(const TCommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(commandLine) {
    setObjectName(QStringLiteral("veMain"));
    setWindowTitle(QStringLiteral("VorlettEd"));
    resize(1024, 700);

    // The timer is created stopped and FormCreate starts it. Its first timeout can come only once
    // the event loop runs.
    StartUpTimer = new QTimer(this);
    StartUpTimer->setObjectName(QStringLiteral("StartUpTimer"));
    StartUpTimer->setInterval(100);
    connect(StartUpTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { StartUpTimerTimer(); }); });

    createActions();
    createMenus();
    createToolBar();
    createDesignArea();
    createStatusBar();
    FormCreate();
}

TveMain::~TveMain() {
    // The engine goes first: the document's panels, plug-in instances and
    // sensor items, then every plug-in; the picture view stops showing it.
    if (DesktopImage1) DesktopImage1->SetModel(nullptr);
    FSession.reset();
    FPanelViews.reset();
    // The platform window goes last, after the session that received it as the plug-in parent
    // window.
    if (FHandle) NvDestroyWindow(FHandle);
}

void TveMain::SplashStep(const QString& text) {
    // Once start-up has released the splash, steps are ignored.
    if (FSplash) FSplash->Step(text);
}

// Creation of the main window: the engine comes up step by step behind the
// splash window. The other windows do not exist yet; what needs them waits
// for the start-up timer.
void TveMain::FormCreate() {
    // The splash is created even with noSplash and only stays hidden, so every SplashStep call
    // below still has a target.
    FSplash = std::make_unique<TSplashScreen>();
    SplashStep(QStringLiteral("Loading :: Options"));
    if (!commandLine_.noSplash) FSplash->show();
    // The Debug menu is shown only when the command line asks for debug.
    Debug1->menuAction()->setVisible(commandLine_.debug);
    FSplash->repaint();

    // Window timers of the plug-ins run on this event loop from the start;
    // the handle plug-ins get for the main window is a window of the
    // platform layer, so window timers and host calls have a real target.
    FTimerDriver = std::make_unique<TPlatformTimerDriver>(this);
    // A platform window backed by FHandlePixels. Its handle becomes PlugInParentWindow below and
    // is destroyed in the destructor.
    FHandle = NvCreateWindow(FHandlePixels.data(), 1, 1, 4);
    // The view factory draws panels into DesktopImage1, writes status text into the second panel
    // and uses the two popup menus built in createMenus.
    TPanelViewHost viewHost;
    viewHost.ShowStatus = [this](const QString& text) { StatusPanel1->setText(text); };
    viewHost.FormMenu = Popup_FormPanels;
    viewHost.VisualMenu = Popup_Visuals;
    FPanelViews = std::make_unique<TPanelViewFactory>(*DesktopImage1, std::move(viewHost));

    nv::SetDefaultOptions(nv::Options());
    // The session receives pointers to member services. The destructor resets FSession explicitly,
    // before those members are destroyed.
    nv::TSessionServices services;
    services.Messages = &FMessages;
    services.Clock = &FClock;
    services.Timers = &FTimerFactory;
    services.Desktop = &FDesktopServices;
    services.Views = FPanelViews.get();
    services.PlugInParentWindow = FHandle;
    FSession = std::make_unique<nv::TEditorSession>(services);
    FSession->LoadOptions();
    // The plug-in manager item is enabled only when its path is non-empty and names an existing
    // file.
    PlugInManager1->setEnabled(!PlugInManagerPath().empty() &&
                               QFileInfo(QString::fromStdString(PlugInManagerPath())).isFile());

    SplashStep(QStringLiteral("Loading :: Desktop Image"));
    ToolBar1->setFixedHeight(ToolBar1->sizeHint().height());
    nv::TDesktopImage& desktop = FSession->DesktopImage();
    desktop.FitToDesktop();
    // The scroll area's background takes the desktop colour. Auto-fill is needed, or the palette's
    // window colour is not painted around the picture.
    QPalette areaColours = ScrollBox1->palette();
    areaColours.setColor(QPalette::Window, ToQColor(desktop.DesktopColor()));
    ScrollBox1->setPalette(areaColours);
    ScrollBox1->setAutoFillBackground(true);
    DesktopImage1->SetModel(&desktop);
    // When the engine changes the desktop picture, the view repaints it.
    FSession->SetOnDesktopPictureChanged([this] { DesktopImage1->PictureChanged(); });
    FSession->ApplyDesktopOptions();

    // The form manager and the variable manager (its pass timer running)
    // came with the engine.
    SplashStep(QStringLiteral("Loading :: Form Manager"));
    SplashStep(QStringLiteral("Loading :: Variable Manager"));
    SplashStep(QStringLiteral("Loading :: Creating Plugin Lists"));

    // A plug-in that fails is reported by name; the rest of its list loads.
    SplashStep(QStringLiteral("Loading :: Visual Plugins"));
    // Each plug-in list loads under its own RunGuarded, so a failure in one list does not stop the
    // next list from loading.
    RunGuarded([this] { FSession->LoadVisualPlugIns(); });
    SplashStep(QStringLiteral("Loading :: General Plugins"));
    RunGuarded([this] { FSession->LoadGeneralPlugIns(); });
    SplashStep(QStringLiteral("Loading :: nmlX Plugins"));
    RunGuarded([this] { FSession->LoadNMLXPlugIns(); });

    SplashStep(QStringLiteral("Loading :: Recent List"));
    nv::TRecentList& recent = FSession->RecentList();
    // Picking a recent entry is a full open, save question included.
    recent.SetOnOpen([this](const std::string& path) { return OpenFile(QString::fromStdString(path), TOpenMode::Open); });
    recent.SetOnMenuChanged([this](const nv::TRecentMenu& menu) { rebuildRecentMenu(menu); });
    FSession->LoadRecentList();
    // Rebuilding calls OnMenuChanged, which fills the Reopen submenu at once.
    recent.RebuildMenu();

    SplashStep(QStringLiteral("Loading :: Selection Engine"));
    if (commandLine_.debug)
        Selection().SetDebugMessage([](const std::string& text) { ShowInformation(text); });

    SplashStep(QStringLiteral("Loading :: Clipboard System"));
    // Paste's enabled state follows the clipboard. The Clear below fires OnClear, so Paste starts
    // disabled.
    Clipboard().SetOnClear([this](nv::TClipboard&) { actionPaste->setEnabled(false); });
    Clipboard().SetOnAdd([this](nv::TClipboard&) { actionPaste->setEnabled(true); });
    Clipboard().Clear();

    // Save is enabled only while the document is modified; createActions already disables it at
    // start.
    FSession->SetOnModifiedChange([this](bool modified) { actionSave->setEnabled(modified); });
    FSession->SetOnSensorStopped([this](const std::string& text) { StatusPanel0->setText(QString::fromStdString(text)); });

    SplashStep(QStringLiteral("Loading :: Templates"));
    SplashStep(QStringLiteral("Loading :: Tutorials"));
    // The tutorial search has completed: the rest of start-up runs once the
    // message loop is up and every window exists.
    StartUpTimer->start();
}

void TveMain::StartUpTimerTimer() {
    // Each failure string that loading returns is shown in its own error box.
    SplashStep(QStringLiteral("Loading :: Default Values"));
    for (const std::string& failure :
         FSession->LoadDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString()))
        ShowError(failure);
    SplashStep(QStringLiteral("Loading :: Interface"));
    // Stopping the timer makes this part of start-up run once.
    StartUpTimer->stop();
    // If SetApplicationWindows has run by now, the view check marks take the tool windows'
    // visibility.
    updateViewChecks();

    OpenStartupDocument();

    // The splash is hidden and released before startupFinished_ is set and startupCompleted is
    // emitted.
    if (FSplash) {
        FSplash->hide();
        FSplash.reset();
    }
    activateWindow();
    startupFinished_ = true;
    emit startupCompleted();
}

// A layout named on the command line; else the layout Norvane 2 used last,
// when the options ask for it; a new document otherwise, and also when that
// layout is missing or does not read (reported once), so the editor always
// starts with a document.
void TveMain::OpenStartupDocument() {
    QString layout;
    if (!commandLine_.files.isEmpty()) {
        layout = commandLine_.files.first();
    } else if (nv::Options().Files.LoadLastOnStartup) {
        // Only the LastConfig string under this current-user key is read. A missing key or value
        // leaves layout empty, which leads to a new document without a warning.
        const nv::RegistryKey key =
            nv::RegistryKey::open(HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\Norvane2");
        if (key) {
            if (const auto lastConfig = key.readString("LastConfig")) layout = QString::fromStdString(*lastConfig);
        }
    }
    bool opened = false;
    if (!layout.isEmpty()) {
        // A file that exists but fails to open leaves opened false and falls through to a new
        // document. A name that is not a file gives only the warning.
        if (QFileInfo(layout).isFile())
            RunGuarded([&] { opened = OpenFile(layout, TOpenMode::Open); });  // a bad file is reported there
        else
            ShowWarning("The layout " + layout.toStdString() + " does not exist. A new layout has been started.");
    }
    if (!opened) NewDocument();
}

// Installs this window as event filter on each tool window, so their show and hide events refresh
// the check marks and their activation steers the editing actions. Passing null returns before any
// of this.
void TveMain::SetApplicationWindows(TEditorWindows* windows) {
    windows_ = windows;
    if (!windows_) return;
    watchToolWindow(&windows_->veInspector(), actionOI);
    watchToolWindow(&windows_->vePlugin(), actionPluginPalette);
    watchToolWindow(&windows_->SnipWin(), actionSnippet);
    watchToolWindow(&windows_->VariableWin(), actionSensorListing);
    watchToolWindow(&windows_->ParameterDetailsWindow(), actionParameterDetails);
    // The main window filters its own events too, so its own activation reaches
    // SetActiveWindowName under the name veMain.
    installEventFilter(this);
    // About and Event Manager are connected here, because their dialogs come from windows_.
    connectCommand(About1, this, [this] { windows_->About().exec(); });
    connectCommand(ShowEventManager1, this, [this] { windows_->EventMgrDlg().exec(); });
}

void TveMain::createActions() {
    // All actions are owned by the main window. Save starts disabled and the modified-change
    // callback enables it.
    actionNew = newAction(this, QStringLiteral("actionNew"), QStringLiteral("Create New ..."),
                          QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Create a new NML file"));
    actionLoad = newAction(this, QStringLiteral("actionLoad"), QStringLiteral("Open ..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Load a NML file"));
    actionSave = newAction(this, QStringLiteral("actionSave"), QStringLiteral("Save"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Save current file"));
    actionSave->setEnabled(false);
    actionQuit = newAction(this, QStringLiteral("actionQuit"), QStringLiteral("Exit"),
                           QKeySequence(Qt::ALT | Qt::Key_F4));
    SaveAs1 = newAction(this, QStringLiteral("SaveAs1"), QStringLiteral("Save &As..."));
    ImportNML1 = newAction(this, QStringLiteral("ImportNML1"), QStringLiteral("Import NML ..."));
    Preferences1 = newAction(this, QStringLiteral("Preferences1"), QStringLiteral("Preferences"));

    actionDelete = newAction(this, QStringLiteral("actionDelete"), QStringLiteral("Delete"),
                             QKeySequence(Qt::Key_Delete), QStringLiteral("Delete Current selected object"));
    actionCopy = newAction(this, QStringLiteral("actionCopy"), QStringLiteral("Copy"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("Copy selected objects"));
    actionCut = newAction(this, QStringLiteral("actionCut"), QStringLiteral("Cut"),
                          QKeySequence(Qt::CTRL | Qt::Key_X),
                          QStringLiteral("Copy objects to the clipboard and delete them"));
    actionPaste = newAction(this, QStringLiteral("actionPaste"), QStringLiteral("Paste"),
                            QKeySequence(Qt::CTRL | Qt::Key_V),
                            QStringLiteral("Paste objects in clipboard onto the selected object"));
    actionLeft = newAction(this, QStringLiteral("actionLeft"), QStringLiteral("Left"), QKeySequence(Qt::Key_Left));
    actionRight = newAction(this, QStringLiteral("actionRight"), QStringLiteral("Right"), QKeySequence(Qt::Key_Right));
    actionUp = newAction(this, QStringLiteral("actionUp"), QStringLiteral("Up"), QKeySequence(Qt::Key_Up));
    actionDown = newAction(this, QStringLiteral("actionDown"), QStringLiteral("Down"), QKeySequence(Qt::Key_Down));

    actionOI = newAction(this, QStringLiteral("actionOI"), QStringLiteral("Object Inspector"), {},
                         QStringLiteral("Toogle Object inspector window"));
    actionPluginPalette = newAction(this, QStringLiteral("actionPluginPalette"), QStringLiteral("Plugin Palette"), {},
                                    QStringLiteral("Toggle Plugin Palette window"));
    actionSnippet = newAction(this, QStringLiteral("actionSnippet"), QStringLiteral("Code Snippet"), {},
                              QStringLiteral("Toggle Code snippet window"));
    actionSensorListing = newAction(this, QStringLiteral("actionSensorListing"), QStringLiteral("Sensor Listing"), {},
                                    QStringLiteral("Toggle sensor listing window"));
    actionParameterDetails = newAction(this, QStringLiteral("actionParameterDetails"),
                                       QStringLiteral("Plugin Parameter Details"), QKeySequence(Qt::Key_F1),
                                       QStringLiteral("Toggle plugin parameter details window"));
    // Parameter details starts hidden and disabled. It appears on the tool bar and in the View
    // menu, but stays hidden there while it is invisible.
    actionParameterDetails->setEnabled(false);
    actionParameterDetails->setVisible(false);
    // The toggles are checkable, so updateViewChecks can show each tool window's visibility as a
    // check mark.
    for (QAction* toggle : {actionOI, actionPluginPalette, actionSnippet, actionSensorListing, actionParameterDetails})
        toggle->setCheckable(true);
    FullScreenEdit = newAction(this, QStringLiteral("FullScreenEdit"), QStringLiteral("Full Screen"),
                               QKeySequence(Qt::Key_F11), QStringLiteral("Toggle Full Screen Editing"));
    actionAddForm = newAction(this, QStringLiteral("actionAddForm"), QStringLiteral("Add Form to project"), {},
                              QStringLiteral("Add Form to project"));

    // Shortcuts work wherever the main window is active, menus or not.
    addActions({actionNew, actionLoad, actionSave, actionQuit, actionDelete, actionCopy, actionCut, actionPaste,
                actionLeft, actionRight, actionUp, actionDown, actionParameterDetails, FullScreenEdit});

    connectCommand(actionQuit, this, [this] { Exit(); });
    connectCommand(actionNew, this, [this] { NewDocument(); });
    // An empty name makes OpenFile ask for the file through a dialog.
    connectCommand(actionLoad, this, [this] { OpenFile(QString(), TOpenMode::Open); });
    connectCommand(actionSave, this, [this] { SaveDocument(false); });
    connectCommand(SaveAs1, this, [this] { SaveDocument(true); });
    connectCommand(ImportNML1, this, [this] { OpenFile(QString(), TOpenMode::Import); });
    connectCommand(actionAddForm, this, [this] { AddForm(); });
    // Until SetApplicationWindows has supplied the windows, the toggles do nothing.
    connectCommand(actionOI, this, [this] {
        if (windows_) ToggleWindow(&windows_->veInspector());
    });
    connectCommand(actionPluginPalette, this, [this] {
        if (windows_) ToggleWindow(&windows_->vePlugin());
    });
    connectCommand(actionSnippet, this, [this] {
        if (windows_) ToggleWindow(&windows_->SnipWin());
    });
    connectCommand(actionSensorListing, this, [this] {
        if (windows_) ToggleWindow(&windows_->VariableWin());
    });
    connectCommand(actionParameterDetails, this, [this] {
        if (windows_) ToggleWindow(&windows_->ParameterDetailsWindow());
    });
}

void TveMain::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addAction(actionNew);
    File1->addAction(actionLoad);
    // rebuildRecentMenu fills this submenu and shows or hides it.
    Reopen1 = File1->addMenu(QStringLiteral("Reopen"));
    Reopen1->setObjectName(QStringLiteral("Reopen1"));
    Reopen1->menuAction()->setObjectName(QStringLiteral("Reopen1Item"));
    File1->addAction(actionSave);
    File1->addAction(SaveAs1);
    File1->addSeparator();
    File1->addAction(ImportNML1);
    File1->addSeparator();
    File1->addAction(Preferences1);
    File1->addSeparator();
    File1->addAction(actionQuit);

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->addAction(actionCut);
    Edit1->addAction(actionCopy);
    Edit1->addAction(actionPaste);

    View1 = bar->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    // The View entries are linked copies of the tool-bar toggles, so a check or enabled change on
    // either side shows on both.
    CodeSnippetWindow1 = linkedMenuItem(View1, QStringLiteral("CodeSnippetWindow1"), actionSnippet);
    ObjectInspector1 = linkedMenuItem(View1, QStringLiteral("ObjectInspector1"), actionOI);
    PluginPalette1 = linkedMenuItem(View1, QStringLiteral("PluginPalette1"), actionPluginPalette);
    View1->addAction(actionParameterDetails);
    SensorListingWindow1 = linkedMenuItem(View1, QStringLiteral("SensorListingWindow1"), actionSensorListing);
    View1->addSeparator();
    Presets1 = View1->addMenu(QStringLiteral("Presets"));
    Presets1->setObjectName(QStringLiteral("Presets1"));
    Simple1 = newAction(Presets1, QStringLiteral("Simple1"), QStringLiteral("Simple"));
    Advanced1 = newAction(Presets1, QStringLiteral("Advanced1"), QStringLiteral("Advanced"));
    Hardcore1 = newAction(Presets1, QStringLiteral("Hardcore1"), QStringLiteral("Hardcore"));
    Presets1->addActions({Simple1, Advanced1, Hardcore1});
    // The flags stand for inspector, palette, snippet and sensor listing. Simple shows the
    // inspector and palette only, Advanced adds the sensor listing, and Hardcore shows all four.
    // The parameter details window is not touched.
    connectCommand(Simple1, this, [this] { ApplyPreset(true, true, false, false); });
    connectCommand(Advanced1, this, [this] { ApplyPreset(true, true, false, true); });
    connectCommand(Hardcore1, this, [this] { ApplyPreset(true, true, true, true); });
    View1->addSeparator();
    View1->addAction(FullScreenEdit);

    Tools1 = bar->addMenu(QStringLiteral("&Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    PlugInManager1 = newAction(Tools1, QStringLiteral("PlugInManager1"), QStringLiteral("PlugIn Manager"));
    Tools1->addAction(PlugInManager1);
    connectCommand(PlugInManager1, this, [this] { RunPlugInManager(); });

    Debug1 = bar->addMenu(QStringLiteral("&Debug"));
    Debug1->setObjectName(QStringLiteral("Debug1"));
    // Creates a Debug menu item owned by that menu and returns it, so a command can be connected
    // to it.
    const auto debugItem = [this](const QString& name, const QString& caption) {
        QAction* item = newAction(Debug1, name, caption);
        Debug1->addAction(item);
        return item;
    };
    connectCommand(debugItem(QStringLiteral("ShowfullNML1"), QStringLiteral("Show full NML")), this,
                   [this] { selectRootWithRefresh(); });
    debugItem(QStringLiteral("ShowAddSensor1"), QStringLiteral("Show \"Add Sensor\""));
    // Its command is connected in SetApplicationWindows, once the dialog exists.
    ShowEventManager1 = debugItem(QStringLiteral("ShowEventManager1"), QStringLiteral("Show \"Event Manager\""));
    connectCommand(debugItem(QStringLiteral("ToggleVarMgrTimer1"), QStringLiteral("Toggle VarMgr Timer")), this,
                   [this] {
                       // Stops every variable-manager timer if they are running, and starts them
                       // all otherwise.
                       if (VarMgr()->IsRunning()) VarMgr()->StopAll();
                       else VarMgr()->StartAll();
                   });
    debugItem(QStringLiteral("SelectNIL1"), QStringLiteral("Select NIL!"));
    debugItem(QStringLiteral("DumpObjectlist1"), QStringLiteral("Dump Object list"));
    debugItem(QStringLiteral("temp1"), QStringLiteral("temp"));
    connectCommand(debugItem(QStringLiteral("SaveDVVisual1"), QStringLiteral("Save DVVisual")), this, [this] {
        // Writes the default-value files into the executable's folder; Load DVVisual reads them
        // back the way start-up does.
        nv::SaveDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString(), GenEditorSupport(),
                                  VisEditorSupport(), FormEditorSupport());
    });
    connectCommand(debugItem(QStringLiteral("LoadDVVisual1"), QStringLiteral("Load DVVisual")), this, [this] {
        for (const std::string& failure :
             FSession->LoadDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString()))
            ShowError(failure);
    });
    debugItem(QStringLiteral("TemplateDLG1"), QStringLiteral("TemplateDLG"));

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Extendedhints1 = newAction(Help1, QStringLiteral("Extendedhints1"), QStringLiteral("Extended hints"));
    Extendedhints1->setCheckable(true);
    Help1->addAction(Extendedhints1);
    Tutorials1 = Help1->addMenu(QStringLiteral("Tutorials"));
    Tutorials1->setObjectName(QStringLiteral("Tutorials1"));
    TSSCreationTools1 = Help1->addMenu(QStringLiteral("TSS Creation Tools"));
    TSSCreationTools1->setObjectName(QStringLiteral("TSSCreationTools1"));
    ObjectTracer1 = newAction(TSSCreationTools1, QStringLiteral("ObjectTracer1"), QStringLiteral("Object Tracer"));
    ObjectTracer1->setCheckable(true);
    ShowEventPaths1 = newAction(TSSCreationTools1, QStringLiteral("ShowEventPaths1"), QStringLiteral("Show Event Paths"));
    ShowEventPaths1->setCheckable(true);
    TSSCreationTools1->addActions({ObjectTracer1, ShowEventPaths1});
    Help1->addSeparator();
    About1 = newAction(Help1, QStringLiteral("About1"), QStringLiteral("About"));
    Help1->addAction(About1);

    // The popups are owned by the window and must exist before FormCreate passes them to the view
    // factory.
    Popup_FormPanels = new QMenu(this);
    Popup_FormPanels->setObjectName(QStringLiteral("Popup_FormPanels"));
    Popup_Visuals = new QMenu(this);
    Popup_Visuals->setObjectName(QStringLiteral("Popup_Visuals"));
}

void TveMain::createToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("Main"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->addAction(actionNew);
    ToolBar1->addAction(actionSave);
    ToolBar1->addAction(actionLoad);
    ToolBar1->addAction(actionAddForm);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actionCut);
    ToolBar1->addAction(actionCopy);
    ToolBar1->addAction(actionPaste);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actionOI);
    ToolBar1->addAction(actionPluginPalette);
    ToolBar1->addAction(actionSnippet);
    ToolBar1->addAction(actionSensorListing);
    ToolBar1->addAction(actionParameterDetails);
    ToolBar1->addSeparator();
    ToolBar1->addAction(FullScreenEdit);
}

void TveMain::createDesignArea() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The design area keeps the picture's own size and scrolls, with the picture pinned to the
    // top-left corner.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DesktopImage1 = new TDesktopImageView;
    ScrollBox1->setWidget(DesktopImage1);
    // Wheel events on the viewport go to eventFilter, which scrolls in place of the scroll area.
    ScrollBox1->viewport()->installEventFilter(this);
    setCentralWidget(ScrollBox1);
    // A click on the bare desktop selects the document's NML node, so no form
    // stays selected.
    connect(DesktopImage1, &TDesktopImageView::clicked, this, [this] {
        RunGuarded([this] {
            // Nothing happens unless a display node exists and has a parent.
            if (nv::TedDisplayNode* display = Tree()->GetDisplayNode(); display && display->Parent())
                Selection().Select(*display->Parent());
        });
    });
    connect(DesktopImage1, &TDesktopImageView::cursorMoved, this, [this](const QPoint& at) {
        // The second panel shows the cursor position in desktop coordinates.
        StatusPanel1->setText(QStringLiteral("Cursor Coordinates [Desktop: X = %1, Y = %2]").arg(at.x()).arg(at.y()));
    });
}

void TveMain::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    bar->addWidget(StatusPanel0);
    // A stretch of 1 gives the second panel whatever width the first leaves.
    bar->addWidget(StatusPanel1, 1);
}

void TveMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The first panel gets the bar's width minus 480, never below 0. For example, a 1024-pixel bar
    // gives 544 pixels and leaves 480 for the second panel. Below 480 pixels the first panel has
    // no width.
    StatusPanel0->setFixedWidth(std::max(0, statusBar()->width() - 480));
}

bool TveMain::event(QEvent* event) {
    // The current hint goes to the first status panel, not over both.
    if (event->type() == QEvent::StatusTip) {
        StatusPanel0->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning true keeps QMainWindow from also showing the tip as a status-bar message.
        return true;
    }
    return QMainWindow::event(event);
}

bool TveMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        // One notch (120) scrolls 120 pixels; Shift turns it sideways.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // The vertical delta is used first, and the horizontal one when it is zero. For example,
        // one notch down gives -120, which adds 120 to the bar's value; the scroll bar clamps the
        // value to its range.
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        QScrollBar* scrollBar = (wheel->modifiers() & Qt::ShiftModifier) ? ScrollBox1->horizontalScrollBar()
                                                                          : ScrollBox1->verticalScrollBar();
        scrollBar->setValue(scrollBar->value() - delta);
        // Consuming the event stops the scroll area from scrolling a second time.
        return true;
    }
    // The top-level windows this filter sees are the main window and the tool windows registered
    // in SetApplicationWindows.
    if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            updateViewChecks();
            break;
        case QEvent::WindowActivate:
            SetActiveWindowName(window->objectName());
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TveMain::watchToolWindow(QWidget* window, QAction* toggle) {
    Q_UNUSED(toggle);
    window->installEventFilter(this);
}

void TveMain::updateViewChecks() {
    // Without tool windows the check marks stay as they are.
    if (!windows_) return;
    actionOI->setChecked(windows_->veInspector().isVisible());
    actionPluginPalette->setChecked(windows_->vePlugin().isVisible());
    actionSnippet->setChecked(windows_->SnipWin().isVisible());
    actionSensorListing->setChecked(windows_->VariableWin().isVisible());
    actionParameterDetails->setChecked(windows_->ParameterDetailsWindow().isVisible());
}

void TveMain::ToggleWindow(QWidget* window) {
    window->setVisible(!window->isVisible());
    // The check marks are refreshed at once, so the toggle shows the new state straight away.
    updateViewChecks();
}

void TveMain::ApplyPreset(bool inspector, bool palette, bool snippet, bool sensorListing) {
    // The parameter details window keeps its current visibility.
    if (!windows_) return;
    windows_->veInspector().setVisible(inspector);
    windows_->vePlugin().setVisible(palette);
    windows_->SnipWin().setVisible(snippet);
    windows_->VariableWin().setVisible(sensorListing);
    updateViewChecks();
}

void TveMain::SetActiveWindowName(const QString& name) {
    // Names are compared in upper case, so "veMain" matches "VEMAIN". The main window enables
    // clipboard and editing actions, SnipWin enables the clipboard actions only, and the
    // inspector, variable and plug-in windows disable both. Any other window leaves both groups as
    // they were.
    const QString upper = name.toUpper();
    bool clipboard = false;
    bool editing = false;
    if (upper == QLatin1String("VEMAIN")) {
        clipboard = editing = true;
    } else if (upper == QLatin1String("SNIPWIN")) {
        clipboard = true;
    } else if (upper != QLatin1String("VEINSPECTOR") && upper != QLatin1String("VARIABLEWIN") &&
               upper != QLatin1String("VEPLUGIN")) {
        return;  // only the five main windows steer the editing actions
    }
    for (QAction* action : {actionCopy, actionCut, actionPaste}) action->setEnabled(clipboard);
    for (QAction* action : {actionDelete, actionLeft, actionRight, actionUp, actionDown}) action->setEnabled(editing);
}

void TveMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show restores the layout, and it needs windows_ already set.
    if (firstShowDone_) return;
    firstShowDone_ = true;
    RunGuarded([this] { RestoreLayout(); });
}

void TveMain::closeEvent(QCloseEvent* event) {
    // Closing is Exit; the application ends through it, or not at all.
    event->ignore();
    if (!ended_) RunGuarded([this] { Exit(); });
}

bool TveMain::Exit() {
    // Cancel or a failed save at the question returns false with nothing saved.
    if (!SaveQuestion()) return false;
    SetCurrentFile(QString());
    nv::SaveOptions(nv::Options());
    SaveLayout();
    ended_ = true;
    emit applicationEnded();
    return true;
}

bool TveMain::RunPlugInManager() {
    // Like Exit, but only the recent list is saved, not the options. The manager starts detached
    // from its own folder with a launch-editor argument. The application ends even when the start
    // fails, after an error box.
    if (!SaveQuestion()) return false;
    SetCurrentFile(QString());
    RecentList().Save();
    SaveLayout();
    const QFileInfo program(QString::fromStdString(PlugInManagerPath()));
    if (!QProcess::startDetached(program.absoluteFilePath(), {QStringLiteral("/LaunchEditor")},
                                 program.absolutePath()))
        ShowError("The plug-in manager could not be started:\r\n" + PlugInManagerPath());
    ended_ = true;
    emit applicationEnded();
    return true;
}

bool TveMain::SaveQuestion() {
    // An unmodified document needs no question.
    if (!Tree()->Modified()) return true;
    // Yes returns the result of the save, and No discards the changes. Cancel, and any other
    // answer, returns false.
    switch (AskYesNoCancel("Configuration has been changed, Save ?")) {
    case MsgAnswer::Yes:
        // A save that was cancelled in its dialog, or failed, keeps the
        // document: the command that asked does not go on.
        return SaveDocument(false);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void TveMain::selectRootWithRefresh() {
    // Does nothing when the tree has no root.
    if (nv::TEdRootNode* root = Tree()->Root()) nv::ReselectWithRefresh(&Selection(), *root);
}


bool TveMain::NewDocument() {
    if (!SaveQuestion()) return false;
    // The document is replaced only after the question passes, and the caption follows.
    FSession->NewDocument();
    UpdateCaption();
    return true;
}

bool TveMain::OpenFile(const QString& name, TOpenMode mode) {
    // When the save question stops an open of a named file, that name still goes into the recent
    // list. Imports skip the question, because they add to the open document.
    if (mode == TOpenMode::Open && !SaveQuestion()) {
        if (!name.isEmpty()) RecentList().Add(name.toStdString());
        return false;
    }
    QString fileName = name;
    if (fileName.isEmpty()) {
        // With an empty name, a dialog opens in the default folder. Cancelling returns false.
        const auto chosen = AskFileName(FileDialogKind::Open,
                                        mode == TOpenMode::Open ? QStringLiteral("Load NML Config ...")
                                                                : QStringLiteral("Import NML File into current Config ..."),
                                        QString::fromStdString(nv::Options().Files.DefaultFolder));
        if (!chosen) return false;
        fileName = *chosen;
    }
    // A path that is not an existing file returns false without a message; at start-up this leads
    // to a new document.
    if (!QFileInfo(fileName).isFile()) return false;
    // The file is read completely into a fresh tree (or fragment) before the
    // open document changes: a layout that fails half-way leaves it as it was.
    const std::filesystem::path file(fileName.toStdString());
    // Returns the session's own result, and the caption is updated either way.
    const bool done = mode == TOpenMode::Open ? FSession->OpenDocument(file) : FSession->ImportDocument(file);
    UpdateCaption();
    return done;
}

bool TveMain::SaveDocument(bool askName) {
    // Asks for a name when there is no current file, or for Save As. Cancelling returns false and
    // keeps the current file.
    if (CurrentFile().isEmpty() || askName) {
        const auto chosen = AskFileName(FileDialogKind::Save, QStringLiteral("Save Config File ..."),
                                        QString::fromStdString(nv::Options().Files.DefaultFolder));
        if (!chosen) return false;
        // The chosen name becomes the current file before anything is written.
        SetCurrentFile(*chosen);
    }
    // A name without the extension gets it; the name as chosen stays in the
    // recent-file list.
    const std::string target = nv::TEditorSession::WithNmlExtension(CurrentFile().toStdString());
    // The current file is replaced only when WithNmlExtension changed the name.
    if (target != CurrentFile().toStdString()) SetCurrentFile(QString::fromStdString(target));
    // Written before the document counts as saved: a failed write raises, the
    // old file stays intact and the document stays modified.
    FSession->SaveDocument(target);
    UpdateCaption();
    return true;
}

nv::TEdFormNode* TveMain::AddForm() {
    nv::TedDisplayNode* display = Tree()->GetDisplayNode();
    // With no display node there is nowhere to add a form, so nullptr is returned.
    if (!display) return nullptr;
    nv::TEdFormNode* form = display->AddForm(-1, -1);
    // The new form is selected and refreshed, so the other windows show it.
    if (form) nv::ReselectWithRefresh(&Selection(), *form);
    return form;
}

void TveMain::SetCurrentFile(const QString& name) {
    // Every change of the current file updates the window caption.
    FSession->SetCurrentFile(name.toStdString());
    UpdateCaption();
}

void TveMain::UpdateCaption() { setWindowTitle(QString::fromStdString(FSession->Caption())); }

void TveMain::rebuildRecentMenu(const nv::TRecentMenu& menu) {
    // clear deletes the old items, which are owned by the menu, including the one whose signal may
    // still be running.
    Reopen1->clear();
    for (size_t i = 0; i < menu.Items.size(); ++i) {
        QAction* item = Reopen1->addAction(QString::fromStdString(menu.Items[i].Caption));
        // Object names run Reopen1Item0, Reopen1Item1 and so on, matching the index passed to
        // PickMenuItem.
        item->setObjectName(QStringLiteral("Reopen1Item%1").arg(i));
        // Picking rebuilds this menu: run it once the menu's signal is done.
        connect(item, &QAction::triggered, this, [this, index = int(i)] {
            QMetaObject::invokeMethod(
                this, [this, index] { RunGuarded([this, index] { RecentList().PickMenuItem(index); }); },
                Qt::QueuedConnection);
        });
    }
    // The submenu is hidden whenever the recent menu says it is not visible.
    Reopen1->menuAction()->setVisible(menu.Visible);
}

void TveMain::SaveLayout() {
    if (!windows_) return;
    for (QWidget* window : windows_->Forms()) {
        // Every tool window is rolled down before the geometry is stored, so the saved layout
        // records them unrolled.
        if (auto* toolWindow = qobject_cast<TToolWindow*>(window)) toolWindow->SetRolledDown(true);
    }
    // The layout is stored under the application's file path.
    SaveWindowLayout(windows_->Forms(), QCoreApplication::applicationFilePath());
}

void TveMain::RestoreLayout() {
    if (!windows_) return;
    // Once the windows are restored, the check marks are refreshed to show their visibility.
    RestoreWindowLayout(windows_->Forms(), this);
    updateViewChecks();
}

}  // namespace nvui
