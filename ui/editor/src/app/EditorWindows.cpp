/*
 * Owns every editor window and dialog, creates them in a fixed order, and lists the top-level
 * forms in forms_ so FindForm can look one up by object name. After creation it wires the main
 * window's signals. Start-up completion builds the preferences' default-value tree and, one
 * event-loop pass later, offers autosave recovery. The Preferences action runs the dialog and then
 * reapplies the autosave options, and application end finishes autosaving. The main window gets a
 * pointer back to this object and loses it again in the destructor.
 */
#include "nvui/app/EditorWindows.h"

#include <QAction>
#include <QTimer>

#include "nvui/app/AboutDlg.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvui/templates/AddTempDlg.h"
#include "nvui/sensors/EventMgrDlg.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/tutorials/HintWin.h"
#include "nvqthost/Icons.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/NV2MainForm.h"
#include "nvui/sensors/ParameterDetailsWin.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/preferences/PrefDlg.h"
#include "nvui/recovery/Autosave.h"
#include "nvui/recovery/RecoveryDlg.h"
#include "nvui/recovery/ReloadOnChange.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/app/SplashScreen.h"
#include "nvui/templates/TempDlg.h"
#include "nvui/sensors/VariableWin.h"

namespace nvui {

TEditorWindows::TEditorWindows(const TCommandLine& commandLine) {
    // The main window is built first because the tool bar, the host form and the autosave,
    // recovery and reload helpers below take it by reference or read its session.
    veMain_ = std::make_unique<TveMain>(commandLine);
    vePlugin_ = std::make_unique<TvePlugin>();
    veInspector_ = std::make_unique<TveInspector>();
    SnipWin_ = std::make_unique<TSnipWin>();
    About_ = std::make_unique<TAbout>();
    VariableWin_ = std::make_unique<TVariableWin>();
    AddSensorDlg_ = std::make_unique<TAddSensorDlg>();
    ParameterDetailsWindow_ = std::make_unique<TParameterDetailsWindow>();
    SplashScreen_ = std::make_unique<TSplashScreen>();
    HintWin_ = std::make_unique<THintWin>();
    EventMgrDlg_ = std::make_unique<TEventMgrDlg>();
    fsToolbar_ = std::make_unique<TfsToolbar>(*veMain_);
    PrefDlg_ = std::make_unique<TPrefDlg>();
    NV2MainForm_ = std::make_unique<TNV2MainForm>(veMain_->Session().HostForm());
    TempDlg_ = std::make_unique<TTempDlg>();
    AddTempDlg_ = std::make_unique<TAddTempDlg>();

    // forms_ holds borrowed pointers, and the unique_ptr members keep ownership. Autosave_,
    // RecoveryDlg_ and ReloadOnChange_ are not listed, so FindForm and the icon pass never see
    // them.
    forms_ = {veMain_.get(),        vePlugin_.get(),     veInspector_.get(),
              SnipWin_.get(),       About_.get(),        VariableWin_.get(),
              AddSensorDlg_.get(),  ParameterDetailsWindow_.get(),
              SplashScreen_.get(),  HintWin_.get(),      EventMgrDlg_.get(),
              fsToolbar_.get(),     PrefDlg_.get(),      NV2MainForm_.get(),
              TempDlg_.get(),       AddTempDlg_.get()};
    veMain_->SetApplicationWindows(this);
    // The preferences reach every window they change; their plug-in nodes
    // follow once start-up has read the default-value files.
    PrefDlg_->SetWindows(this);
    QObject::connect(veMain_.get(), &TveMain::startupCompleted, PrefDlg_.get(),
                     [dialog = PrefDlg_.get()] { dialog->BuildDefaultValueTree(); });
    Autosave_ = std::make_unique<TAutosave>(*veMain_, TRecoveryStore());
    RecoveryDlg_ = std::make_unique<TRecoveryDlg>(*veMain_, *Autosave_, veMain_.get());
    ReloadOnChange_ = std::make_unique<TReloadOnChange>(*veMain_);
    QObject::connect(veMain_->Preferences1, &QAction::triggered, PrefDlg_.get(),
                     [dialog = PrefDlg_.get(), autosave = Autosave_.get()] {
                         // The options are reapplied after the dialog returns, so autosave
                         // settings changed there take effect at once.
                         dialog->ExecutePreferences();
                         autosave->ApplyOptions();
                     });
    // Autosaves left by an editor that did not end are offered once the
    // start-up layout is open and the main window shows.
    QObject::connect(veMain_.get(), &TveMain::startupCompleted, RecoveryDlg_.get(), [dialog = RecoveryDlg_.get()] {
        // The zero-delay timer defers Offer to a later event-loop pass. The remaining start-up
        // handlers finish first, and the main window can show before the recovery dialog appears.
        QTimer::singleShot(0, dialog, [dialog] { dialog->Offer(); });
    });
    // Exit asked about the layout: what it became is the user's answer.
    QObject::connect(veMain_.get(), &TveMain::applicationEnded, Autosave_.get(),
                     [autosave = Autosave_.get()] { autosave->Finish(); });
    // Icons are applied only after every listed window exists, each window in creation order.
    for (QWidget* form : forms_) ApplyActionIcons(form);
}

TEditorWindows::~TEditorWindows() {
    // The main window must not reach the other windows while they go.
    if (veMain_) veMain_->SetApplicationWindows(nullptr);
}

// Only the main window is shown here.
void TEditorWindows::Show() { veMain_->show(); }

// This is a linear scan that compares object names without regard to case and returns the first
// match in creation order, or nullptr. Example: FindForm("about") returns the About dialog, whose
// object name is "About".
QWidget* TEditorWindows::FindForm(const QString& name) const {
    for (QWidget* form : forms_) {
        if (form->objectName().compare(name, Qt::CaseInsensitive) == 0) return form;
    }
    return nullptr;
}

}  // namespace nvui
