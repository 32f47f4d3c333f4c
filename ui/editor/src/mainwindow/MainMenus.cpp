// The main window's actions (captions, shortcuts, hints), its menus and its
// tool bar. The editing commands behind them are wired in CommandGlue.cpp.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "ActionHelpers.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/sensors/ParameterDetailsWin.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/mainwindow/ExtendedHints.h"
#include "nvui/mainwindow/PopupMenus.h"

namespace nvui {

using mainwindow::connectCommand;
using mainwindow::linkedMenuItem;
using mainwindow::newAction;

// Creates every action with the main window as parent. This must run before createMenus and
// createToolBar, which only place these actions, and before TfsToolbar is built, since it takes
// them from here. The same QAction appears in each menu and bar, so enabling or checking it once
// shows everywhere. Save, Undo, Redo and Parameter Details start disabled.
void TveMain::createActions() {
    actionNew = newAction(this, QStringLiteral("actionNew"), QStringLiteral("Create New ..."),
                          QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Create a new NML file"));
    actionLoad = newAction(this, QStringLiteral("actionLoad"), QStringLiteral("Open ..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Load a NML file"));
    actionSave = newAction(this, QStringLiteral("actionSave"), QStringLiteral("Save"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Save current file"));
    // FormCreate's modified-change handler enables Save when the document becomes modified and
    // disables it again when it no longer is.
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
    actionUndo = newAction(this, QStringLiteral("actionUndo"), QStringLiteral("Undo"),
                           QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("Take back the last change"));
    // Redo is given an empty sequence here and then both Ctrl+Shift+Z and Ctrl+Y below; either one
    // triggers it.
    actionRedo = newAction(this, QStringLiteral("actionRedo"), QStringLiteral("Redo"), {},
                           QStringLiteral("Make the change taken back again"));
    actionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    actionUndo->setEnabled(false);
    actionRedo->setEnabled(false);
    // The four arrow actions appear in no menu or bar. They act only through their shortcuts,
    // which is why they are in the addActions list below.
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
    // A hidden action shows neither in the View menu nor on the tool bars, and while it is
    // disabled its F1 shortcut does not fire.
    actionParameterDetails->setEnabled(false);
    actionParameterDetails->setVisible(false);
    // Checkable so the menu and the bars can show whether each tool window is up. The main
    // window's event filter calls updateViewChecks whenever one of these windows is shown or
    // hidden, which keeps the marks current.
    for (QAction* toggle : {actionOI, actionPluginPalette, actionSnippet, actionSensorListing, actionParameterDetails})
        toggle->setCheckable(true);
    FullScreenEdit = newAction(this, QStringLiteral("FullScreenEdit"), QStringLiteral("Full Screen"),
                               QKeySequence(Qt::Key_F11), QStringLiteral("Toggle Full Screen Editing"));
    actionAddForm = newAction(this, QStringLiteral("actionAddForm"), QStringLiteral("Add Form to project"), {},
                              QStringLiteral("Add Form to project"));

    // Shortcuts work while the main window is the active window, menus or
    // not, and never while another window (a text field of the inspector or
    // the snippet window) has the keyboard.
    addActions({actionNew, actionLoad, actionSave, actionQuit, actionUndo, actionRedo, actionDelete, actionCopy,
                actionCut, actionPaste, actionLeft, actionRight, actionUp, actionDown, actionParameterDetails,
                FullScreenEdit});
    for (QAction* arrow : {actionLeft, actionRight, actionUp, actionDown}) arrow->setShortcutContext(Qt::WindowShortcut);

    // Exit can refuse: when the save question is cancelled, or the save fails, the editor keeps
    // running.
    connectCommand(actionQuit, this, [this] { Exit(); });
    // "Create New ...": the New Items dialog; its "NML Project" is New.
    // Like Save, Create New and Open report only what they did: a tutorial
    // waiting for them waits on after a cancel.
    connectCommand(actionNew, this, [this] {
        if (NewItems()) NotifyTutorial(actionNew);
    });
    connectCommand(actionLoad, this, [this] {
        // An empty name makes OpenFile ask for the file. It returns false on a cancelled dialog, a
        // missing file or a refused save question, and in those cases the tutorial is not told.
        if (OpenFile(QString(), TOpenMode::Open)) NotifyTutorial(actionLoad);
    });
    // A cancelled save has not saved: a tutorial waiting for it waits on.
    connectCommand(actionSave, this, [this] {
        if (SaveDocument(false)) NotifyTutorial(actionSave);
    });
    // Save As always asks for a name (askName is true), even when the document already has a file.
    connectCommand(SaveAs1, this, [this] { SaveDocument(true); });
    // Import mode skips the save question and merges the file into the open document through
    // ImportDocument.
    connectCommand(ImportNML1, this, [this] { OpenFile(QString(), TOpenMode::Import); });
    // Each toggle does nothing until SetApplicationWindows has attached the windows.
    connectCommand(actionOI, this, [this] {
        if (windows_) ToggleWindow(&windows_->veInspector(), actionOI);
    });
    connectCommand(actionPluginPalette, this, [this] {
        if (windows_) ToggleWindow(&windows_->vePlugin(), actionPluginPalette);
    });
    connectCommand(actionSnippet, this, [this] {
        if (windows_) ToggleWindow(&windows_->SnipWin(), actionSnippet);
    });
    connectCommand(actionSensorListing, this, [this] {
        if (windows_) ToggleWindow(&windows_->VariableWin(), actionSensorListing);
    });
    connectCommand(actionParameterDetails, this, [this] {
        if (windows_) ToggleWindow(&windows_->ParameterDetailsWindow(), actionParameterDetails);
    });
}

// Builds the menu bar from left to right: File, Edit, View, Tools, Debug, Help. It must come after
// createActions, and before FormCreate, which reads Debug1, PlugInManager1 and the popup pointers
// set at the end.
void TveMain::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addAction(actionNew);
    File1->addAction(actionLoad);
    // The Reopen submenu starts empty. rebuildRecentMenu clears and refills it from the recent
    // list, naming the items Reopen1Item0, Reopen1Item1 and so on, and hides it when the recent
    // menu is not visible.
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
    Edit1->addAction(actionUndo);
    Edit1->addAction(actionRedo);
    Edit1->addSeparator();
    Edit1->addAction(actionCut);
    Edit1->addAction(actionCopy);
    Edit1->addAction(actionPaste);
    Edit1->addAction(actionDelete);

    View1 = bar->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    // Parameter Details goes in as the action itself; the other four window toggles go in through
    // linkedMenuItem, each under its own object name.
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
    // The three presets differ only in the last two flags: Simple sets neither, Advanced sets the
    // fourth, and Hardcore sets both.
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
    // The action's parent is Tools1, and its F9 shortcut is made known to the window below.
    actionRunOnDesktop = newAction(Tools1, QStringLiteral("actionRunOnDesktop"), QStringLiteral("Run on Desktop"),
                                   QKeySequence(Qt::Key_F9),
                                   QStringLiteral("Play the layout on the desktop with the monitor"));
    Tools1->addAction(actionRunOnDesktop);
    // Added to the main window too, like the actions in createActions, so F9 follows the same
    // window-wide rule as the other shortcuts.
    addAction(actionRunOnDesktop);
    connectCommand(actionRunOnDesktop, this, [this] { RunOnDesktop(); });

    // The Debug menu always lands between Tools and Help; whether it can be seen is decided in
    // FormCreate.
    createDebugMenu(bar);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    // TExtendedHints swallows the tool-tip events of every widget except tool buttons unless its
    // everywhere_ flag is set. This check mark drives that flag through SetShowHintEverywhere.
    Extendedhints1 = newAction(Help1, QStringLiteral("Extendedhints1"), QStringLiteral("Extended hints"));
    Extendedhints1->setCheckable(true);
    Help1->addAction(Extendedhints1);
    // Follows the check mark, however it changes (the tutorial runner
    // switches it off for a run and back on after).
    FExtendedHints = std::make_unique<TExtendedHints>();
    // The filter object has no Qt parent: the unique_ptr owns it. It installs itself on the
    // application when constructed and removes itself when destroyed.
    connect(Extendedhints1, &QAction::toggled, this, [this](bool on) { FExtendedHints->SetShowHintEverywhere(on); });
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

    // TPopupMenus is built from the finished main window, and its three menus are copied into
    // members. FormCreate hands Popup_FormPanels and Popup_Visuals to the panel view host, so this
    // has to come before it.
    Popups = new TPopupMenus(*this);
    Popup_Desktop = Popups->Popup_Desktop;
    Popup_FormPanels = Popups->Popup_FormPanels;
    Popup_Visuals = Popups->Popup_Visuals;
}

// Holds the same actions as the full-screen tool bar, except that it uses actionAddForm itself and
// adds Run on Desktop. It cannot be moved, and FormCreate fixes its height to its size hint.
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
    ToolBar1->addAction(actionRunOnDesktop);
    // widgetForAction gives the tool button created for the action; only this button is given the
    // action's caption as its accessible name.
    ToolBar1->widgetForAction(actionRunOnDesktop)->setAccessibleName(actionRunOnDesktop->text());
}

}  // namespace nvui
