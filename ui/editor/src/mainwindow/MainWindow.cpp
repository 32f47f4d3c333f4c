#include "nvui/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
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
#include <nvplugins/PlugInErrors.h>
#include <nvtemplates/TemplateFolders.hpp>

#include "nvui/app/AboutDlg.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvqthost/ComponentPath.h"
#include "nvqthost/DesktopImage.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/tutorials/QtTutorialHost.h"
#include "nvui/sensors/EventMgrDlg.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/repair/MissingPlugInsDlg.h"
#include "nvqthost/ExceptionReport.h"
#include "nvqthost/FileDialogs.h"
#include "nvqthost/MessageBoxes.h"
#include "nvqthost/RegistryNotices.h"
#include "nvqthost/StandardError.h"
#include "nvqthost/StartupTrace.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/sensors/ParameterDetailsWin.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/app/SplashScreen.h"
#include "nvui/templates/TempDlg.h"
#include "nvui/templates/AddTempDlg.h"
#include "nvui/toolwindow/ToolWindow.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/mainwindow/WindowLayout.h"
#include "nvui/mainwindow/ExtendedHints.h"
#include "nvui/mainwindow/FullScreen.h"
#include "nvui/mainwindow/PopupMenus.h"
#include "nvui/mainwindow/QtSystemClipboard.h"
#include "nvui/mainwindow/SelectionViews.h"
#include "nvui/sensors/PaletteDrag.h"

namespace nvui {

namespace {

// Tells the start-up trace when the first paint of a widget, or of one below
// it, is through; then goes.
class TFirstPaintTrace final : public QObject {
public:
    TFirstPaintTrace(QWidget& surface, const char* step) : QObject(&surface), surface_(surface), step_(step) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && watched->isWidgetType() &&
            (watched == &surface_ || surface_.isAncestorOf(static_cast<QWidget*>(watched)))) {
            done_ = true;
            qApp->removeEventFilter(this);
            // Queued: told once the whole paint pass is through.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    TStartupTrace::Mark(step_);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& surface_;
    const char* step_;
    bool done_ = false;
};

// Plug-ins that could not be loaded, each named with its reason: on standard
// error, and in one line of the status bar.
void ReportPlugInsNotLoaded(const std::vector<std::string>& reports, QLabel& status) {
    QStringList line;
    for (const std::string& report : reports) {
        ReportOnStandardError(report);
        for (const QString& plugin : QString::fromStdString(report).split(QStringLiteral("\r\n\r\n")))
            line << QString(plugin).replace(QStringLiteral("\r\n"), QStringLiteral(": "));
    }
    if (!line.isEmpty()) status.setText(line.join(QStringLiteral("; ")));
}

}  // namespace

TveMain::TveMain(const TCommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(commandLine) {
    TStartupTrace::TStep built("main window built");
    setObjectName(QStringLiteral("veMain"));
    setWindowTitle(QStringLiteral("VorlettEd"));
    resize(1024, 700);

    StartUpTimer = new QTimer(this);
    StartUpTimer->setObjectName(QStringLiteral("StartUpTimer"));
    StartUpTimer->setInterval(100);
    connect(StartUpTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { StartUpTimerTimer(); }); });
    // Running from the window's creation, as a timer the form holds does:
    // its interval passes while the engine and the other windows are built,
    // not after them. It can only fire once a message loop runs, and waits
    // for the windows (see StartUpTimerTimer).
    StartUpTimer->start();

    createActions();
    createMenus();
    createToolBar();
    createDesignArea();
    createStatusBar();
    FullScreen = new TFullScreenEdit(*this);
    connectEditCommands();
    FormCreate();
}

TveMain::~TveMain() {
    // The engine goes first: the document's panels, plug-in instances and
    // sensor items, then every plug-in; the picture view stops showing it.
    if (DesktopImage1) DesktopImage1->SetModel(nullptr);
    nv::InstallSystemClipboard(nullptr, {});
    DetachTutorials();
    FSelectionViews.reset();
    FCommands.reset();
    FSession.reset();
    FPanelViews.reset();
    if (FHandle) NvDestroyWindow(FHandle);
}

void TveMain::SplashStep(const QString& text) {
    if (FSplash) FSplash->Step(text);
}

// Creation of the main window: the engine comes up step by step behind the
// splash window. The other windows do not exist yet; what needs them waits
// for the start-up timer.
void TveMain::FormCreate() {
    TStartupTrace::TStep options("options");
    FSplash = std::make_unique<TSplashScreen>();
    SplashStep(QStringLiteral("Loading :: Options"));
    if (!commandLine_.noSplash) FSplash->show();
    Debug1->menuAction()->setVisible(commandLine_.debug);
    FSplash->repaint();

    // Window timers of the plug-ins run on this event loop from the start;
    // the handle plug-ins get for the main window is a window of the
    // platform layer, so window timers and host calls have a real target.
    FTimerDriver = std::make_unique<TPlatformTimerDriver>(this);
    FHandle = NvCreateWindow(FHandlePixels.data(), 1, 1, 4);
    TPanelViewHost viewHost;
    viewHost.ShowStatus = [this](const QString& text) { StatusPanel1->setText(text); };
    viewHost.FormMenu = Popup_FormPanels;
    viewHost.VisualMenu = Popup_Visuals;
    FPaletteDrops = std::make_unique<TPaletteDropHandler>([this]() -> nv::TEditorCommands& { return Commands(); });
    viewHost.Drops = FPaletteDrops.get();
    FPanelViews = std::make_unique<TPanelViewFactory>(*DesktopImage1, std::move(viewHost));

    nv::SetDefaultOptions(nv::Options());
    nv::TSessionServices services;
    services.Messages = &FMessages;
    services.Clock = &FClock;
    services.Timers = &FTimerFactory;
    services.Desktop = &FDesktopServices;
    services.Views = FPanelViews.get();
    services.PlugInParentWindow = FHandle;
    FSession = std::make_unique<nv::TEditorSession>(services);
    // The commands follow the selection and record every edit from the
    // first document on.
    FCommands = std::make_unique<nv::TEditorCommands>(*FSession);
    FCommands->History().Stack().SetOnChanged([this] { updateUndoActions(); });
    FSession->LoadOptions();
    PlugInManager1->setEnabled(!PlugInManagerPath().empty() &&
                               QFileInfo(QString::fromStdString(PlugInManagerPath())).isFile());

    options.End();

    SplashStep(QStringLiteral("Loading :: Desktop Image"));
    TStartupTrace::TStep desktopPicture("desktop picture");
    ToolBar1->setFixedHeight(ToolBar1->sizeHint().height());
    nv::TDesktopImage& desktop = FSession->DesktopImage();
    desktop.FitToDesktop();
    ApplyDesktopColour();
    DesktopImage1->SetModel(&desktop);
    FSession->SetOnDesktopPictureChanged([this] { DesktopImage1->PictureChanged(); });
    FSession->ApplyDesktopOptions();
    desktopPicture.End();

    // The form manager and the variable manager (its pass timer running)
    // came with the engine.
    SplashStep(QStringLiteral("Loading :: Form Manager"));
    SplashStep(QStringLiteral("Loading :: Variable Manager"));
    SplashStep(QStringLiteral("Loading :: Creating Plugin Lists"));

    // A plug-in that fails is reported by name with its reason (a box, and
    // once more on standard error and in the status bar, where it stays in
    // sight after the box); the rest of its list loads.
    std::vector<std::string> notLoaded;
    const auto loadList = [&](void (nv::TEditorSession::*load)(const nv::TProgressCallback&), const char* step) {
        TStartupTrace::TStep listLoaded(step);
        RunGuarded([&] {
            try {
                (FSession.get()->*load)({});
            } catch (const nv::EPlugInLoadError& e) {
                notLoaded.push_back(e.message());
                throw;
            }
        });
    };
    SplashStep(QStringLiteral("Loading :: Visual Plugins"));
    loadList(&nv::TEditorSession::LoadVisualPlugIns, "visual plug-in list");
    Popups->BuildVisualPluginMenus();
    SplashStep(QStringLiteral("Loading :: General Plugins"));
    loadList(&nv::TEditorSession::LoadGeneralPlugIns, "general plug-in list");
    SplashStep(QStringLiteral("Loading :: nmlX Plugins"));
    loadList(&nv::TEditorSession::LoadNMLXPlugIns, "nmlX plug-in list");
    ReportPlugInsNotLoaded(notLoaded, *StatusPanel0);
    // A registry file set aside as damaged is told now, before the layout's
    // plug-ins turn up missing because of it.
    ShowRegistryNotices();

    SplashStep(QStringLiteral("Loading :: Recent List"));
    nv::TRecentList& recent = FSession->RecentList();
    recent.SetOnOpen([this](const std::string& path) { return OpenFile(QString::fromStdString(path), TOpenMode::Open); });
    recent.SetOnMenuChanged([this](const nv::TRecentMenu& menu) { rebuildRecentMenu(menu); });
    FSession->LoadRecentList();
    recent.RebuildMenu();

    SplashStep(QStringLiteral("Loading :: Selection Engine"));

    SplashStep(QStringLiteral("Loading :: Clipboard System"));
    Clipboard().SetOnClear([this](nv::TClipboard&) { actionPaste->setEnabled(false); });
    Clipboard().SetOnAdd([this](nv::TClipboard&) { actionPaste->setEnabled(true); });
    Clipboard().Clear();
    // Copied objects reach other programs as NML text, and NML text copied
    // elsewhere can be pasted here.
    FSystemClipboard = std::make_unique<TQtSystemClipboard>();
    nv::InstallSystemClipboard(FSystemClipboard.get(), [](const std::string& text) { ShowInformation(text); });
    FCommands->SetSystemClipboard(FSystemClipboard.get());
    if (QClipboard* system = QGuiApplication::clipboard()) {
        connect(system, &QClipboard::dataChanged, this, [this, system] {
            if (LooksLikeNml(system->text())) actionPaste->setEnabled(true);
        });
    }

    FSession->SetOnModifiedChange([this](bool modified) { actionSave->setEnabled(modified); });
    FSession->SetOnSensorStopped([this](const std::string& text) {
        StatusPanel0->setText(QString::fromStdString(text));
        ReportOnStandardError(text);
    });

    SplashStep(QStringLiteral("Loading :: Templates"));
    // The user's templates first, then the shipped ones. A file that does
    // not read is skipped without a box at every start: it is named once on
    // standard error, left where it is, and the others load.
    TStartupTrace::TStep templates("templates");
    FTemplates = std::make_unique<nv::TTemplateList>(nv::UserTemplateFolder());
    RunGuarded([this] {
        for (const std::string& report : FTemplates->LoadFolders(
                 nv::ShippedTemplateFolder(QCoreApplication::applicationDirPath().toStdString())))
            ReportOnStandardError(report);
    });
    templates.End();
    SplashStep(QStringLiteral("Loading :: Tutorials"));
    formCreated_ = true;
}

void TveMain::StartUpTimerTimer() {
    // The rest of start-up runs once the message loop is up and every window
    // exists: a box shown while they are built runs a loop of its own, in
    // which the timer may come too early. It comes again.
    if (!formCreated_ || !windows_) return;
    FindTutorials();
    Popups->BuildSensorMenu();
    SplashStep(QStringLiteral("Loading :: Default Values"));
    TStartupTrace::TStep defaultValues("default-value files");
    for (const std::string& failure :
         FSession->LoadDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString()))
        ShowError(failure);
    defaultValues.End();
    SplashStep(QStringLiteral("Loading :: Interface"));
    StartUpTimer->stop();
    updateViewChecks();

    {
        TStartupTrace::TStep opened("document opened");
        OpenStartupDocument();
    }
    // The trace's last step: the design surface painted with the document
    // (asked for, since an empty document changes nothing there).
    if (TStartupTrace::Enabled()) {
        new TFirstPaintTrace(*DesktopImage1, "first paint of the design surface");
        DesktopImage1->update();
    }

    // The selections the user makes are told in debug mode; the one of
    // opening the start-up document is not: a box there would hold start-up
    // (and its trace) before the layout is even painted.
    FCommands->SetDebugMode(commandLine_.debug);
    if (commandLine_.debug)
        Selection().SetDebugMessage([](const std::string& text) { ShowInformation(text); });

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
        const nv::RegistryKey key =
            nv::RegistryKey::open(HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\Norvane2");
        if (key) {
            if (const auto lastConfig = key.readString("LastConfig")) layout = QString::fromStdString(*lastConfig);
        }
    }
    bool opened = false;
    if (!layout.isEmpty()) {
        if (QFileInfo(layout).isFile())
            RunGuarded([&] { opened = OpenFile(layout, TOpenMode::Open); });  // a bad file is reported there
        else
            ShowWarning("The layout " + layout.toStdString() + " does not exist. A new layout has been started.");
    }
    if (!opened) NewDocument();
}

void TveMain::SetApplicationWindows(TEditorWindows* windows) {
    // The selection's views are the snippet window and the inspector: they
    // go (or change) with the windows.
    if (FCommands) {
        FCommands->SetSelectionViews(nullptr);
        FCommands->SetAddTemplateDialog(nullptr);
    }
    DetachTutorials();
    FSelectionViews.reset();
    if (windows_) {
        windows_->SnipWin().SetCommands(nullptr);
        windows_->veInspector().SetCommands(nullptr);
        windows_->veInspector().SetAddTemplateDialog(nullptr);
        windows_->AddTempDlg().SetCommands(nullptr);
        // The session must stop calling into the sensor listing before it goes.
        if (FCommands) FCommands->SetAddSensorDialog(nullptr);
        windows_->AddSensorDlg().SetCommands(nullptr);
        windows_->AddSensorDlg().SetHintWin(nullptr);
        if (FSession) FSession->SetSensorListing(nullptr);
        windows_->VariableWin().SetVariableManager(nullptr);
        windows_->vePlugin().SetSession(nullptr);
        windows_->ParameterDetailsWindow().SetSession(nullptr);
    }
    windows_ = windows;
    if (!windows_) return;
    // Visibility and activation of the tool windows steer the View menu's
    // check marks and the editing actions.
    for (QWidget* window : {static_cast<QWidget*>(&windows_->veInspector()), static_cast<QWidget*>(&windows_->vePlugin()),
                            static_cast<QWidget*>(&windows_->SnipWin()), static_cast<QWidget*>(&windows_->VariableWin()),
                            static_cast<QWidget*>(&windows_->ParameterDetailsWindow())})
        window->installEventFilter(this);
    installEventFilter(this);
    windows_->SnipWin().SetCommands(FCommands.get());
    windows_->veInspector().SetCommands(FCommands.get());
    FSelectionViews = std::make_unique<TSelectionViews>(windows_->SnipWin(), windows_->veInspector());
    FCommands->SetSelectionViews(FSelectionViews.get());
    windows_->AddSensorDlg().SetCommands(FCommands.get());
    windows_->AddSensorDlg().SetHintWin(&windows_->HintWin());
    FCommands->SetAddSensorDialog(&windows_->AddSensorDlg());
    windows_->VariableWin().SetVariableManager(&FSession->VarMgr());
    FSession->SetSensorListing(&windows_->VariableWin());
    windows_->vePlugin().SetSession(FSession.get());
    windows_->ParameterDetailsWindow().SetSession(FSession.get());
    windows_->TempDlg().Attach(*FTemplates, *FSession);
    windows_->AddTempDlg().Attach(*FTemplates);
    windows_->AddTempDlg().SetCommands(FCommands.get());
    FCommands->SetAddTemplateDialog(&windows_->AddTempDlg());
    windows_->veInspector().SetAddTemplateDialog(&windows_->AddTempDlg());
    AttachTutorials();
}

void TveMain::ApplyDesktopColour() {
    QPalette areaColours = ScrollBox1->palette();
    areaColours.setColor(QPalette::Window, ToQColor(FSession->DesktopImage().DesktopColor()));
    ScrollBox1->setPalette(areaColours);
    ScrollBox1->setAutoFillBackground(true);
}

void TveMain::createDesignArea() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DesktopImage1 = new TDesktopImageView;
    ScrollBox1->setWidget(DesktopImage1);
    ScrollBox1->viewport()->installEventFilter(this);
    setCentralWidget(ScrollBox1);
    // A click on the bare desktop selects the document's NML node, so no form
    // stays selected.
    connect(DesktopImage1, &TDesktopImageView::clicked, this, [this] {
        RunGuarded([this] {
            if (nv::TedDisplayNode* display = Tree()->GetDisplayNode(); display && display->Parent())
                Selection().Select(*display->Parent());
        });
    });
    // A right-button release over the bare desktop opens its pop-up there;
    // "Add form" puts the form at the layout pixel under the pointer.
    connect(DesktopImage1, &TDesktopImageView::rightReleased, this, [this](const QPoint& at) {
        Popups->OpenDesktopMenu(ToLayoutPixels(*DesktopImage1, at), DesktopImage1->mapToGlobal(at));
    });
    connect(DesktopImage1, &TDesktopImageView::cursorMoved, this, [this](const QPoint& at) {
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
    bar->addWidget(StatusPanel1, 1);
}

void TveMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    StatusPanel0->setFixedWidth(std::max(0, statusBar()->width() - 480));
}

bool TveMain::event(QEvent* event) {
    // The current hint goes to the first status panel, not over both.
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TveMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        // One notch (120) scrolls 120 pixels; Shift turns it sideways.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        QScrollBar* scrollBar = (wheel->modifiers() & Qt::ShiftModifier) ? ScrollBox1->horizontalScrollBar()
                                                                          : ScrollBox1->verticalScrollBar();
        scrollBar->setValue(scrollBar->value() - delta);
        return true;
    }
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

void TveMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShowDone_) return;
    firstShowDone_ = true;
    RunGuarded([this] { RestoreLayout(); });
}

void TveMain::closeEvent(QCloseEvent* event) {
    // Closing is Exit; the application ends through it, or not at all. Once
    // Exit has run, the application's quit closes the window for good (a
    // window that refused would keep the editor running).
    if (ended_) {
        event->accept();
        return;
    }
    event->ignore();
    RunGuarded([this] { Exit(); });
}

bool TveMain::Exit() {
    if (!SaveQuestion()) return false;
    SetCurrentFile(QString());
    SaveTemplates();
    nv::SaveOptions(nv::Options());
    SaveLayout();
    // A tutorial waiting in a nested loop must not keep the editor alive.
    if (FTutorials) FTutorials->SetStop(true);
    ended_ = true;
    emit applicationEnded();
    return true;
}

bool TveMain::RunPlugInManager() {
    if (!SaveQuestion()) return false;
    SetCurrentFile(QString());
    // Templates added in this run would be lost otherwise.
    SaveTemplates();
    RecentList().Save();
    SaveLayout();
    const QFileInfo program(QString::fromStdString(PlugInManagerPath()));
    if (!QProcess::startDetached(program.absoluteFilePath(), {QStringLiteral("/LaunchEditor")},
                                 program.absolutePath()))
        ShowError("The plug-in manager could not be started:\r\n" + PlugInManagerPath());
    if (FTutorials) FTutorials->SetStop(true);
    ended_ = true;
    emit applicationEnded();
    return true;
}

void TveMain::SaveTemplates() {
    if (!FTemplates) return;
    for (const std::string& failure : FTemplates->SaveAll()) ShowError(failure);
}

bool TveMain::SaveQuestion() {
    if (!Tree()->Modified()) return true;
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
    if (nv::TEdRootNode* root = Tree()->Root()) nv::ReselectWithRefresh(&Selection(), *root);
}


bool TveMain::NewDocument() {
    if (!SaveQuestion()) return false;
    FSession->NewDocument();
    UpdateCaption();
    return true;
}

bool TveMain::NewItems() {
    if (!windows_ || !FCommands) return NewDocument();
    bool done = false;
    WithRepairOffer([&] { done = windows_->TempDlg().RunNewCommand(*FCommands, [this] { return NewDocument(); }); });
    return done;
}

bool TveMain::OpenFile(const QString& name, TOpenMode mode) {
    if (mode == TOpenMode::Open && !SaveQuestion()) {
        if (!name.isEmpty()) RecentList().Add(name.toStdString());
        return false;
    }
    QString fileName = name;
    if (fileName.isEmpty()) {
        const auto chosen = AskFileName(FileDialogKind::Open,
                                        mode == TOpenMode::Open ? QStringLiteral("Load NML Config ...")
                                                                : QStringLiteral("Import NML File into current Config ..."),
                                        QString::fromStdString(nv::Options().Files.DefaultFolder));
        if (!chosen) return false;
        fileName = *chosen;
    }
    if (!QFileInfo(fileName).isFile()) return false;
    // The file is read completely into a fresh tree (or fragment) before the
    // open document changes: a layout that fails half-way leaves it as it was.
    const std::filesystem::path file(fileName.toStdString());
    // An import is one step of the history; opening starts a new one.
    bool done = false;
    if (mode == TOpenMode::Open) {
        done = FSession->OpenDocument(file);
        UpdateCaption();
        // At start-up the offer waits until the windows are up and painted.
        if (done && startupFinished_) OfferMissingPlugInRepair(this, *FSession, *FCommands);
        else if (done)
            QTimer::singleShot(0, this, [this] { RunGuarded([this] { OfferMissingPlugInRepair(this, *FSession, *FCommands); }); });
    } else {
        WithRepairOffer([&] { done = FCommands->ImportDocument(file); });
        UpdateCaption();
    }
    return done;
}

void TveMain::WithRepairOffer(const std::function<void()>& action) {
    const std::vector<nv::TMissingPlugIn> before = FSession->MissingPlugIns();
    action();
    OfferMissingPlugInRepair(this, *FSession, *FCommands, &before);
}

bool TveMain::SaveDocument(bool askName) {
    if (CurrentFile().isEmpty() || askName) {
        const auto chosen = AskFileName(FileDialogKind::Save, QStringLiteral("Save Config File ..."),
                                        QString::fromStdString(nv::Options().Files.DefaultFolder));
        if (!chosen) return false;
        SetCurrentFile(*chosen);
    }
    // A name without the extension gets it; the name as chosen stays in the
    // recent-file list.
    const std::string target = nv::TEditorSession::WithNmlExtension(CurrentFile().toStdString());
    if (target != CurrentFile().toStdString()) SetCurrentFile(QString::fromStdString(target));
    // Written before the document counts as saved: a failed write raises, the
    // old file stays intact and the document stays modified.
    FSession->SaveDocument(target);
    UpdateCaption();
    return true;
}

nv::TEdFormNode* TveMain::AddForm() { return FCommands->AddForm(ComponentPath(actionAddForm).toStdString()); }

void TveMain::SetCurrentFile(const QString& name) {
    FSession->SetCurrentFile(name.toStdString());
    UpdateCaption();
}

void TveMain::UpdateCaption() { setWindowTitle(QString::fromStdString(FSession->Caption())); }

void TveMain::rebuildRecentMenu(const nv::TRecentMenu& menu) {
    Reopen1->clear();
    for (size_t i = 0; i < menu.Items.size(); ++i) {
        QAction* item = Reopen1->addAction(QString::fromStdString(menu.Items[i].Caption));
        item->setObjectName(QStringLiteral("Reopen1Item%1").arg(i));
        // Picking rebuilds this menu: run it once the menu's signal is done.
        connect(item, &QAction::triggered, this, [this, index = int(i)] {
            QMetaObject::invokeMethod(
                this, [this, index] { RunGuarded([this, index] { RecentList().PickMenuItem(index); }); },
                Qt::QueuedConnection);
        });
    }
    Reopen1->menuAction()->setVisible(menu.Visible);
}

void TveMain::SaveLayout() {
    if (!windows_) return;
    // The normal bounds are saved, not the full-screen ones.
    FullScreen->Leave(&windows_->fsToolbar());
    for (QWidget* window : windows_->Forms()) {
        if (auto* toolWindow = qobject_cast<TToolWindow*>(window)) toolWindow->SetRolledDown(true);
    }
    SaveWindowLayout(windows_->Forms(), QCoreApplication::applicationFilePath());
}

void TveMain::RestoreLayout() {
    if (!windows_) return;
    // The first run has no stored layout: the tool windows would pile up in
    // a corner over the main window.
    if (!RestoreWindowLayout(windows_->Forms(), this))
        ArrangeToolWindows(*this, {&windows_->veInspector(), &windows_->vePlugin(), &windows_->VariableWin(),
                                   &windows_->SnipWin(), &windows_->ParameterDetailsWindow()});
    updateViewChecks();
}

}  // namespace nvui
